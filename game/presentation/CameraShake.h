#pragma once
// Adds the run camera's feel on top of its rig: a short shake on a rock hit, a field of view
// that widens with the runner's vehicle tier while it races (a sense of speed), and a brief
// widening kick at a vehicle switch. It adds to whatever the rig holds; when something else sets
// the rig's offset or field of view, that value becomes the new base.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class CameraRig;
}  // namespace engine

class Player;
class PlayerManager;

class CameraShake : public engine::Component {
  ENGINE_COMPONENT(CameraShake)
 public:
  static constexpr float kShakeSeconds = 0.35f;
  static constexpr float kShakeSize = 0.35f;  // world units at the start of a shake
  static constexpr float kKickDegrees = 7.0f;
  static constexpr float kKickSeconds = 0.45f;

  engine::Ref<engine::CameraRig> rig;
  engine::Ref<Player> player;
  engine::Ref<PlayerManager> playerManager;

  CameraShake() { SetTicking(engine::TickLate); }

  void Shake();
  void Kick();
  int Shakes() const { return shakes_; }
  int Kicks() const { return kicks_; }
  // Degrees added to the rig's field of view this frame.
  float Widening() const { return widening_ + kick_; }

  void LateUpdate() override;
  void Describe(engine::FieldVisitor& v) const override;

 private:
  float TierTarget() const;

  engine::Vec3 baseOffset_{};
  engine::Vec3 written_{};
  float baseFov_ = 0;
  float writtenFov_ = -1;
  bool haveBase_ = false;
  float shakeLeft_ = 0;
  float kickLeft_ = 0;
  float kick_ = 0;
  float widening_ = 0;
  float phase_ = 0;
  int shakes_ = 0;
  int kicks_ = 0;
};
