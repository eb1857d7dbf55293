/*
 * Turns SDL events into Down, Move and Up calls on the input system, with positions converted by
 * the mapping that SetWindowSize stores. mouseDown_ and touches_ remember what is held, so motion
 * or a release without a known press is ignored and ReleaseAll knows what to lift. Steering keys
 * take another path: Update reads their current state instead of their events.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

void SdlInput::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  mapping_ = ScreenMapping(windowWidth, windowHeight, pixelWidth, pixelHeight);
  // Passes on the mapping's clamped sizes, so the screen size agrees with the converted positions.
  input_.SetScreenSize(mapping_.PixelWidth(), mapping_.PixelHeight());
}

// Gives a known touch its existing id; an unknown one gets a new id, or -1 when `create` is false.
int SdlInput::TouchFinger(int64_t touch, int64_t finger, bool create) {
  auto key = std::make_pair(touch, finger);
  auto it = touches_.find(key);
  if (it != touches_.end()) return it->second;
  if (!create) return -1;
  // The lowest id not in use, so ids stay small and repeat like a phone's.
  int id = 1;
  // With ids 1 and 3 held, 1 is taken and 2 is free, so the next touch gets 2.
  auto inUse = [&](int candidate) {
    for (const auto& kv : touches_) {
      if (kv.second == candidate) return true;
    }
    return false;
  };
  while (inUse(id)) ++id;
  touches_.emplace(key, id);
  return id;
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
  // SDL_Event is a union, so tfinger may be read only once the type is known to be a finger event.
  bool touch = e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP;
  // Where the mouse also reports itself as touches, those copies are dropped: it is finger 0.
  if (touch && e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Touches reach us as touch events; their synthesised mouse copies are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      mouseDown_ = true;
      input_.Down(0, mapping_.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      // Motion with the button up is hovering, not a drag.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      input_.Move(0, mapping_.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      // mouseDown_ is also false after ReleaseAll, so a late button release does not lift finger 0
      // twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
        return false;
      mouseDown_ = false;
      // Up takes no position, so the finger is first moved to where it was released.
      input_.Move(0, mapping_.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      input_.Up(0);
      return true;
    case SDL_FINGERDOWN:
      input_.Down(TouchFinger(e.tfinger.touchId, e.tfinger.fingerId, true),
                  mapping_.FromNormalized(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION: {
      int id = TouchFinger(e.tfinger.touchId, e.tfinger.fingerId, false);
      if (id >= 0) input_.Move(id, mapping_.FromNormalized(e.tfinger.x, e.tfinger.y));
      return id >= 0;
    }
    case SDL_FINGERUP: {
      int id = TouchFinger(e.tfinger.touchId, e.tfinger.fingerId, false);
      if (id < 0) return false;
      input_.Move(id, mapping_.FromNormalized(e.tfinger.x, e.tfinger.y));
      input_.Up(id);
      // Frees the id for a later touch.
      touches_.erase({e.tfinger.touchId, e.tfinger.fingerId});
      return true;
    }
    case SDL_KEYDOWN:
      // Escape on a desktop, the back button on a phone.
      if (e.key.repeat || (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK)) return false;
      input_.PressBack();
      return true;
    default:
      return false;
  }
}

void SdlInput::Update(float deltaTime) {
  // The array is indexed by scancode, so A and D mean key positions, whatever the keyboard layout.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  bool left = keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A];
  bool right = keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D];
  keys_.Update(input_, left, right, deltaTime);
}

void SdlInput::ReleaseAll() {
  if (mouseDown_) input_.Up(0);
  mouseDown_ = false;
  for (const auto& kv : touches_) input_.Up(kv.second);
  // Later motion or release of these touches finds no entry and is ignored until a new
  // finger-down.
  touches_.clear();
  keys_.Release(input_);
}

}  // namespace engine
