/*
 * Turns the current camera into plain view values for the renderer, replacing lens settings the
 * projection cannot use, or builds a view behind a focus point when no camera is current.
 */
#include "engine/render/RenderCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Engine.h"

namespace engine {

RenderCamera FallbackCamera(Vec3 focus) {
  RenderCamera c;
  c.position = focus + Vec3{0, 6, -6};
  // The eye sits 6 above and 6 behind the focus and aims 10 ahead of it, so the direction is (0,
  // -6, 16), about 20 degrees downward.
  c.rotation = LookRotation((focus + Vec3{0, 0, 10}) - c.position);
  return c;
}

RenderCamera FindRenderCamera(const Engine& engine, const FocusSource& fallbackFocus) {
  if (const Camera* camera = Camera::Current(engine)) {
    RenderCamera c;
    const SceneObject& o = camera->GetObject();
    c.position = o.Position();
    c.rotation = o.Rotation();
    // std::clamp would let a NaN through, so finiteness is tested first.
    c.fieldOfView =
        std::isfinite(camera->fieldOfView) ? std::clamp(camera->fieldOfView, 1.0f, 179.0f) : 60.0f;
    c.nearClip = camera->nearClip > 0.0f ? camera->nearClip : 0.3f;
    c.farClip = camera->farClip > c.nearClip ? camera->farClip : c.nearClip + 1000.0f;
    return c;
  }
  return FallbackCamera(fallbackFocus ? fallbackFocus(engine) : Vec3{});
}

}  // namespace engine
