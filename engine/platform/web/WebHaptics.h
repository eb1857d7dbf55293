#pragma once
// Haptic pulses through the browser's vibration interface, where it has one (most phone
// browsers); elsewhere the pulses go nowhere.

#include <vector>

#include "engine/haptics/HapticsBackend.h"

namespace engine {

class WebHaptics : public HapticsBackend {
 public:
  // How a pulse kind feels: alternating milliseconds of vibration and pause.
  static std::vector<int> PatternFor(HapticType type);
  // True when the browser can vibrate.
  static bool Available();

  void Play(HapticType type) override;
};

}  // namespace engine
