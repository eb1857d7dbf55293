#pragma once
// Converts SDL's window coordinates (origin top left, y down, in window units) and normalised
// touch coordinates to the engine's screen coordinates (origin bottom left, y up, in drawable
// pixels). On a high-DPI display a window unit covers several pixels.

#include "engine/core/Math.h"

namespace engine {

class ScreenMapping {
 public:
  ScreenMapping() = default;
  // Sizes below 1 read as 1.
  ScreenMapping(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

  Vec2 FromWindow(float x, float y) const;
  // Touch positions: 0..1 across the window, from the top left.
  Vec2 FromNormalized(float x, float y) const;
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }

 private:
  int windowWidth_ = 1, windowHeight_ = 1;
  int pixelWidth_ = 1, pixelHeight_ = 1;
};

}  // namespace engine
