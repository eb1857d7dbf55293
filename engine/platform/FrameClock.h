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

// Holds a loop to a frame rate when nothing else does (no vsync): after each frame, how long
// to wait before the next one starts. Frames are due on a steady schedule, so short waits that
// the system's sleep rounds do not add up; a late frame banks no time, the schedule restarts
// from it.
class FramePacer {
 public:
  // When the display tells no refresh rate.
  static constexpr double kDefaultRate = 60.0;

  explicit FramePacer(double framesPerSecond = kDefaultRate) { SetRate(framesPerSecond); }
  // Rates that are not above 0 (or not finite) mean the default.
  void SetRate(double framesPerSecond);
  double Rate() const { return 1.0 / period_; }
  // A frame ended at `now` (seconds): the seconds to wait before the next, 0 when it is due.
  double WaitAfter(double now);
  // Starts the schedule again from `now` (after a pause).
  void Reset(double now);

 private:
  double period_ = 1.0 / kDefaultRate;
  double next_ = 0;
  bool started_ = false;
};

}  // namespace engine
