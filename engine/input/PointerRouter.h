#pragma once
// What the input system asks of the user interface: whether a finger going down lands on it,
// and the chance to hand this frame's fingers to its elements before the finger-update event.

#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Finger.h"

namespace engine {

class PointerRouter {
 public:
  virtual ~PointerRouter() = default;
  // True when a finger going down at this screen point lands on an element that takes fingers.
  virtual bool BlocksAt(Vec2 screenPosition) const = 0;
  // Runs in the input step after the frame's finger events are applied.
  virtual void Route(const std::vector<Finger>& fingers) = 0;
};

}  // namespace engine
