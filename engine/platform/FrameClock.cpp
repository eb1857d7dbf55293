#include "engine/platform/FrameClock.h"

#include <algorithm>

namespace engine {

void FrameClock::Reset(double now) {
  last_ = now;
  started_ = true;
}

float FrameClock::Tick(double now) {
  if (!started_) Reset(now);
  double elapsed = now - last_;
  last_ = now;
  return static_cast<float>(std::clamp(elapsed, 0.0, static_cast<double>(kMaxFrameTime)));
}

}  // namespace engine
