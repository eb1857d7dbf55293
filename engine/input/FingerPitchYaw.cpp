/*
 * Turns finger movement into pitch and yaw on the object's local Euler angles. Update reads the
 * frame's mean movement and passes it to Rotate, which other components can also call directly.
 */
#include "engine/input/FingerPitchYaw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/MultiFingerUpdate.h"

namespace engine {

namespace {
// Brings an angle into (-180, 180] so it can be compared with the limits: 350 becomes -10, where
// clamping 350 itself would jump to the upper limit.
float Signed(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}
float ClampBetween(float value, float a, float b) {
  return std::clamp(value, std::min(a, b), std::max(a, b));
}
}  // namespace

void FingerPitchYaw::Awake() { input_ = GetEngine().GetSystem<Input>(); }

void FingerPitchYaw::Update() {
  // Only the presence of the other component is tested here, not whether it is enabled.
  if (!input_ || GetComponent<MultiFingerUpdate>()) return;
  Rotate(input_->AverageScreenDelta(ignoreStartedOverGui));
}

void FingerPitchYaw::Rotate(Vec2 screenDelta) {
  if (screenDelta.x == 0.0f && screenDelta.y == 0.0f) return;
  // Rotate may run before Awake has set input_, so a default width stands in.
  const float width = input_ ? static_cast<float>(input_->ScreenWidth()) : Input::kDefaultScreenWidth;
  SceneObject& o = GetObject();
  Vec3 e = o.LocalEulerAngles();
  // Both axes divide by the width, so equal pixels count equally. Moving up lowers the pitch: 108
  // pixels of 1080 at 90 degrees give -9.
  const float pitch =
      ClampBetween(Signed(e.x) - screenDelta.y / width * pitchSensitivity, pitchMin, pitchMax);
  const float yaw = ClampBetween(Signed(e.y) + screenDelta.x / width * yawSensitivity, yawMin, yawMax);
  o.SetLocalEulerAngles({pitch, yaw, e.z});
}

void FingerPitchYaw::Describe(FieldVisitor& v) const {
  v.Field("yawSensitivity", yawSensitivity);
  v.Field("pitchSensitivity", pitchSensitivity);
  v.Field("yawMin", yawMin);
  v.Field("yawMax", yawMax);
  v.Field("pitchMin", pitchMin);
  v.Field("pitchMax", pitchMax);
  v.Field("ignoreStartedOverGui", ignoreStartedOverGui);
}

}  // namespace engine
