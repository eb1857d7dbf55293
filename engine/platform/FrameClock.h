#pragma once
// Real frame time for the window loop, capped so that a stall (a debugger stop, a slow disk,
// a window drag) cannot move anything far in one frame.

namespace engine {

class FrameClock {
 public:
  static constexpr float kMaxFrameTime = 0.1f;

  // Starts timing from `now` (seconds); the next Tick measures from here.
  void Reset(double now);
  // Seconds since the previous Tick or Reset, at most kMaxFrameTime and never negative.
  float Tick(double now);

 private:
  double last_ = 0;
  bool started_ = false;
};

}  // namespace engine
