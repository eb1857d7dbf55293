#pragma once
// Feeds SDL's pointer events into the engine's fingers: every touch point becomes a finger of
// its own (ids from 1 up), the left mouse button is finger 0, and the arrow keys drive the
// key-steering finger; Escape and the phone's back key become the input system's back press.
// Positions are converted once, here, to bottom-left pixels.

#include <cstdint>
#include <map>
#include <utility>

#include "engine/platform/KeySteer.h"
#include "engine/platform/ScreenMapping.h"

union SDL_Event;

namespace engine {

class Input;

class SdlInput {
 public:
  explicit SdlInput(Input& input) : input_(input) {}

  // The window's current size; also tells the input system the screen size in pixels.
  void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  // Returns true when the event was a pointer or back-key event it used.
  bool HandleEvent(const SDL_Event& event);
  // Once per frame before the engine frame: the arrow keys' finger.
  void Update(float deltaTime);
  // Lifts every finger (the window lost focus or went to the background).
  void ReleaseAll();

 private:
  int TouchFinger(int64_t touch, int64_t finger, bool create);

  Input& input_;
  ScreenMapping mapping_;
  KeySteer keys_;
  bool mouseDown_ = false;
  std::map<std::pair<int64_t, int64_t>, int> touches_;  // SDL touch and finger ids -> finger id
};

}  // namespace engine
