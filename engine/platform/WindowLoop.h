#pragma once
// The windowed game loop. Each frame: window events in (fingers, resizes, pause), the engine's
// frame with the real elapsed time (capped), then the picture. While the app is minimised or in
// the background it neither steps nor draws; it waits for events and resumes where it stopped.
// F1 or the backquote key toggles the development view (debug lines, figures in the title).
// The loop also ends after a frame in which the game requested quitting through the input system.
// Frames are paced to the display's refresh rate (60 a second when it tells none), or to a
// rate the app sets, so that a loop without vsync does not render as fast as it can.

#include <functional>
#include <memory>

#include "engine/platform/FrameClock.h"

union SDL_Event;

namespace engine {

class Engine;
class GlWindow;
class Renderer;
class SdlInput;
class Input;
class MixerAudioBackend;
class RumbleHaptics;

class WindowLoop {
 public:
  // The backends may be null (no sound device, no rumble).
  WindowLoop(Engine& engine, GlWindow& window, Renderer& renderer, MixerAudioBackend* audio,
             RumbleHaptics* haptics);
  ~WindowLoop();

  // At most this many frames a second; 0 or less: the display's refresh rate.
  void SetFrameRateCap(double framesPerSecond);
  double FrameRateCap() const { return fullRate_; }
  // While `idle` holds (a screen that only waits for a touch), at most `framesPerSecond` frames
  // a second; the full rate comes back with the first frame after it stops holding.
  void SetIdleFrameRate(double framesPerSecond, std::function<bool()> idle);
  // Called before each engine frame with its frame time (an autopilot's input goes in here),
  // and after it; the loop ends when the second returns false.
  void SetFrameHooks(std::function<void(float)> before, std::function<bool()> after);

  // Runs until the window closes, or until `maxSeconds` of game time have passed when above 0.
  void Run(double maxSeconds);
  long FramesRun() const { return frames_; }
  // The display's refresh rate in frames a second; 0 when it tells none.
  double DisplayRefreshRate() const;

 private:
  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_Event& event);
  void SetPaused(bool paused);
  void UpdateSize();
  void Frame();
  void ShowFigures(double now);
  static double Now();

  Engine& engine_;
  GlWindow& window_;
  Renderer& renderer_;
  MixerAudioBackend* audio_;
  RumbleHaptics* haptics_;
  std::unique_ptr<Input> ownInput_;
  Input* fingers_ = nullptr;
  std::unique_ptr<SdlInput> input_;
  FrameClock clock_;
  FramePacer pacer_;
  double fullRate_ = FramePacer::kDefaultRate;
  double idleRate_ = FramePacer::kDefaultRate;
  std::function<bool()> idle_;
  std::function<void(float)> beforeFrame_;
  std::function<bool()> afterFrame_;
  bool hooksEnded_ = false;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  bool quit_ = false;
  bool paused_ = false;
  double figuresSince_ = 0;
  int figuresFrames_ = 0;
  long frames_ = 0;
};

}  // namespace engine
