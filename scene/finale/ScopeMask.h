#pragma once
// The scope's dark mask: a ring around the round window at the canvas centre whose outer edge
// reaches past every corner of the screen, whatever its shape, so no world shows beside it.
// It refits each frame it shows (a window may be resized); the builder fits it when it is made.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}  // namespace engine

namespace scene {

class ScopeMask : public engine::Component {
  ENGINE_COMPONENT(ScopeMask)
 public:
  ScopeMask() { SetTicking(engine::TickLate); }

  // The ring image on this object, and the radius of the window it leaves open (canvas units).
  engine::Ref<engine::Image> image;
  float windowRadius = 500.0f;

  // The outer radius that covers a screen of this size in pixels around `centre` (canvas units).
  static float CoveringRadius(engine::Vec2 screenSize, engine::Vec2 centre);
  // Sizes the ring for the current screen.
  void Fit();

  void LateUpdate() override { Fit(); }
  void Describe(engine::FieldVisitor& v) const override;
};

}  // namespace scene
