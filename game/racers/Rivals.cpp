/*
 * Runs a rival from two steps: the fixed step sets luck from the gap to the runner, and the frame
 * step moves the object, counts towards the next sweep and consumes the gate and finale flags. A
 * sweep gathers what can be hit, then tries a money ray and a rock ray at each yaw, and a winning
 * roll starts a sideways tween. MoneyRay and RockRay use the fan and systems that RayFire
 * prepares, so they must be called from within it. The yaw table and the point offsets are cached
 * and remade when their inputs change.
 */
#include "game/racers/Rivals.h"

#include <numeric>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/flow/ProgressStore.h"
#include "game/objects/Rock.h"
#include "game/racers/RayThrower.h"
#include "game/racers/RideLook.h"
#include "game/track/Lanes.h"
#include "game/track/ListExtensions.h"
#include "game/track/RoadManager.h"

namespace {
constexpr int32_t kWeaponEntry = 4;
constexpr int32_t kRollCount = 100;
constexpr int32_t kMiddleLaneRoll = 50;
constexpr float kRayDebugSeconds = 1.0f;
const engine::Color kRayColor{1, 0, 0, 1};
// The suffix is part of the comparison, so an object must carry exactly this name to count as
// money.
const char* const kMoneyBundle = "MoneyBundlePrefab(Clone)";
const char* const kObstacleTag = "Obstacle";
}  // namespace

Rivals::Rivals() : SegmentSort(RoadManager::MakeSegmentSort()) {
  SetTicking(engine::TickUpdate | engine::TickFixed);
  randomList.reserve(kRollCount);
}

void Rivals::Awake() {
  isGateEnter = false;
  rivalCashCounter = 0;
}

void Rivals::Start() {
  animator = GetComponent<engine::Animator>();
  engine::Engine& e = GetEngine();
  FindSystems();
  MakeSweepYaws();
  level = ProgressStore::ReadInt(e.Prefs(), ProgressStore::kLevel);
}

void Rivals::FixedUpdate() {
  if (!player) return;
  float behind = GetObject().Position().z - player->Position().z;
  // A rival at z 95 with the runner at z 100 gives -5, which already counts as trailing and lifts
  // luck from 50 to 80.
  luck = behind <= -kTrailDistance ? kLuckTrailing : kLuckBase;
}

void Rivals::Update() {
  if (isStart) {
    // The position is read afresh and only z changes, so the x reached by a running slide is kept.
    engine::Vec3 p = GetObject().Position();
    p.z += GetEngine().DeltaTime() * static_cast<float>(speed);
    GetObject().SetPosition(p);
  }
  rayCounter += 1;
  // With rayCooldown 10 the sweep runs on passes 10, 20, 30 and so on. The count does not depend
  // on isStart, so a rival still waiting for the start sweeps too.
  if (rayCounter == rayCooldown) {
    rayCounter = 0;
    RayFire();
  }
  if (isGateEnter) {
    isGateEnter = false;
    EnterGate();
  }
  if (isEnterLevelEnd) {
    isEnterLevelEnd = false;
    LevelEndGate();
  }
}

void Rivals::FindSystems() {
  physics_ = &GetEngine().Service<engine::Physics>();
  tweens_ = &engine::Tweens::Of(GetEngine());
}

void Rivals::MakeSweepYaws() {
  // sweepAngle_ starts at 0, so the first call with angle 10 builds the table and later calls
  // return here until the angle changes.
  if (sweepAngle_ == angle) return;
  sweepAngle_ = angle;
  sweepYaws_.clear();
  // Angle 10 gives -90, -80 and so on up to 90, which is 19 yaws, as 100 is excluded. The test for
  // a positive angle keeps a zero step from looping forever and leaves the table empty instead.
  for (int a = kFirstYaw; angle > 0 && a < kYawEnd; a += angle) {
    sweepYaws_.push_back({a, engine::Quat::Euler(0, static_cast<float>(a), 0)});
  }
  sweepPoints_.resize(sweepYaws_.size());
  // Offsets match yaws by index, so a new table makes the old offsets stale even if the base
  // stayed the same.
  sweepPointsMade_ = false;
}

bool Rivals::ReadSweepBase(const RayThrower& thrower, engine::SceneObject::TurnBase& base) const {
  const engine::SceneObject& turned = thrower.GetObject();
  const engine::SceneObject& o = *thrower.Origin();
  const engine::SceneObject& s = *thrower.Satellite();
  // The short cut needs direct children: for a point further down, LocalPosition leaves out the
  // transforms of the objects in between.
  if (o.Parent() != &turned || s.Parent() != &turned) return false;
  base = turned.TurningBase();
  // The base's world position is not in the key. The offsets are relative to it, so a rival that
  // only moves forward reuses them.
  const SweepPointsKey key{base.parented ? 1.0f : 0.0f, base.parentRotation, base.scale, o.LocalPosition(),
                           s.LocalPosition()};
  // Padding bytes would make equal keys compare as different. One float, four for the rotation and
  // three vectors of three add up to 14.
  static_assert(sizeof(SweepPointsKey) == 14 * sizeof(float));
  if (!sweepPointsMade_ || !engine::SameBits(key, sweepPointsKey_)) MakeSweepPoints(base, key);
  return true;
}

