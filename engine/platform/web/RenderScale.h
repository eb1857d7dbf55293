#pragma once
// Dynamic resolution: the share of the pixel budget the 3D scene draws at, lowered when frames
// come late and raised again when they come in time. A slow GPU (or a software one) then keeps
// the game at full speed with a softer picture instead of stuttering, and gets its full picture
// back once it copes. Intervals are the browser's frame timestamps, which do not jitter with
// the moment a callback happens to start.

namespace engine {

class RenderScale {
 public:
  // The frame interval aimed at: 60 frames a second.
  static constexpr double kTargetMs = 1000.0 / 60.0;
  // Frames judged together; the median of a window decides.
  static constexpr int kWindow = 30;
  // Late: a window's median interval above this. Frames in time come at the display's pace,
  // so their median is the target itself (or less on a faster display).
  static constexpr double kLateMs = kTargetMs * 1.25;
  // In time for this many windows in a row before a step up.
  static constexpr int kCalmWindows = 3;
  // Each step up multiplies the scale by this.
  static constexpr double kStepUp = 1.15;
  // Steps up stop just under a scale that came late, until this many windows in a row were in
  // time; then that scale is tried again.
  static constexpr int kRetryWindows = 20;
  // The scale (a factor on the side lengths) never goes below this.
  static constexpr double kMinScale = 0.25;

  // Starts from `scale` (clamped to the allowed range), e.g. lower on a software GPU.
  explicit RenderScale(double scale = 1.0);

  double Scale() const { return scale_; }
  // Takes one frame's interval (milliseconds between the browser's timestamps of two frames);
  // returns true when the scale changed.
  bool AddInterval(double milliseconds);
  // Forgets the current window (after a pause, a resize), keeping the scale.
  void Restart();

 private:
  double scale_ = 1.0;
  // A scale that came late lately (steps up stop just under it), or above 1 for none.
  static constexpr double kNoCeiling = 2.0;
  double ceiling_ = kNoCeiling;
  double window_[kWindow] = {};
  int count_ = 0;
  int calmWindows_ = 0;
};

}  // namespace engine
