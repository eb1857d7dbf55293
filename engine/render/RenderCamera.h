#pragma once
// The view the scene is drawn from: a placement, a vertical field of view and clip distances.

#include "engine/core/Math.h"

namespace engine {

class Engine;

struct RenderCamera {
  Vec3 position{0, 6, -6};
  Quat rotation{};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 400.0f;
};

// The view riding behind and above `focus`, looking down the track (+z).
RenderCamera FallbackCamera(Vec3 focus);
// The camera the screen shows (Camera::Current) when the scene has one. Otherwise the fallback
// view behind the object named "Player", or behind the start of the track when there is none,
// so a scene without a camera still shows its road.
RenderCamera FindRenderCamera(const Engine& engine);

}  // namespace engine
