#pragma once
// A racer's vehicle switch at a gate, seen: a puff of bits in the new tier's colour (bronze,
// silver, gold) bursts around the racer, and for the runner the run camera gives a short kick and the air
// whooshes. It watches the gate and tier the racer's own component records.

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}  // namespace engine

class CameraShake;
class Player;
class Rivals;
class Sparks;

class RideSwitchBurst : public engine::Component {
  ENGINE_COMPONENT(RideSwitchBurst)
 public:
  // One of the two is set: the racer this watches.
  engine::Ref<Player> player;
  engine::Ref<Rivals> rival;
  engine::Ref<Sparks> sparks;
  engine::Ref<CameraShake> shake;  // the runner's only

  RideSwitchBurst() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  int Bursts() const { return bursts_; }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  bool Read(int32_t& enterGate, int32_t& tier) const;

  int32_t lastGate_ = -1;
  engine::Ref<engine::AudioSource> audiosource_;
  std::shared_ptr<const engine::AudioClip> whoosh_;
  int bursts_ = 0;
};
