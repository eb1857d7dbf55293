/*
 * Converts between world space and screen pixels from the object's pose, the vertical field of
 * view and the input system's screen size. Both directions share TanHalfFov and Aspect, so a
 * change to either keeps projection and picking rays in step. Main and Current ask CameraSystem
 * when the engine has one, else apply the same picking rules to a fresh object search.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace engine {

Vec2 Camera::ScreenSize() const {
  if (const Input* input = GetEngine().GetSystem<Input>()) return input->ScreenSize();
  return {Input::kDefaultScreenWidth, Input::kDefaultScreenHeight};
}

float Camera::Aspect() const {
  Vec2 s = ScreenSize();
  return s.x / s.y;
}

float Camera::TanHalfFov() const {
  // The finite test comes first because clamp passes NaN through. The upper limit keeps the half
  // angle below 90 degrees, where the tangent runs off to infinity.
  float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
  return std::tan(fov * 0.5f * kDegToRad);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const SceneObject& o = GetObject();
  const Quat r = o.Rotation();
  const Vec3 d = world - o.Position();
  const float forward = Vec3::Dot(d, r * Vec3{0, 0, 1});
  const Vec2 size = ScreenSize();
  // A point level with the camera has no projection: the divisions below would be by almost zero.
  if (std::fabs(forward) < 1e-6f) return {size.x * 0.5f, size.y * 0.5f, 0.0f};
  const float t = TanHalfFov();
  // At 90 degrees on 1080 x 1920, t is 1 and the aspect 0.5625: a point 10 ahead and 5.625 right
  // gives nx = 1, so x = 1080, the right edge. Behind the camera the negative depth mirrors both
  // axes, so callers need z to tell.
  const float nx = Vec3::Dot(d, r * Vec3{1, 0, 0}) / (forward * t * Aspect());
  const float ny = Vec3::Dot(d, r * Vec3{0, 1, 0}) / (forward * t);
  return {(nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, forward};
}

CameraRay Camera::ScreenPointToRay(Vec2 screen) const {
  const SceneObject& o = GetObject();
  const Quat r = o.Rotation();
  const Vec2 size = ScreenSize();
  const float t = TanHalfFov();
  const float nx = (screen.x / size.x) * 2.0f - 1.0f;
  const float ny = (screen.y / size.y) * 2.0f - 1.0f;
  // A point on the plane one unit ahead, whose half height is t.
  Vec3 local{nx * t * Aspect(), ny * t, 1.0f};
  return {o.Position(), (r * local).Normalized()};
}

Camera* Camera::Main(const Engine& engine) {
  if (const CameraSystem* s = engine.GetSystem<CameraSystem>()) return s->Main();
  return CameraSystem::PickMain(engine.FindObjectsOfType<Camera>());
}

Camera* Camera::Current(const Engine& engine) {
  if (const CameraSystem* s = engine.GetSystem<CameraSystem>()) return s->Current();
  return CameraSystem::PickCurrent(engine.FindObjectsOfType<Camera>());
}

void Camera::Describe(FieldVisitor& v) const {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClip", nearClip);
  v.Field("farClip", farClip);
  v.Field("depth", depth);
}

}  // namespace engine
