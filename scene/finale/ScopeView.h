#pragma once
// The view the player sees through the scope. It shows what the scope's lens sees, from the
// lens's place with its zoom, and turns with the scope while the finger may still aim (the
// scope's finger components are on), so the crosshair at the screen's centre shows where the
// shot lands. Once the shot has turned those components off, the view keeps the rotation the
// shot was taken with, whatever the finger does, so it stays on the zone that paid.
// Its camera (a higher depth than the lens) is enabled exactly while the lens is.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class FingerPitchYaw;
class MultiFingerUpdate;
}  // namespace engine

namespace scene {

class ScopeView : public engine::Component {
  ENGINE_COMPONENT(ScopeView)
 public:
  ScopeView() { SetTicking(engine::TickLate); }

  // The scope's lens and its finger components.
  engine::Ref<engine::Camera> lens;
  engine::Ref<engine::FingerPitchYaw> pitchYaw;
  engine::Ref<engine::MultiFingerUpdate> multiFinger;
  // The view's own camera, on this object.
  engine::Ref<engine::Camera> view;

  void LateUpdate() override;
  void Describe(engine::FieldVisitor& v) const override;

  // True while the view keeps its rotation against the scope's.
  bool Held() const { return held_; }

 private:
  bool AimIsFree() const;

  bool shown_ = false;    // the view showed in the previous frame
  bool wasFree_ = false;  // the aim was free in the previous frame
  bool held_ = false;
};

}  // namespace scene
