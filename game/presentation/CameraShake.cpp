/*
 * Layers shake, tier widening and kick over the camera rig's own values. Shake and Kick only set
 * timers; LateUpdate runs them down and writes base plus effects, remembering what it wrote so its
 * own output is not taken for a new base.
 */
#include "game/presentation/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraRig.h"
#include "engine/core/Engine.h"
#include "game/flow/PlayerManager.h"
#include "game/racers/Player.h"
#include "game/racers/Tiers.h"

void CameraShake::Shake() {
  // A new hit restarts the full time instead of adding to it.
  shakeLeft_ = kShakeSeconds;
  ++shakes_;
}

void CameraShake::Kick() {
  kickLeft_ = kKickSeconds;
  ++kicks_;
}

float CameraShake::TierTarget() const {
  const Player* p = player.Get();
  const PlayerManager* pm = playerManager.Get();
  if (!p || !pm || !pm->isStart || PlayerManager::speed <= 0.0f) return 0.0f;
  // The tier's extra degrees of view while racing; none before the first gate.
  if (!Tiers::Valid(p->segmentLevel)) return 0.0f;
  return Tiers::Row(p->segmentLevel).cameraWidening;
}

void CameraShake::LateUpdate() {
  engine::CameraRig* r = rig.Get();
  if (!r) return;
  const float dt = GetEngine().DeltaTime();
  if (!haveBase_ || r->offset.x != written_.x || r->offset.y != written_.y || r->offset.z != written_.z) {
    baseOffset_ = r->offset;
  }
  if (!haveBase_ || r->fieldOfView != writtenFov_) baseFov_ = r->fieldOfView;
  haveBase_ = true;

  // Capped at 1 so that a long frame lands on the target instead of overshooting it.
  widening_ += (TierTarget() - widening_) * std::min(1.0f, dt * 2.5f);
  kickLeft_ = std::max(0.0f, kickLeft_ - dt);
  // Half a sine wave: zero at both ends, with the full 7 degrees at 0.225 s.
  kick_ = kKickDegrees * std::sin(3.14159265f * kickLeft_ / kKickSeconds);
  shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
  phase_ += dt;
  const float size = kShakeSize * shakeLeft_ / kShakeSeconds;
  const engine::Vec3 jolt{size * std::sin(phase_ * 61.0f), size * std::sin(phase_ * 47.0f + 1.3f), 0};

  r->offset = baseOffset_ + jolt;
  if (baseFov_ > 0) r->fieldOfView = baseFov_ + widening_ + kick_;
  written_ = r->offset;
  writtenFov_ = r->fieldOfView;
}

void CameraShake::Describe(engine::FieldVisitor& v) const {
  v.Field("rig", rig);
  v.Field("player", player);
  v.Field("playerManager", playerManager);
  v.Field("shakes", shakes_);
  v.Field("kicks", kicks_);
  v.Field("widening", Widening());
  v.Field("shakeLeft", shakeLeft_);
}
