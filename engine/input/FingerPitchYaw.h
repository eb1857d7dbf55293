#pragma once
// Look-around: while enabled, dragging turns this object, yaw with horizontal movement (right
// turns right) and pitch with vertical movement (up looks up), each kept within its limits.
// Angles are the object's local Euler angles in (-180, 180]; the roll is kept. The turn is
// added to whatever rotation the object has, so other code may also turn it.
// On its own it reads the fingers itself; when its object also carries a MultiFingerUpdate,
// that component feeds it instead (so the drag turns it once, and only while both are
// enabled).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Input;

class FingerPitchYaw : public Component {
  ENGINE_COMPONENT(FingerPitchYaw)
 public:
  FingerPitchYaw() { SetTicking(TickUpdate); }

  float yawSensitivity = 90.0f;    // degrees per drag across the full screen width
  float pitchSensitivity = 90.0f;  // degrees per drag of the screen width, vertically
  float yawMin = -45.0f, yawMax = 45.0f;
  float pitchMin = -30.0f, pitchMax = 30.0f;
  bool ignoreStartedOverGui = true;

  // Turns by a screen movement in pixels, as a drag would.
  void Rotate(Vec2 screenDelta);

  void Awake() override;
  void Update() override;
  void Describe(FieldVisitor& v) const override;

 private:
  Input* input_ = nullptr;
};

}  // namespace engine
