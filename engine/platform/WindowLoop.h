#pragma once
// The windowed game loop. Each frame: window events in (fingers, resizes, pause), the engine's
// frame with the real elapsed time (capped), then the picture. While the app is minimised or in
// the background it neither steps nor draws; it waits for events and resumes where it stopped.
// F1 or the backquote key toggles the development view (debug lines, figures in the title).
// The loop also ends after a frame in which the game requested quitting through the input system.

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

  // At most this many frames a second, for displays where vsync does not hold the loop back.
  static constexpr double kMaxFramesPerSecond = 240.0;

  // Runs until the window closes, or until `maxSeconds` of game time have passed when above 0.
  void Run(double maxSeconds);
  long FramesRun() const { return frames_; }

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
  int pixelWidth_ = 0, pixelHeight_ = 0;
  bool quit_ = false;
  bool paused_ = false;
  double figuresSince_ = 0;
  int figuresFrames_ = 0;
  long frames_ = 0;
};

}  // namespace engine
