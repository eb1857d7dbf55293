#include "engine/platform/FrameClock.h"

#include <algorithm>
#include <cmath>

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

void FramePacer::SetRate(double framesPerSecond) {
  period_ =
      framesPerSecond > 0 && std::isfinite(framesPerSecond) ? 1.0 / framesPerSecond : 1.0 / kDefaultRate;
}

void FramePacer::Reset(double now) {
  next_ = now + period_;
  started_ = true;
}

double FramePacer::WaitAfter(double now) {
  if (!started_) {
    // The first frame's start is unknown: the schedule begins with the next one.
    Reset(now);
    return 0;
  }
  if (now >= next_) {
    // Late: go at once. Within a period the schedule catches up; further behind, it restarts.
    next_ += period_;
    if (next_ < now) next_ = now + period_;
    return 0;
  }
  const double wait = next_ - now;
  next_ += period_;
  return wait;
}

}  // namespace engine
