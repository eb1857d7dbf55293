#pragma once
// The haptics service: a global on/off switch (on by default) and pulses of a few kinds.
// While off, a pulse does nothing at all: no record, no device call.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/haptics/HapticType.h"
#include "engine/haptics/HapticsBackend.h"

namespace engine {

// One pulse that was played, as tests and state dumps see it.
struct HapticPulse {
  HapticType type = HapticType::SoftImpact;
  int frame = 0;
};

class Haptics : public EngineSystem {
 public:
  Haptics();
  ~Haptics();
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }
  void Pulse(HapticType type);

  // Without a backend (headless) pulses are only recorded.
  void SetBackend(std::unique_ptr<HapticsBackend> backend);
  HapticsBackend* Backend() const { return backend_.get(); }

  // The pulses, at most kKeptRecords past a scene load (see engine/core/Records.h), and how
  // many older ones were let go.
  const std::vector<HapticPulse>& Pulses() const { return pulses_; }
  uint64_t DroppedPulses() const { return droppedPulses_; }
  void ClearPulses() { pulses_.clear(); }
  // The engine sets the current frame number so pulses carry it.
  void SetFrame(int frame) { frame_ = frame; }
  void OnFrameStart(Engine& engine) override;
  void OnSceneUnload(Engine& engine) override;
  int Frame() const { return frame_; }

 private:
  std::unique_ptr<HapticsBackend> backend_;
  std::vector<HapticPulse> pulses_;
  uint64_t droppedPulses_ = 0;
  bool enabled_ = true;
  int frame_ = 0;
};

}  // namespace engine
