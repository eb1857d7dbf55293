/*
 * Turns the animator's state name and the time spent in it into joint positions and angles.
 * LateUpdate asks PoseOf for the state's target pose, blends towards it from the pose on show when
 * the state changed, and passes the result to Apply, which writes the joints through Place and
 * Turn. The pose functions keep no state of their own, so a cycle's phase comes from TimeInState
 * alone.
 */
#include "scene/racers/RacerPose.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"

namespace scene {

namespace {

constexpr float kTwoPi = 6.2831853f;

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// A smooth 0..1 ramp.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Eases in and out with zero slope at both ends: 0.25 gives about 0.16, 0.5 gives 0.5.
  return t * t * (3 - 2 * t);
}

BodyPose Standing() {
  BodyPose p;
  p.armLRoll = 8;
  p.armRRoll = -8;
  return p;
}

// One stride takes 1 / 1.6 = 0.625 s. Each arm swings against the leg on its own side, and the
// absolute value lifts the body twice a stride, once for each step.
BodyPose Running(float seconds) {
  BodyPose p;
  float s = std::sin(seconds * kTwoPi * 1.6f);
  p.lean = 12;
  p.lift = 0.06f * std::abs(s);
  p.armLPitch = 45 * s;
  p.armRPitch = -45 * s;
  p.armLRoll = 10;
  p.armRRoll = -10;
  p.legLPitch = -40 * s;
  p.legRPitch = 40 * s;
  return p;
}

BodyPose Biking(float seconds) {
  BodyPose p;
  float s = std::sin(seconds * kTwoPi * 1.4f);
  p.lift = 0.15f;
  p.lean = 35;
  p.armLPitch = -65;
  p.armRPitch = -65;
  p.armLRoll = 6;
  p.armRRoll = -6;
  p.legLPitch = -70 + 25 * s;
  p.legRPitch = -70 - 25 * s;
  return p;
}

BodyPose Gliding(float seconds) {
  BodyPose p;
  float s = std::sin(seconds * kTwoPi * 0.5f);
  p.lift = 0.55f + 0.08f * s;
  p.lean = 55;
  p.armLPitch = -150;
  p.armRPitch = -150;
  p.armLRoll = 25;
  p.armRRoll = -25;
  p.legLPitch = 15;
  p.legRPitch = 10;
  return p;
}

// Both arm rolls add the same 10 * s, so the outstretched arms tip together to one side instead of
// flapping: at s = 1 they are 80 and -60.
BodyPose Surfing(float seconds) {
  BodyPose p;
  float s = std::sin(seconds * kTwoPi * 0.7f);
  p.lift = 0.12f + 0.04f * s;
  p.crouch = 0.12f;
  p.lean = 15;
  p.stance = 75;
  p.armLRoll = 70 + 10 * s;
  p.armRRoll = -70 + 10 * s;
  p.legSpread = 22;
  p.legLPitch = -20;
  p.legRPitch = -20;
  return p;
}

BodyPose Boarding(float seconds) {
  BodyPose p;
  float s = std::sin(seconds * kTwoPi * 0.9f);
  p.lift = 0.08f;
  p.crouch = 0.15f;
  p.lean = 20;
  p.stance = -80;
  p.armLRoll = 45;
  p.armRRoll = -45;
  p.armLPitch = -30 + 10 * s;
  p.armRPitch = -30 - 10 * s;
  p.legSpread = 18;
  p.legLPitch = -30;
  p.legRPitch = -30;
  return p;
}

BodyPose Shooting() {
  BodyPose p;
  p.lean = 5;
  p.armRPitch = -90;
  p.armLPitch = -75;
  p.armLRoll = -25;
  p.legSpread = 10;
  return p;
}

}  // namespace

BodyPose BodyPose::Lerp(const BodyPose& a, const BodyPose& b, float t) {
  BodyPose p;
  p.lift = Mix(a.lift, b.lift, t);
  p.crouch = Mix(a.crouch, b.crouch, t);
  p.lean = Mix(a.lean, b.lean, t);
  p.stance = Mix(a.stance, b.stance, t);
  p.armLPitch = Mix(a.armLPitch, b.armLPitch, t);
  p.armLRoll = Mix(a.armLRoll, b.armLRoll, t);
  p.armRPitch = Mix(a.armRPitch, b.armRPitch, t);
  p.armRRoll = Mix(a.armRRoll, b.armRRoll, t);
  p.legLPitch = Mix(a.legLPitch, b.legLPitch, t);
  p.legRPitch = Mix(a.legRPitch, b.legRPitch, t);
  p.legSpread = Mix(a.legSpread, b.legSpread, t);
  return p;
}

