#pragma once
// The browser's frame loop. On each animation frame: the canvas's size, the keys' finger, the
// engine's frame with the real elapsed time (capped), then the picture. A hidden page gets no
// frames; when it shows again the time away is not game time, and fingers held when it went
// are lifted. When frames come late, by the browser's frame timestamps, the 3D scene draws
// fewer pixels (RenderScale), and more again when they come in time. It keeps the
// work time of recent frames for the page's figures; with the page option "measure" each frame
// waits for its picture, so the work time is the frame's whole cost.

#include <functional>
#include <utility>
#include <vector>

#include "engine/platform/FrameClock.h"
#include "engine/platform/web/RenderScale.h"

namespace engine {

class Engine;
class Renderer;
class WebAudioBackend;
class WebCanvas;
class WebInput;
class UiSystem;

// Median and 99th percentile of recent frames, in milliseconds.
struct FrameFigures {
  int frames = 0;
  double medianMs = 0, p99Ms = 0;                            // engine frame and drawing, measured in the page
  double medianIntervalMs = 0, p99IntervalMs = 0;            // between the starts of animation frames
  double medianFrameIntervalMs = 0, p99FrameIntervalMs = 0;  // between the browser's frame timestamps
  double renderScale = 1;                                    // the dynamic resolution's factor now
  bool measured = false;                                     // work times include waiting for the picture
};

class WebLoop {
 public:
  // Frames kept for the figures.
  static constexpr int kFiguresWindow = 600;
  // The least a touch target measures on each side, in CSS pixels.
  static constexpr double kMinTouchTargetCss = 48;

  // The audio backend may be null (no Web Audio).
  WebLoop(Engine& engine, WebCanvas& canvas, Renderer& renderer, WebInput& input, WebAudioBackend* audio);
  ~WebLoop();
  WebLoop(const WebLoop&) = delete;
  WebLoop& operator=(const WebLoop&) = delete;

  // Hands the loop to the browser's animation frames; returns at once.
  void Start();
  // One frame at the browser's timestamp `frameTime` (milliseconds); true keeps the loop going.
  bool Frame(double frameTime);
  // Called after each engine frame, before the picture is drawn.
  void SetAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }
  void SetHidden(bool hidden);

  FrameFigures Figures() const;
  void ResetFigures();
  long FramesRun() const { return frames_; }

 private:
  Engine& engine_;
  WebCanvas& canvas_;
  Renderer& renderer_;
  WebInput& input_;
  WebAudioBackend* audio_;
  UiSystem* ui_ = nullptr;
  FrameClock clock_;
  RenderScale scale_;
  bool measure_ = false;
  bool hidden_ = false;
  std::function<void()> afterFrame_;
  long frames_ = 0;
  double lastFrameStart_ = -1;
  double lastFrameTime_ = -1;
  std::vector<double> work_, intervals_, frameIntervals_;  // rings of the last kFiguresWindow frames
  int next_ = 0;
};

// The value at fraction `p` (0..1) of the sorted values; 0 for none.
double Percentile(std::vector<double> values, double p);

}  // namespace engine
