/*
 * Turns finger positions into the scope's yaw. Start subscribes to the finger updates, each update
 * projects the scope to the screen and measures the finger's angle around that point, and
 * OnDestroy drops the subscription by its token.
 */
#include "game/objects/CameraScope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/Finger.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"

float CameraScope::AimAngle(engine::Vec2 finger, engine::Vec2 center) {
  // x comes first, so the angle is measured from straight up: a finger 10 right and 100 above
  // gives about 5.7 degrees, while 100 right and 100 above gives 45, held to 15 below.
  const float degrees =
      std::atan2(finger.x - center.x, finger.y - center.y) * (180.0f / std::numbers::pi_v<float>);
  return std::clamp(degrees, -kMaxAngle, kMaxAngle);
}

void CameraScope::Start() {
  if (auto* input = GetEngine().GetSystem<engine::Input>()) {
    fingerListener =
        input->OnFingerUpdate().AddListener(*this, [this](const engine::Finger& f) { OnFingerUpdate(f); });
  }
}

void CameraScope::OnDestroy() {
  // Still 0 when Start found no input system, so there is nothing to remove.
  if (fingerListener == 0) return;
  if (auto* input = GetEngine().GetSystem<engine::Input>())
    input->OnFingerUpdate().RemoveListener(fingerListener);
  fingerListener = 0;
}

void CameraScope::OnFingerUpdate(const engine::Finger& finger) {
  if (!camera) return;
  const engine::Vec3 point = camera->WorldToScreenPoint(GetObject().Position());
  const float angle = AimAngle(finger.screenPosition, {point.x, point.y});
  GetObject().SetRotation(engine::Quat::Euler({0, angle, 0}));
}

void CameraScope::Describe(engine::FieldVisitor& v) const {
  v.Field("camera", camera);
  v.Field("ShootRay", ShootRay);
  v.Field("quad", quad);
  v.Field("cinCamera", cinCamera);
  v.Field("cinCamera2", cinCamera2);
  v.Field("circle1", circle1);
  v.Field("circle2", circle2);
  v.Field("circle3", circle3);
  v.Field("circle4", circle4);
  v.Field("bullet", bullet);
  v.Field("fingerListener", fingerListener);
}
