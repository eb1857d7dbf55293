/*
 * Scales positions to drawable pixels and flips y; window positions become 0..1 fractions first,
 * so both conversions share one formula.
 */
#include "engine/platform/ScreenMapping.h"

#include <algorithm>

namespace engine {

// The minimum of 1 keeps FromWindow from dividing by zero.
ScreenMapping::ScreenMapping(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
    : windowWidth_(std::max(windowWidth, 1)),
      windowHeight_(std::max(windowHeight, 1)),
      pixelWidth_(std::max(pixelWidth, 1)),
      pixelHeight_(std::max(pixelHeight, 1)) {}

Vec2 ScreenMapping::FromWindow(float x, float y) const {
  return FromNormalized(x / static_cast<float>(windowWidth_), y / static_cast<float>(windowHeight_));
}

Vec2 ScreenMapping::FromNormalized(float x, float y) const {
  // With pixelHeight_ 200, y = 0.25 gives 0.75 * 200 = 150.
  return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

}  // namespace engine
