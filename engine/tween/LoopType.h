#pragma once
// How a looping tween starts its next cycle.

namespace engine {

enum class LoopType {
  Restart,  // every cycle runs from the start values to the end values again
  Yoyo,     // cycles alternate: forward, then back to the start values, then forward...
};

}  // namespace engine
