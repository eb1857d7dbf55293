/*
 * Sizes a ring image so that its hole keeps a fixed canvas radius while its outer edge clears the
 * farthest screen corner. Fit takes the screen size, gets the outer radius from CoveringRadius,
 * then sets the rect size and the ring thickness from that same radius.
 */
#include "scene/finale/ScopeMask.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace scene {

float ScopeMask::CoveringRadius(engine::Vec2 screenSize, engine::Vec2 centre) {
  const engine::CanvasScaler scaler(screenSize);
  const engine::Vec2 low = scaler.VisibleMin() - centre;
  const engine::Vec2 high = scaler.VisibleMax() - centre;
  // The centre may be off the middle of the canvas, so the farther side counts on each axis.
  const float dx = std::max(std::fabs(low.x), std::fabs(high.x));
  const float dy = std::max(std::fabs(low.y), std::fabs(high.y));
  // A little past the farthest corner, so the ring's soft outer edge stays off the screen.
  return std::sqrt(dx * dx + dy * dy) + 8.0f;
}

void ScopeMask::Fit() {
  engine::Image* ring = image.Get();
  auto* rect = GetComponent<engine::UiRect>();
  if (!ring || !rect) return;
  const engine::Input* input = GetEngine().GetSystem<engine::Input>();
  const engine::Vec2 screen =
      input ? input->ScreenSize()
            : engine::Vec2{engine::Input::kDefaultScreenWidth, engine::Input::kDefaultScreenHeight};
  // The lower limit keeps the outer edge beyond the window, so some ring is left on a small
  // canvas.
  const float outer = std::max(CoveringRadius(screen, rect->CanvasPosition()), windowRadius + 1.0f);
  rect->size = {2 * outer, 2 * outer};
  // Thickness is a share of the outer radius: a window of 500 in a radius of 1000 gives 0.5.
  ring->ringThickness = 1.0f - windowRadius / outer;
}

void ScopeMask::Describe(engine::FieldVisitor& v) const {
  v.Field("image", image);
  v.Field("windowRadius", windowRadius);
}

}  // namespace scene
