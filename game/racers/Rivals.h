#pragma once
// A computer rival ("Rivals1" or "Rivals2"): moves itself forward at its own speed once the
// run has started, sweeps rays ahead every tenth frame to go for money bundles and dodge rocks
// with a chance of `luck` percent (higher while trailing the runner), and switches its look
// at gates like the runner.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/RayFan.h"
#include "game/racers/RayThrower.h"
#include "game/racers/RideLook.h"

namespace engine {
class Animator;
class Physics;
class Tweens;
}  // namespace engine
class Rock;

class Rivals : public engine::Component {
  ENGINE_COMPONENT(Rivals)
 public:
  // Yaws of one sweep: from kFirstYaw below kYawEnd in steps of `angle`.
  static constexpr int kFirstYaw = -90;
  static constexpr int kYawEnd = 100;
  // Rock rays count only within this yaw either side of straight ahead.
  static constexpr int kRockYawLimit = 30;
  // Trailing the runner by this much or more raises luck.
  static constexpr float kTrailDistance = 5.0f;
  static constexpr int32_t kLuckBase = 50;
  static constexpr int32_t kLuckTrailing = 80;

 private:
  int32_t rayCooldown = 10;
  int32_t rayCounter = 0;

 public:
  // Outfits by ride mode 0 to 3.
  std::vector<engine::Ref<engine::SceneObject>> RivalsCosmeticsList;
  // Vehicles and finale weapons, each by tier 0, 1, 2.
  std::vector<engine::Ref<engine::SceneObject>> BikingLevelList;
  std::vector<engine::Ref<engine::SceneObject>> GlidingLevelList;
  std::vector<engine::Ref<engine::SceneObject>> SurfingLevelList;
  std::vector<engine::Ref<engine::SceneObject>> BoardingLevelList;
  std::vector<engine::Ref<engine::SceneObject>> RifleLevelList;
  std::vector<engine::Ref<engine::SceneObject>> ArcheryLevelList;

 private:
  engine::Ref<RayThrower> rayThrower;

 public:
  // The player's runner; only its world z is read.
  engine::Ref<engine::SceneObject> player;
  // Plan-row entry of the gate passed last; -1 before the first gate.
  int32_t enterGate = -1;
  // Vehicle tier, a row of the tier table (Tiers.h); -1 until the first gate.
  int32_t segmentLevel = -1;
  // Forward speed in world units per second.
  int32_t speed = 20;

 private:
  int32_t angle = 10;
  float distanceMoney = 6.0f;
  float distanceRock = 10.0f;
  int32_t luck = kLuckBase;
  float moveTime = 0.25f;

 public:
  // Money pickups carried since the last gate.
  int32_t rivalCashCounter = 0;
  int32_t MedalCounter = 0;
  // Bottom money object carried on the rival; hidden until its first pickup.
  engine::Ref<engine::SceneObject> rivalMoney;
  // Set by a gate; acted on in the next per-frame pass.
  bool isGateEnter = false;
  // Set by the run start; the rival moves forward only while set.
  bool isStart = false;
  // Set when the finale begins; acted on in the next per-frame pass.
  bool isEnterLevelEnd = false;

 private:
  engine::Ref<engine::Animator> animator;

 public:
  // The rival's carried money copies, in pickup order.
  std::vector<engine::Ref<engine::SceneObject>> rivalMoneyList;

 private:
  std::vector<int32_t> randomList;
  std::vector<std::vector<int32_t>> SegmentSort;
  int32_t level = 0;

  // Worked out at start, not game state (not dumped): the sweep's yaws and their rotations, the
  // systems, and the rays' shared gathering of what they can hit.
  struct SweepYawRotation {
    int yaw;
    engine::Quat rotation;
  };
  std::vector<SweepYawRotation> sweepYaws_;
  int32_t sweepAngle_ = 0;  // the angle sweepYaws_ was made for
  // Per yaw, where the two points lie from the turned object's world position once it is turned
  // there, and what they were worked out from (compared bit by bit: no padding).
  struct SweepPoints {
    engine::Vec3 origin, satellite;
  };
  struct SweepPointsKey {
    float parented;
    engine::Quat parentRotation;
    engine::Vec3 scale, originLocal, satelliteLocal;
  };
  mutable std::vector<SweepPoints> sweepPoints_;
  mutable SweepPointsKey sweepPointsKey_{};
  mutable bool sweepPointsMade_ = false;
  engine::Physics* physics_ = nullptr;
  engine::Tweens* tweens_ = nullptr;
  engine::RayFan fan_;

 public:
  Rivals();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void Describe(engine::FieldVisitor& v) const override;

  // One sensing sweep of 19 rays from yaw -90 to 90.
  void RayFire();
  // The ride switch of plan entry `enterGate` with tier `segmentLevel`.
  void EnterGate();
  // Shows the finale weapon of tier `segmentLevel`.
  void LevelEndGate();

  // Scene set-up of the ray origin.
  void SetRayThrower(RayThrower* thrower) { rayThrower = thrower; }

  // Read-outs of private state for the scene and tests.
  int32_t Luck() const { return luck; }
  int32_t RayCounter() const { return rayCounter; }
  int32_t Level() const { return level; }
  float MoveTime() const { return moveTime; }
  RayThrower* GetRayThrower() const { return rayThrower.Get(); }

  // Fresh list 1..100, unseeded shuffle, first element; kept in randomList.
  int32_t LuckRoll();
  // The yaws of one sweep, in order.
  int SweepRayCount() const { return static_cast<int>(sweepYaws_.size()); }
  int SweepYaw(int ray) const { return sweepYaws_[static_cast<size_t>(ray)].yaw; }
  // The origin and direction of a sweep's ray, exactly as turning the RayThrower's object to
  // that yaw and reading the two points back gives them, without turning it. False without a
  // RayThrower and its two points.
  bool SweepRay(int ray, engine::Vec3& origin, engine::Vec3& direction) const;
  // Where a rival dodges a rock standing at world x `rockX`; false when it does not dodge
  // (a rock off the lanes).
  bool DodgeTarget(float rockX, float& targetX);

 private:
  void MoneyRay(engine::Vec3 direction);
  void RockRay(engine::Vec3 direction, int yaw);
  // The yaw table for `angle`, once.
  void MakeSweepYaws();
  // Reads the turned object's base for this sweep and has sweepPoints_ made for it; false when
  // the two points do not hang from the turned object.
  bool ReadSweepBase(const RayThrower& thrower, engine::SceneObject::TurnBase& base) const;
  void MakeSweepPoints(const engine::SceneObject::TurnBase& base, const SweepPointsKey& key) const;
  void SweepRayFrom(const engine::SceneObject::TurnBase& base, int ray, engine::Vec3& origin,
                    engine::Vec3& direction) const;
  void SweepRayTurning(const RayThrower& thrower, int ray, engine::Vec3& origin,
                       engine::Vec3& direction) const;
  void FindSystems();
  void SlideTo(float x);
  // The outfit, vehicle and weapon lists the look switch works on.
  RideLook::Lists Looks() const;
};
