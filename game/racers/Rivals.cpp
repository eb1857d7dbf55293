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
const char* const kMoneyBundle = "MoneyBundlePrefab(Clone)";
const char* const kObstacleTag = "Obstacle";
}  // namespace

Rivals::Rivals() : SegmentSort(RoadManager::MakeSegmentSort()) {
  SetTicking(engine::TickUpdate | engine::TickFixed);
}

void Rivals::Awake() {
  isGateEnter = false;
  rivalCashCounter = 0;
}

void Rivals::Start() {
  animator = GetComponent<engine::Animator>();
  engine::Engine& e = GetEngine();
  level = e.HasPrefs() ? ProgressStore::ReadInt(e.Prefs(), ProgressStore::kLevel) : 0;
}

void Rivals::FixedUpdate() {
  if (!player) return;
  float behind = GetObject().Position().z - player->Position().z;
  luck = behind <= -kTrailDistance ? kLuckTrailing : kLuckBase;
}

void Rivals::Update() {
  if (isStart) {
    engine::Vec3 p = GetObject().Position();
    p.z += GetEngine().DeltaTime() * static_cast<float>(speed);
    GetObject().SetPosition(p);
  }
  rayCounter += 1;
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

void Rivals::RayFire() {
  RayThrower* thrower = rayThrower.Get();
  if (!thrower || !thrower->Origin() || !thrower->Satellite() || angle <= 0) return;
  engine::SceneObject& turned = thrower->GetObject();
  for (int a = kFirstYaw; a < kYawEnd; a += angle) {
    turned.SetRotation(engine::Quat::Euler(0, static_cast<float>(a), 0));
    engine::Vec3 origin = thrower->Origin()->Position();
    engine::Vec3 direction = thrower->Satellite()->Position() - origin;
    GetEngine().DrawRay(origin, direction, kRayColor, kRayDebugSeconds);
    MoneyRay(origin, direction);
    RockRay(origin, direction, a);
  }
}

void Rivals::MoneyRay(engine::Vec3 origin, engine::Vec3 direction) {
  auto* physics = GetEngine().GetSystem<engine::Physics>();
  if (!physics) return;
  std::optional<engine::RaycastHit> hit = physics->Raycast(origin, direction, distanceMoney);
  if (!hit || !hit->object || hit->object->Name() != kMoneyBundle) return;
  if (LuckRoll() > luck) return;
  SlideTo(hit->object->Position().x);
  // The claimed bundle's ray box goes, so neither rival's rays find it again; its pickup
  // trigger stays.
  if (auto* box = hit->object->GetComponent<engine::BoxCollider>()) GetEngine().Destroy(box);
}

void Rivals::RockRay(engine::Vec3 origin, engine::Vec3 direction, int yaw) {
  auto* physics = GetEngine().GetSystem<engine::Physics>();
  if (!physics) return;
  std::optional<engine::RaycastHit> hit = physics->Raycast(origin, direction, distanceRock);
  if (!hit || !hit->object) return;
  if (yaw < -kRockYawLimit || yaw > kRockYawLimit) return;
  if (!hit->object->CompareTag(kObstacleTag)) return;
  Rock* rock = hit->object->GetComponent<Rock>();
  if (!rock || rock->isDirty) return;
  rock->isDirty = true;
  if (LuckRoll() > luck) return;
  float target = 0;
  if (DodgeTarget(hit->object->Position().x, target)) SlideTo(target);
}

int32_t Rivals::LuckRoll() {
  randomList = std::vector<int32_t>(kRollCount);
  std::iota(randomList.begin(), randomList.end(), 1);
  ListExtensions::Shuffle(randomList);
  return randomList.front();
}

bool Rivals::DodgeTarget(float rockX, float& targetX) {
  if (rockX == 0.0f) {
    targetX = LuckRoll() <= kMiddleLaneRoll ? engine::Random::Range(2.0f, 5.0f) : engine::Random::Range(-4.0f, 2.5f);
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
  return false;
}

void Rivals::SlideTo(float x) {
  if (auto* tweens = GetEngine().GetSystem<engine::Tweens>()) {
    tweens->MoveX(&GetObject(), x, moveTime).SetEase(engine::Ease::Linear);
  }
}

RideLook::Lists Rivals::Looks() const {
  return {RivalsCosmeticsList, BikingLevelList, GlidingLevelList, SurfingLevelList, BoardingLevelList, RifleLevelList, ArcheryLevelList};
}

void Rivals::EnterGate() {
  RideLook::SwitchRide(Looks(), animator.Get(), RideLook::PlanEntry(SegmentSort, level, enterGate), segmentLevel);
}

void Rivals::LevelEndGate() {
  RideLook::ShowWeapon(Looks(), RideLook::PlanEntry(SegmentSort, level, kWeaponEntry), segmentLevel);
}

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
