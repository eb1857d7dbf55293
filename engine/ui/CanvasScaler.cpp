/*
 * Works out the uniform scale and the centring offset once, at construction.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

CanvasScaler::CanvasScaler(Vec2 screenSize) : screen_(screenSize) {
  // The negated comparison also catches NaN, which fails every >= test.
  if (!(screenSize.x >= 1.0f && screenSize.y >= 1.0f) || !std::isfinite(screenSize.x) ||
      !std::isfinite(screenSize.y)) {
    screen_ = {kReferenceWidth, kReferenceHeight};
    return;
  }
  scale_ = std::min(screenSize.x / kReferenceWidth, screenSize.y / kReferenceHeight);
  // Splits the leftover evenly: a 1080 x 2400 screen gives scale 1 and offset (0, 240).
  offset_ = {(screenSize.x - kReferenceWidth * scale_) * 0.5f,
             (screenSize.y - kReferenceHeight * scale_) * 0.5f};
}

}  // namespace engine