void Rivals::MakeSweepPoints(const engine::SceneObject::TurnBase& base, const SweepPointsKey& key) const {
  // The two points' offsets as SceneObject::PointIn adds them to the turned placement's position.
  for (size_t i = 0; i < sweepYaws_.size(); ++i) {
    const engine::SceneObject::WorldPlacement w = engine::SceneObject::TurnedIn(base, sweepYaws_[i].rotation);
    sweepPoints_[i] = {w.rotation * engine::Vec3::Scale(w.scale, key.originLocal),
                       w.rotation * engine::Vec3::Scale(w.scale, key.satelliteLocal)};
  }
  sweepPointsKey_ = key;
  sweepPointsMade_ = true;
}

void Rivals::SweepRayFrom(const engine::SceneObject::TurnBase& base, int ray, engine::Vec3& origin,
                          engine::Vec3& direction) const {
  const SweepPoints& p = sweepPoints_[static_cast<size_t>(ray)];
  origin = base.position + p.origin;
  // Both points become world positions before the subtraction. Subtracting the bare offsets could
  // round differently and break the exact match with the turning path.
  direction = (base.position + p.satellite) - origin;
}

// Points further down than the turned object's children: turn it and read them back, then turn
// it back.
void Rivals::SweepRayTurning(const RayThrower& thrower, int ray, engine::Vec3& origin,
                             engine::Vec3& direction) const {
  engine::SceneObject& object = thrower.GetObject();
  // The turn below is set in world space, but the saved value is local, so restoring it gives back
  // the same rotation relative to the parent.
  const engine::Quat was = object.LocalRotation();
  object.SetRotation(sweepYaws_[static_cast<size_t>(ray)].rotation);
  origin = thrower.Origin()->Position();
  direction = thrower.Satellite()->Position() - origin;
  object.SetLocalRotation(was);
}

// The ray index must be from 0 to SweepRayCount() - 1. The yaw table is not built here, so Start
// or RayFire must have run first.
bool Rivals::SweepRay(int ray, engine::Vec3& origin, engine::Vec3& direction) const {
  RayThrower* thrower = rayThrower.Get();
  if (!thrower || !thrower->Origin() || !thrower->Satellite()) return false;
  engine::SceneObject::TurnBase base;
  if (ReadSweepBase(*thrower, base)) {
    // The two points hang from the turned object: their placements follow from its own.
    SweepRayFrom(base, ray, origin, direction);
  } else {
    SweepRayTurning(*thrower, ray, origin, direction);
  }
  return true;
}

void Rivals::RayFire() {
  RayThrower* thrower = rayThrower.Get();
  if (!thrower || !thrower->Origin() || !thrower->Satellite() || angle <= 0) return;
  if (!physics_) FindSystems();  // a sweep asked for before the start step
  MakeSweepYaws();
  // Nothing a ray does moves the thrower or what is above it before the sweep ends: one read
  // of its base serves every ray.
  engine::SceneObject::TurnBase base;
  const bool hanging = ReadSweepBase(*thrower, base);
  engine::Vec3 origin, direction;
  for (int ray = 0; ray < SweepRayCount(); ++ray) {
    if (hanging) {
      SweepRayFrom(base, ray, origin, direction);
    } else {
      SweepRayTurning(*thrower, ray, origin, direction);
    }
    // What the rays can hit is gathered once for their shared origin.
    if (ray == 0 || !(origin == fan_.Origin())) {
      // The larger distance, 10 against 6 by default, lets one gathering serve both casts.
      physics_->Gather(fan_, origin, std::max(distanceMoney, distanceRock));
    }
    GetEngine().DrawRay(origin, direction, kRayColor, kRayDebugSeconds);
    MoneyRay(direction);
    RockRay(direction, SweepYaw(ray));
  }
  // The sweep leaves the object turned to its last yaw.
  thrower->GetObject().SetRotation(sweepYaws_.back().rotation);
}

void Rivals::MoneyRay(engine::Vec3 direction) {
  std::optional<engine::RaycastHit> hit = physics_->Cast(fan_, direction, distanceMoney);
  if (!hit || !hit->object || hit->object->Name() != kMoneyBundle) return;
  // Rolls run from 1 to 100, so luck 50 accepts 1 to 50. A lost roll leaves the bundle as it is,
  // and a later ray that hits it rolls again.
  if (LuckRoll() > luck) return;
  SlideTo(hit->object->Position().x);
  // The claimed bundle's ray box goes, so neither rival's rays find it again; its pickup
  // trigger stays.
  if (auto* box = hit->object->GetComponent<engine::BoxCollider>()) GetEngine().Destroy(box);
}

