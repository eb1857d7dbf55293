#pragma once
// Sideways steering: while enabled, the fingers' horizontal movement on the screen moves this
// object's world x, clamped to [clampMin, clampMax]. With the defaults a drag across a third of
// the screen width moves one lane (4 units) and a drag across the full width crosses the
// track. Fingers that went down over the user interface do not steer.

#include "engine/core/Component.h"

namespace engine {

class Input;

class DragToMove : public Component {
  ENGINE_COMPONENT(DragToMove)
 public:
  DragToMove() { SetTicking(TickUpdate); }

  float sensitivity = 12.0f;  // world units per drag across the full screen width
  float clampMin = -4.0f;
  float clampMax = 4.0f;
  bool ignoreStartedOverGui = true;

  void Awake() override;
  void Update() override;
  void Describe(FieldVisitor& v) const override;

 private:
  Input* input_ = nullptr;
};

}  // namespace engine
