#pragma once
// Pooled bursts of small flat-shaded bits in the world (money flecks, medal glints, rock chips,
// ride-switch puffs): each bit flies out, falls and shrinks away, then waits hidden for the
// next burst. The bits are made once by the scene, so a burst makes no object.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/presentation/Jitter.h"

class Sparks : public engine::Component {
  ENGINE_COMPONENT(Sparks)
 public:
  // Seconds a bit lives, the pull down on it, and its size when it starts.
  float lifetime = 0.55f;
  float gravity = 12.0f;
  float bitSize = 0.22f;
  // The pool: hidden objects with a mesh look, reused oldest first.
  std::vector<engine::Ref<engine::SceneObject>> bits;

  Sparks() { SetTicking(engine::TickUpdate); }

  // Sends `count` bits (at most the pool) out from `at` in `color`, about `speed` units a second,
  // mostly upwards, on top of `carry` (the velocity of the racer they leave, so they keep up).
  void Emit(engine::Vec3 at, engine::Color color, int count, float speed, engine::Vec3 carry = {});
  int Bursts() const { return bursts_; }
  int LiveBits() const { return live_; }

  void Update() override;
  void Describe(engine::FieldVisitor& v) const override;

 private:
  struct Bit {
    engine::Vec3 velocity{};
    float age = 0;
    bool live = false;
  };
  std::vector<Bit> state_;
  Jitter jitter_{0x5a17u};
  size_t next_ = 0;
  int live_ = 0;
  int bursts_ = 0;
};
