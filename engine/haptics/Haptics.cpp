/*
 * Keeps a record of pulses, each stamped with the frame number taken at frame start, and passes
 * them on to a device backend when one is set.
 */
#include "engine/haptics/Haptics.h"

#include "engine/core/Engine.h"
#include "engine/core/Records.h"

namespace engine {

void Haptics::OnFrameStart(Engine& engine) { frame_ = engine.FrameCount(); }

// Trimming happens here and not in Pulse, so the record can grow freely within a scene.
void Haptics::OnSceneUnload(Engine&) { KeepNewest(pulses_, droppedPulses_); }

const char* HapticTypeName(HapticType type) {
  switch (type) {
    case HapticType::SoftImpact:
      return "SoftImpact";
    case HapticType::MediumImpact:
      return "MediumImpact";
    case HapticType::HeavyImpact:
      return "HeavyImpact";
    case HapticType::Success:
      return "Success";
    case HapticType::Failure:
      return "Failure";
  }
  return "Unknown";
}

Haptics::Haptics() = default;
Haptics::~Haptics() = default;

void Haptics::Pulse(HapticType type) {
  if (!enabled_) return;
  pulses_.push_back(HapticPulse{type, frame_});
  if (backend_) backend_->Play(type);
}

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) { backend_ = std::move(backend); }

}  // namespace engine
