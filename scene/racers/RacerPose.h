#pragma once
// Poses a racer's figure from its animator's current state: the limbs' angles, the body's lean,
// crouch, side stance and lift for each ride, a running or pedalling cycle, and the weapon arm
// raised for "Shoot". A new state blends in from the pose shown when it began.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/presentation/Stumble.h"

namespace engine {
class Animator;
}  // namespace engine

namespace scene {

// Joint angles in degrees (pitch about x: positive swings forward-down; roll about z), the
// body's lift and crouch in units, its lean forward and stance turn in degrees.
struct BodyPose {
  float lift = 0;
  float crouch = 0;
  float lean = 0;
  float stance = 0;
  float armLPitch = 0, armLRoll = 0;
  float armRPitch = 0, armRRoll = 0;
  float legLPitch = 0, legRPitch = 0;
  float legSpread = 0;

  static BodyPose Lerp(const BodyPose& a, const BodyPose& b, float t);
};

// The pose of an animator state `seconds` after it began.
BodyPose PoseOf(const std::string& state, float seconds);

class RacerPose : public engine::Component {
  ENGINE_COMPONENT(RacerPose)
 public:
  static constexpr float kBlendTime = 0.25f;

  engine::Ref<engine::Animator> animator;
  // The figure's joints: the whole body, the hips, the upper body and the four limbs.
  engine::Ref<engine::SceneObject> body;
  engine::Ref<engine::SceneObject> hips;
  engine::Ref<engine::SceneObject> torso;
  engine::Ref<engine::SceneObject> armL;
  engine::Ref<engine::SceneObject> armR;
  engine::Ref<engine::SceneObject> legL;
  engine::Ref<engine::SceneObject> legR;
  // A rock hit's lurch, pitched onto the whole body; none when unset.
  engine::Ref<Stumble> stumble;
  // Height of the hips above the racer's feet when standing.
  float hipHeight = 0.95f;

  RacerPose() { SetTicking(engine::TickLate); }

  void LateUpdate() override;
  void Describe(engine::FieldVisitor& v) const override;

  const BodyPose& Current() const { return current_; }

 private:
  // What was last written to one joint, so a frame that would write the same again (a held
  // lean, a still hip) skips the write and the trigonometry behind it.
  struct JointWrite {
    const engine::SceneObject* joint = nullptr;
    engine::Vec3 value{};
    engine::Quat rotation{};
  };
  enum Joint { kBodyPlace, kBodyTurn, kHips, kTorso, kArmL, kArmR, kLegL, kLegR, kJoints };
  void Apply(const BodyPose& pose);
  void Place(engine::SceneObject& joint, JointWrite& last, engine::Vec3 local);
  void Turn(engine::SceneObject& joint, JointWrite& last, engine::Vec3 degrees);

  JointWrite last_[kJoints];
  std::string state_;
  BodyPose from_;
  BodyPose current_;
};

}  // namespace scene
