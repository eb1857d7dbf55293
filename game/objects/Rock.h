#pragma once
// A rock's trigger volume: a racer running into it loses one step of speed and the rock is
// knocked off the road (a sideways jump with a tilt, destroyed on landing). The runner also
// hears a knock and feels a failure pulse. Rivals mark judged rocks through `isDirty`.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/racers/Tiers.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine
class RivalsManager;

class Rock : public engine::Component {
  ENGINE_COMPONENT(Rock)
 public:
  static constexpr const char* kSound = "Sound/Obstacle";
  static constexpr float kJumpArc = 5.0f;
  static constexpr float kJumpTime = 0.8f;
  static constexpr float kTiltTime = 0.5f;
  static constexpr float kTilt = 61.0f;
  static constexpr float kJumpSide = 10.0f;
  static constexpr float kJumpDepth = 3.0f;

  // Set by a rival's sensing once it has judged this rock; the rock never reads it.
  bool isDirty = false;

 private:
  int32_t rivalsSpeedMid = 21;
  int32_t rivalsSpeedMax = 22;
  int32_t rivalsSetSpeedMin = 18;
  int32_t rivalsSetSpeedMid = 19;
  // The runner's steps down are the tier speeds, each to the one below (PlayerStepDown); the
  // fields name the lowest, second and top tier's, a tier between reads the table.
  int32_t playerSpeedMin = Tiers::kRows[0].speed;
  int32_t playerSpeedMid = Tiers::kRows[1].speed;
  int32_t playerSpeedMax = Tiers::kRows[Tiers::kTop].speed;
  engine::Ref<RivalsManager> rivalsManager;
  engine::Ref<engine::AudioSource> audiosource;
  std::shared_ptr<const engine::AudioClip> audioClip;

 public:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Describe(engine::FieldVisitor& v) const override;

 private:
  // The runner's speed after a hit: the speed of the tier below, or unchanged when it is not the
  // speed of a tier above the lowest.
  float PlayerStepDown(float speed) const;
  // Sends the rock flying off its lane; a rock off the lanes stays.
  void ObstacleJump();
};
