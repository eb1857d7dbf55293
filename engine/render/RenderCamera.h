#pragma once
// The view the scene is drawn from: a placement, a vertical field of view and clip distances.

#include "engine/Math.h"

namespace engine {

class Engine;

struct RenderCamera {
  Vec3 position{0, 6, -9};
  Quat rotation = Quat::Euler(20, 0, 0);
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 400.0f;
};

// The engine's main camera when the scene has one; otherwise a view riding behind and above
// the middle lane, looking down the track.
RenderCamera FindRenderCamera(const Engine& engine);

}  // namespace engine
