#include "engine/platform/web/WebLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/web/WebAudioBackend.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebInput.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// The browser's animation frame, with the timestamp it gives the frame.
EM_BOOL RunFrame(double time, void* loop) {
  return static_cast<WebLoop*>(loop)->Frame(time) ? EM_TRUE : EM_FALSE;
}

// Waits until the GPU has drawn everything asked so far. The browser's finish returns before
// that; reading back a pixel cannot.
void WaitForPicture() {
  unsigned char pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* loop) {
  static_cast<WebLoop*>(loop)->SetHidden(e->hidden != 0);
  return EM_FALSE;
}
}  // namespace

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t i = static_cast<size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

WebLoop::WebLoop(Engine& engine, WebCanvas& canvas, Renderer& renderer, WebInput& input,
                 WebAudioBackend* audio)
    : engine_(engine), canvas_(canvas), renderer_(renderer), input_(input), audio_(audio) {
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  measure_ = WebCanvas::PageOption("measure") > 0;
  ui_ = engine_.GetSystem<UiSystem>();
  // A software GPU would only come late at full size: it starts at half the side.
  if (canvas_.SoftwareGpu()) {
    scale_ = RenderScale(0.5);
    canvas_.SetRenderScale(scale_.Scale());
  }
}

WebLoop::~WebLoop() { emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr); }

void WebLoop::Start() {
  clock_.Reset(emscripten_get_now() / 1000.0);
  // The browser's animation frames for as long as the page lives (the loop is never destroyed);
  // main returns and everything it set up stays alive.
  emscripten_request_animation_frame_loop(RunFrame, this);
}

void WebLoop::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  // Fingers held when the page went would otherwise stay down forever.
  if (hidden) input_.ReleaseAll();
  if (audio_) audio_->Pause(hidden);
  // The time away is not game time.
  if (!hidden) {
    clock_.Reset(emscripten_get_now() / 1000.0);
    lastFrameStart_ = -1;
    lastFrameTime_ = -1;
    scale_.Restart();
  }
}

bool WebLoop::Frame(double frameTime) {
  if (hidden_) return true;
  double start = emscripten_get_now();
  float dt = clock_.Tick(start / 1000.0);
  if (canvas_.UpdateSize()) input_.UpdateSize();
  // Touch targets of at least kMinTouchTargetCss CSS pixels, however small the interface is drawn.
  if (ui_ && canvas_.CssWidth() > 0) {
    ui_->SetMinTouchTarget(
        static_cast<float>(kMinTouchTargetCss * canvas_.ScreenWidth() / canvas_.CssWidth()));
  }
  if (input_.TakeDevelopmentToggle()) renderer_.SetDevelopmentView(!renderer_.DevelopmentView());
  input_.Update(dt);
  engine_.Frame(dt);
  if (afterFrame_) afterFrame_();
  renderer_.Render(engine_, canvas_.PixelWidth(), canvas_.PixelHeight(), canvas_.SceneWidth(),
                   canvas_.SceneHeight());
  if (measure_) WaitForPicture();
  double work = emscripten_get_now() - start;
  double interval = lastFrameStart_ >= 0 ? start - lastFrameStart_ : 0;
  lastFrameStart_ = start;
  // Lateness is judged on the browser's timestamps of the frames, which mark the display's
  // frames; when a callback happens to start varies with everything else the page does.
  double frameInterval = lastFrameTime_ >= 0 ? frameTime - lastFrameTime_ : 0;
  lastFrameTime_ = frameTime;
  if (scale_.AddInterval(frameInterval)) canvas_.SetRenderScale(scale_.Scale());
  if (static_cast<int>(work_.size()) < kFiguresWindow) {
    work_.push_back(work);
    intervals_.push_back(interval);
    frameIntervals_.push_back(frameInterval);
  } else {
    work_[static_cast<size_t>(next_)] = work;
    intervals_[static_cast<size_t>(next_)] = interval;
    frameIntervals_[static_cast<size_t>(next_)] = frameInterval;
    next_ = (next_ + 1) % kFiguresWindow;
  }
  ++frames_;
  return true;
}

FrameFigures WebLoop::Figures() const {
  FrameFigures f;
  f.frames = static_cast<int>(work_.size());
  f.medianMs = Percentile(work_, 0.5);
  f.p99Ms = Percentile(work_, 0.99);
  // The first interval after a start or a return from the background is not a real one.
  auto real = [](const std::vector<double>& values) {
    std::vector<double> kept;
    for (double v : values) {
      if (v > 0) kept.push_back(v);
    }
    return kept;
  };
  std::vector<double> intervals = real(intervals_);
  f.medianIntervalMs = Percentile(intervals, 0.5);
  f.p99IntervalMs = Percentile(intervals, 0.99);
  std::vector<double> frameIntervals = real(frameIntervals_);
  f.medianFrameIntervalMs = Percentile(frameIntervals, 0.5);
  f.p99FrameIntervalMs = Percentile(frameIntervals, 0.99);
  f.renderScale = scale_.Scale();
  f.measured = measure_;
  return f;
}

void WebLoop::ResetFigures() {
  work_.clear();
  intervals_.clear();
  frameIntervals_.clear();
  next_ = 0;
  lastFrameStart_ = -1;
  lastFrameTime_ = -1;
}

}  // namespace engine