// Names must match exactly, case included; an unlisted state gets the standing pose.
BodyPose PoseOf(const std::string& state, float seconds) {
  if (state == "Start" || state == "Run") return Running(seconds);
  if (state == "Biking") return Biking(seconds);
  if (state == "Gliding") return Gliding(seconds);
  if (state == "Surf") return Surfing(seconds);
  if (state == "Board") return Boarding(seconds);
  if (state == "Shoot") return Shooting();
  return Standing();
}

void RacerPose::LateUpdate() {
  const std::string& state = animator ? animator->State() : std::string(engine::Animator::kDefaultState);
  float seconds = animator ? animator->TimeInState() : 0.0f;
  if (state != state_) {
    state_ = state;
    // Starts from the pose on show, even one caught in mid-blend, so a quick change of state does
    // not make the limbs jump.
    from_ = current_;
  }
  // The target keeps moving through its cycle during the blend. At 0.125 s the weight is 0.5, and
  // from 0.25 s on the clamp in Smooth holds it at 1, the pure target.
  current_ = BodyPose::Lerp(from_, PoseOf(state_, seconds), Smooth(seconds / kBlendTime));
  Apply(current_);
}

// A write is skipped only when it would store the very bits the joint holds, written by this
// pose: the joint's transform, and so its world placement, stay exactly as the write leaves them.
void RacerPose::Place(engine::SceneObject& joint, JointWrite& last, engine::Vec3 local) {
  if (last.joint == &joint && SameBits(last.value, local) && SameBits(joint.LocalPosition(), local)) return;
  joint.SetLocalPosition(local);
  last = {&joint, local, {}};
}

void RacerPose::Turn(engine::SceneObject& joint, JointWrite& last, engine::Vec3 degrees) {
  // The joint gives its rotation as a quaternion, not as the degrees passed in, so it is compared
  // with the one read back after the last write.
  if (last.joint == &joint && SameBits(last.value, degrees) && SameBits(joint.LocalRotation(), last.rotation))
    return;
  joint.SetLocalEulerAngles(degrees);
  last = {&joint, degrees, joint.LocalRotation()};
}

void RacerPose::Apply(const BodyPose& p) {
  if (engine::SceneObject* o = body.Get()) {
    // The body is both moved and turned, so it has two cache slots; with one, each write would
    // overwrite the other's record.
    Place(*o, last_[kBodyPlace], {0, p.lift, 0});
    Turn(*o, last_[kBodyTurn], {stumble ? stumble->Lean() : 0.0f, p.stance, 0});
  }
  if (engine::SceneObject* o = hips.Get()) Place(*o, last_[kHips], {0, hipHeight - p.crouch, 0});
  if (engine::SceneObject* o = torso.Get()) Turn(*o, last_[kTorso], {p.lean, 0, 0});
  // Arms hang from the shoulders along -y; a negative pitch swings them forward and up.
  if (engine::SceneObject* o = armL.Get()) Turn(*o, last_[kArmL], {p.armLPitch, 0, -p.armLRoll});
  if (engine::SceneObject* o = armR.Get()) Turn(*o, last_[kArmR], {p.armRPitch, 0, -p.armRRoll});
  // The sign is mirrored between the legs, so one positive legSpread parts them both.
  if (engine::SceneObject* o = legL.Get()) Turn(*o, last_[kLegL], {p.legLPitch, 0, -p.legSpread});
  if (engine::SceneObject* o = legR.Get()) Turn(*o, last_[kLegR], {p.legRPitch, 0, p.legSpread});
}

void RacerPose::Describe(engine::FieldVisitor& v) const {
  v.Field("animator", animator);
  v.Field("body", body);
  v.Field("hips", hips);
  v.Field("torso", torso);
  v.Field("armL", armL);
  v.Field("armR", armR);
  v.Field("legL", legL);
  v.Field("legR", legR);
  v.Field("hipHeight", hipHeight);
  v.Field("stumble", stumble);
  v.Field("state", state_);
}

}  // namespace scene
