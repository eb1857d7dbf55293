/*
 * Run alternates between draining SDL's event queue and calling Frame, which feeds input, steps
 * the engine, draws, swaps and sleeps as the pacer asks. Handle offers each event to SdlInput
 * first; what it leaves may resize, pause, quit or toggle the development view. Run tests quit_,
 * paused_ and hooksEnded_ to decide whether to go on. Clock and pacer are reset together when
 * running starts or resumes.
 */
#include "engine/platform/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/MixerAudioBackend.h"
#include "engine/platform/RumbleHaptics.h"
#include "engine/platform/SdlInput.h"
#include "engine/render/Renderer.h"

namespace engine {

WindowLoop::WindowLoop(Engine& engine, GlWindow& window, Renderer& renderer, MixerAudioBackend* audio,
                       RumbleHaptics* haptics)
    : engine_(engine), window_(window), renderer_(renderer), audio_(audio), haptics_(haptics) {
  // Fingers need somewhere to go; an engine without an input system gets a private one.
  Input* fingers = engine.GetSystem<Input>();
  if (!fingers) {
    ownInput_ = std::make_unique<Input>();
    fingers = ownInput_.get();
  }
  // Points to the engine's input or to ownInput_, so Run can ask either one about quitting.
  fingers_ = fingers;
  input_ = std::make_unique<SdlInput>(*fingers);
  // Must follow the creation of input_, which UpdateSize passes the sizes to.
  UpdateSize();
  SetFrameRateCap(0);
}

double WindowLoop::DisplayRefreshRate() const {
  SDL_Window* window = SDL_GetWindowFromID(window_.Id());
  const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  SDL_DisplayMode mode;
  // A negative index means SDL could not tell the display, so display 0 is asked instead.
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void WindowLoop::SetFrameRateCap(double framesPerSecond) {
  pacer_.SetRate(framesPerSecond > 0 ? framesPerSecond : DisplayRefreshRate());
  // Read back from the pacer, so this is the rate in effect, which Frame returns to after idling.
  fullRate_ = pacer_.Rate();
}

void WindowLoop::SetIdleFrameRate(double framesPerSecond, std::function<bool()> idle) {
  idleRate_ = framesPerSecond;
  idle_ = std::move(idle);
}

void WindowLoop::SetFrameHooks(std::function<void(float)> before, std::function<bool()> after) {
  beforeFrame_ = std::move(before);
  afterFrame_ = std::move(after);
}

// Defined here because the unique_ptr members need the complete Input and SdlInput types, which
// the header only declares.
WindowLoop::~WindowLoop() = default;

// Seconds from an arbitrary start: only differences between two calls mean anything.
double WindowLoop::Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void WindowLoop::UpdateSize() {
  int ww, wh;
  window_.WindowSize(ww, wh);
  window_.PixelSize(pixelWidth_, pixelHeight_);
  input_->SetWindowSize(ww, wh, pixelWidth_, pixelHeight_);
}

void WindowLoop::SetPaused(bool paused) {
  // Several events can report the same change; only the first may act, or a repeated resume would
  // reset the clock in mid-run.
  if (paused == paused_) return;
  paused_ = paused;
  // Fingers held when the app left would otherwise stay down forever.
  if (paused) input_->ReleaseAll();
  if (audio_) audio_->Pause(paused);
  // The time spent away is not game time.
  if (!paused) {
    clock_.Reset(Now());
    pacer_.Reset(Now());
  }
}

void WindowLoop::HandleWindowEvent(const SDL_Event& e) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateSize();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      SetPaused(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      SetPaused(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Losing focus alone does not pause; it only lifts the fingers, whose releases may go
      // elsewhere.
      input_->ReleaseAll();
      break;
    default:
      break;
  }
}

void WindowLoop::Handle(const SDL_Event& e) {
  if (input_->HandleEvent(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      break;
    case SDL_KEYDOWN:
      // Ignoring repeats keeps a held key from switching the view back and forth.
      if (!e.key.repeat &&
          (e.key.keysym.scancode == SDL_SCANCODE_F1 || e.key.keysym.scancode == SDL_SCANCODE_GRAVE)) {
        renderer_.SetDevelopmentView(!renderer_.DevelopmentView());
        if (!renderer_.DevelopmentView()) SDL_SetWindowTitle(SDL_GetWindowFromID(window_.Id()), "runner");
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      if (haptics_) haptics_->Rescan();
      break;
    default:
      break;
  }
}

void WindowLoop::ShowFigures(double now) {
  ++figuresFrames_;
  // Frames are counted with the view off too, so the count and figuresSince_ cover the same span:
  // 90 frames in 1.5 seconds show as 60 fps.
  if (!renderer_.DevelopmentView() || now - figuresSince_ < 1.0) return;
  char title[160];
  const RenderStats& s = renderer_.Stats();
  std::snprintf(title, sizeof title, "runner - %.0f fps, %d draws, %d drawn, %d culled, %d lines",
                figuresFrames_ / (now - figuresSince_), s.drawCalls, s.instances, s.culled, s.debugLines);
  SDL_SetWindowTitle(SDL_GetWindowFromID(window_.Id()), title);
  figuresSince_ = now;
  figuresFrames_ = 0;
}

void WindowLoop::Frame() {
  double now = Now();
  float dt = clock_.Tick(now);
  // Key steering and the hook come before the engine's frame so that it sees their input in the
  // same step.
  input_->Update(dt);
  if (beforeFrame_) beforeFrame_(dt);
  engine_.Frame(dt);
  // Only noted here: this frame is still drawn, and Run stops after it.
  if (afterFrame_ && !afterFrame_()) hooksEnded_ = true;
  renderer_.Render(engine_, pixelWidth_, pixelHeight_);
  window_.Swap();
  ++frames_;
  ShowFigures(now);
  // Idling can only lower the rate: with a full rate of 60, an idle rate of 30 gives 30 and one of
  // 120 gives 60.
  pacer_.SetRate(idle_ && idle_() ? std::min(idleRate_, fullRate_) : fullRate_);
  // Sleeps whole milliseconds (rounded down); the pacer's schedule makes up the rest.
  const double wait = pacer_.WaitAfter(Now());
  // A wait of 0.0127 seconds sleeps 12 ms; below one millisecond there is no sleep.
  if (wait >= 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
}

void WindowLoop::Run(double maxSeconds) {
  clock_.Reset(Now());
  pacer_.Reset(Now());
  figuresSince_ = Now();
  // The limit is measured in engine time, so time spent paused does not count towards maxSeconds.
  double startTime = engine_.TimeExact();
  SDL_Event e;
  while (!quit_) {
    while (SDL_PollEvent(&e)) Handle(e);
    // Without this, a quit found in the queue would still run one more frame.
    if (quit_) break;
    if (paused_) {
      // Waiting up to 250 ms for an event keeps a paused loop from spinning.
      if (SDL_WaitEventTimeout(&e, 250)) Handle(e);
      continue;
    }
    Frame();
    // The game asked to close (the back key on its main screen), or the app's hook is done.
    if (fingers_->QuitRequested() || hooksEnded_) break;
    if (maxSeconds > 0 && engine_.TimeExact() - startTime >= maxSeconds) break;
  }
  // Each way out of the loop leads here, so no finger stays down after Run returns.
  input_->ReleaseAll();
}

}  // namespace engine
