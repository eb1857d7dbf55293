#pragma once
// The view the scene is drawn from: a placement, a vertical field of view and clip distances.

#include <functional>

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

// The view riding behind and above `focus`, looking forward (+z).
RenderCamera FallbackCamera(Vec3 focus);
// Where the fallback view looks from behind, chosen by the caller (the engine knows no object
// to follow).
using FocusSource = std::function<Vec3(const Engine&)>;
// The camera the screen shows (Camera::Current) when the scene has one. Otherwise the fallback
// view behind the point `fallbackFocus` gives (asked only then; the origin when empty), so a
// scene without a camera still shows what lies ahead of that point.
RenderCamera FindRenderCamera(const Engine& engine, const FocusSource& fallbackFocus = nullptr);

}  // namespace engine