// By default 7 of the 19 rays get past the yaw limit, those from -30 to 30 in steps of 10.
void Rivals::RockRay(engine::Vec3 direction, int yaw) {
  // A rock ray beyond the yaw limit decides nothing, and a cast changes nothing: it is not cast.
  if (yaw < -kRockYawLimit || yaw > kRockYawLimit) return;
  std::optional<engine::RaycastHit> hit = physics_->Cast(fan_, direction, distanceRock);
  if (!hit || !hit->object) return;
  if (!hit->object->CompareTag(kObstacleTag)) return;
  Rock* rock = hit->object->GetComponent<Rock>();
  if (!rock || rock->isDirty) return;
  // Marked before the roll, so a lost roll also uses up the rock: while the mark stays, no further
  // rock ray decides on it.
  rock->isDirty = true;
  if (LuckRoll() > luck) return;
  float target = 0;
  if (DodgeTarget(hit->object->Position().x, target)) SlideTo(target);
}

int32_t Rivals::LuckRoll() {
  // The same fresh list each time, written over the old one's room.
  randomList.resize(kRollCount);
  // Refilling in order keeps a roll from depending on the previous shuffle.
  std::iota(randomList.begin(), randomList.end(), 1);
  ListExtensions::Shuffle(randomList);
  return randomList.front();
}

bool Rivals::DodgeTarget(float rockX, float& targetX) {
  // A rock exactly in the middle takes a second roll to pick a range: 1 to 50 aims between 2 and
  // 5, 51 to 100 between -4 and 2.5. A rock at 0.1 is not equal to zero and falls to the side
  // cases below.
  if (rockX == 0.0f) {
    targetX = LuckRoll() <= kMiddleLaneRoll ? engine::Random::Range(2.0f, 5.0f)
                                            : engine::Random::Range(-4.0f, 2.5f);
    return true;
  }
  if (rockX >= Lanes::kLeft && rockX < 0.0f) {
    targetX = static_cast<float>(engine::Random::Range(-2, 4));
    return true;
  }
  if (rockX > 0.0f && rockX <= Lanes::kRight) {
    targetX = engine::Random::Range(-4.0f, 2.5f);
    return true;
  }
  // targetX is left unwritten here, so a caller must check the result before using it.
  return false;
}

// The tween works on x over moveTime while Update goes on adding to z, so a dodge does not slow
// the rival.
void Rivals::SlideTo(float x) { tweens_->MoveX(&GetObject(), x, moveTime).SetEase(engine::Ease::Linear); }

RideLook::Lists Rivals::Looks() const {
  return {RivalsCosmeticsList, BikingLevelList, GlidingLevelList, SurfingLevelList,
          BoardingLevelList,   RifleLevelList,  ArcheryLevelList};
}

void Rivals::EnterGate() {
  RideLook::SwitchRide(Looks(), animator.Get(), RideLook::PlanEntry(SegmentSort, level, enterGate),
                       segmentLevel);
}

void Rivals::LevelEndGate() {
  RideLook::ShowWeapon(Looks(), RideLook::PlanEntry(SegmentSort, level, kWeaponEntry), segmentLevel);
}

// A new game-state field needs its own entry here to reach the visitor; the cached sweep data is
// left out because it can be worked out again.
void Rivals::Describe(engine::FieldVisitor& v) const {
  v.Field("rayCooldown", rayCooldown);
  v.Field("rayCounter", rayCounter);
  v.Field("RivalsCosmeticsList", RivalsCosmeticsList);
  v.Field("BikingLevelList", BikingLevelList);
  v.Field("GlidingLevelList", GlidingLevelList);
  v.Field("SurfingLevelList", SurfingLevelList);
  v.Field("BoardingLevelList", BoardingLevelList);
  v.Field("RifleLevelList", RifleLevelList);
  v.Field("ArcheryLevelList", ArcheryLevelList);
  v.Field("rayThrower", rayThrower);
  v.Field("player", player);
  v.Field("enterGate", enterGate);
  v.Field("segmentLevel", segmentLevel);
  v.Field("speed", speed);
  v.Field("angle", angle);
  v.Field("distanceMoney", distanceMoney);
  v.Field("distanceRock", distanceRock);
  v.Field("luck", luck);
  v.Field("moveTime", moveTime);
  v.Field("rivalCashCounter", rivalCashCounter);
  v.Field("MedalCounter", MedalCounter);
  v.Field("rivalMoney", rivalMoney);
  v.Field("isGateEnter", isGateEnter);
  v.Field("isStart", isStart);
  v.Field("isEnterLevelEnd", isEnterLevelEnd);
  v.Field("animator", animator);
  v.Field("rivalMoneyList", rivalMoneyList);
  v.Field("randomList", randomList);
  v.Field("SegmentSort", SegmentSort);
  v.Field("level", level);
}
