#pragma once
// Sideways steering: while enabled, the fingers' horizontal movement on the screen moves this
// object's world x by `sensitivity` world units per drag across the full screen width, clamped
// to [clampMin, clampMax] (either order). The defaults are neutral, one unit per width and no
// clamp; the scene sets the values its ground needs. Fingers that went down over the user
// interface do not steer.

#include <limits>

#include "engine/core/Component.h"

namespace engine {

class Input;

class DragToMove : public Component {
  ENGINE_COMPONENT(DragToMove)
 public:
  DragToMove() { SetTicking(TickUpdate); }

  float sensitivity = 1.0f;  // world units per drag across the full screen width
  float clampMin = std::numeric_limits<float>::lowest();
  float clampMax = std::numeric_limits<float>::max();
  bool ignoreStartedOverGui = true;

  void Awake() override;
  void Update() override;
  void Describe(FieldVisitor& v) const override;

 private:
  Input* input_ = nullptr;
};

}  // namespace engine
