#pragma once
// A device that can play haptic pulses (a rumble motor). The haptics service only calls it while
// haptics are switched on.

#include "engine/haptics/HapticType.h"

namespace engine {

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Play(HapticType type) = 0;
};

}  // namespace engine
