/*
 * Plays haptic pulses on at most one device. The constructor starts the SDL subsystems and calls
 * Rescan, which closes the device held and looks for a game controller with rumble, then, failing
 * that, for another haptic device. Play turns the pulse kind into strengths and a length for
 * whichever was found.
 */
#include "engine/platform/RumbleHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The clamp keeps the cast in range: 0.5 gives lround(32767.5) = 32768, and anything above 1 gives
// 65535.
Uint16 Motor(float strength) {
  return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF));
}
}  // namespace

RumblePattern RumbleHaptics::PatternFor(HapticType type) {
  switch (type) {
    case HapticType::SoftImpact:
      return {0.15f, 0.35f, 40};
    case HapticType::MediumImpact:
      return {0.45f, 0.55f, 70};
    case HapticType::HeavyImpact:
      return {0.9f, 0.7f, 110};
    case HapticType::Success:
      return {0.3f, 0.8f, 180};
    case HapticType::Failure:
      return {1.0f, 0.3f, 300};
  }
  return {};
}

RumbleHaptics::RumbleHaptics() {
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
  Rescan();
}

RumbleHaptics::~RumbleHaptics() {
  Close();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void RumbleHaptics::Close() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (haptic_) SDL_HapticClose(haptic_);
  // Rescan's search loops run only while these are null.
  controller_ = nullptr;
  haptic_ = nullptr;
}

void RumbleHaptics::Rescan() {
  Close();
  if (!started_) return;
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c && SDL_GameControllerHasRumble(c)) {
      controller_ = c;
    } else if (c) {
      SDL_GameControllerClose(c);
    }
  }
  if (controller_) return;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
}

void RumbleHaptics::Play(HapticType type) {
  RumblePattern p = PatternFor(type);
  if (controller_) {
    SDL_GameControllerRumble(controller_, Motor(p.low), Motor(p.high), p.milliseconds);
  } else if (haptic_) {
    // This call takes a single strength, so the stronger motor's counts: a MediumImpact plays at
    // 0.55.
    SDL_HapticRumblePlay(haptic_, std::max(p.low, p.high), p.milliseconds);
  }
}

}  // namespace engine
