#pragma once
// Haptic pulses as rumble on an attached game controller, or on another SDL haptic device
// (a joystick with force feedback). Without either the pulses go nowhere. Devices plugged in
// or out while the game runs are picked up from the window loop's device events.

#include <cstdint>

#include "engine/haptics/HapticsBackend.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace engine {

// How a pulse kind feels: motor strengths (0..1) and length.
struct RumblePattern {
  float low = 0;   // the heavy, low-frequency motor
  float high = 0;  // the light, high-frequency motor
  uint32_t milliseconds = 0;
};

class RumbleHaptics : public HapticsBackend {
 public:
  static RumblePattern PatternFor(HapticType type);

  RumbleHaptics();
  ~RumbleHaptics() override;
  RumbleHaptics(const RumbleHaptics&) = delete;
  RumbleHaptics& operator=(const RumbleHaptics&) = delete;

  void Play(HapticType type) override;
  // Closes what is open and takes the first rumble device attached now.
  void Rescan();
  bool HasDevice() const { return controller_ || haptic_; }

 private:
  void Close();

  bool started_ = false;
  _SDL_GameController* controller_ = nullptr;
  _SDL_Haptic* haptic_ = nullptr;
};

}  // namespace engine
