#pragma once
// Dynamic resolution: the share of the pixel budget the canvas draws at, lowered when frames
// come late and raised again, carefully, when they keep coming in time. A slow GPU (or a
// software one) then keeps the game at full speed with a softer picture instead of stuttering.

namespace engine {

class RenderScale {
 public:
  // The frame interval aimed at: 60 frames a second.
  static constexpr double kTargetMs = 1000.0 / 60.0;
  // Frames judged together; the median of a window decides.
  static constexpr int kWindow = 30;
  // Late: a window's median interval above this. Frames in time come at the display's pace,
  // so their median is the target itself.
  static constexpr double kLateMs = kTargetMs * 1.05;
  // In time for this many windows in a row before a step up is tried.
  static constexpr int kCalmWindows = 10;
  // The scale (a factor on the side lengths) never goes below this.
  static constexpr double kMinScale = 0.25;

  // Starts from `scale` (clamped to the allowed range), e.g. lower on a software GPU.
  explicit RenderScale(double scale = 1.0);

  double Scale() const { return scale_; }
  // Takes one frame's interval (milliseconds since the previous frame); returns true when the
  // scale changed.
  bool AddInterval(double milliseconds);
  // Forgets the current window (after a pause, a resize), keeping the scale.
  void Restart();

 private:
  double scale_ = 1.0;
  double ceiling_ = 1.0;  // the lowest scale that came late so far
  double window_[kWindow] = {};
  int count_ = 0;
  int calmWindows_ = 0;
};

}  // namespace engine
