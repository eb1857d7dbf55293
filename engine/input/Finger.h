#pragma once
// One finger on the screen (the mouse is finger 0). Screen positions are in pixels with the
// origin at the bottom left, y up.

#include "engine/core/Math.h"

namespace engine {

struct Finger {
  int id = 0;
  Vec2 screenPosition{};
  Vec2 lastScreenPosition{};    // where it was at the end of the previous frame
  Vec2 startScreenPosition{};   // where it went down
  bool startedOverGui = false;  // went down over a user-interface element that takes fingers
  bool down = false;            // went down this frame
  bool up = false;              // lifted this frame; gone from the next frame on
  float age = 0;                // seconds since it went down

  Vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
};

}  // namespace engine
