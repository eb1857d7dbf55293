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

namespace engine {

namespace {
void RunFrame(void* loop) { static_cast<WebLoop*>(loop)->Frame(); }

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

WebLoop::WebLoop(Engine& engine, WebCanvas& canvas, Renderer& renderer, WebInput& input, WebAudioBackend* audio)
    : engine_(engine), canvas_(canvas), renderer_(renderer), input_(input), audio_(audio) {
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  measure_ = WebCanvas::PageOption("measure") > 0;
  // A software GPU would only come late at full size: it starts at half the side.
  if (canvas_.SoftwareGpu()) {
    scale_ = RenderScale(0.5);
    canvas_.SetRenderScale(scale_.Scale());
  }
}

WebLoop::~WebLoop() {
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  emscripten_cancel_main_loop();
}

void WebLoop::Start() {
  clock_.Reset(emscripten_get_now() / 1000.0);
  // 0 frames a second: the browser's animation frames; do not simulate an endless loop, so
  // main returns and everything it set up stays alive.
  emscripten_set_main_loop_arg(RunFrame, this, 0, EM_FALSE);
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
    scale_.Restart();
  }
}

void WebLoop::Frame() {
  if (hidden_) return;
  double start = emscripten_get_now();
  float dt = clock_.Tick(start / 1000.0);
  if (canvas_.UpdateSize()) input_.UpdateSize();
  if (input_.TakeDevelopmentToggle()) renderer_.SetDevelopmentView(!renderer_.DevelopmentView());
  input_.Update(dt);
  engine_.Frame(dt);
  renderer_.Render(engine_, canvas_.PixelWidth(), canvas_.PixelHeight());
  if (measure_) WaitForPicture();
  double work = emscripten_get_now() - start;
  double interval = lastFrameStart_ >= 0 ? start - lastFrameStart_ : 0;
  lastFrameStart_ = start;
  if (scale_.AddInterval(interval)) canvas_.SetRenderScale(scale_.Scale());
  if (static_cast<int>(work_.size()) < kFiguresWindow) {
    work_.push_back(work);
    intervals_.push_back(interval);
  } else {
    work_[static_cast<size_t>(next_)] = work;
    intervals_[static_cast<size_t>(next_)] = interval;
    next_ = (next_ + 1) % kFiguresWindow;
  }
  ++frames_;
}

FrameFigures WebLoop::Figures() const {
  FrameFigures f;
  f.frames = static_cast<int>(work_.size());
  f.medianMs = Percentile(work_, 0.5);
  f.p99Ms = Percentile(work_, 0.99);
  // The first interval after a start or a return from the background is not a real one.
  std::vector<double> intervals;
  for (double v : intervals_) {
    if (v > 0) intervals.push_back(v);
  }
  f.medianIntervalMs = Percentile(intervals, 0.5);
  f.p99IntervalMs = Percentile(intervals, 0.99);
  f.renderScale = scale_.Scale();
  f.measured = measure_;
  return f;
}

void WebLoop::ResetFigures() {
  work_.clear();
  intervals_.clear();
  next_ = 0;
  lastFrameStart_ = -1;
}

}  // namespace engine
