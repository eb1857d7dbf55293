/*
 * Turns flags raised from outside into look changes. Start caches the animator and the stored
 * level, and Update consumes each raised flag once, handing a plan entry and the current tier to
 * RideLook. Whoever raises isEnterGate must have enterGate and segmentLevel in place before the
 * next Update, because EnterGate reads them then.
 */
#include "game/racers/Player.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/flow/ProgressStore.h"
#include "game/racers/RideLook.h"
#include "game/track/RoadManager.h"

int32_t Player::CashCounter = 0;

namespace {
// Position of the finale weapon in a level's plan row.
constexpr int32_t kWeaponEntry = 4;
}

Player::Player() : SegmentSort(RoadManager::MakeSegmentSort()) { SetTicking(engine::TickUpdate); }

void Player::Start() {
  isEnterGate = false;
  enterGate = -1;
  // A static outlives this object, so without the reset a new scene would begin with the previous
  // count.
  CashCounter = 0;
  animator = GetComponent<engine::Animator>();
  engine::Engine& e = GetEngine();
  level = ProgressStore::ReadInt(e.Prefs(), ProgressStore::kLevel);
}

void Player::Update() {
  if (isEnterGate) {
    isEnterGate = false;
    EnterGate();
  }
  // Handled after the gate, so with both flags set in one frame the ride look changes first.
  if (isEnterLevelEnd) {
    isEnterLevelEnd = false;
    LevelEndGate();
  }
}

RideLook::Lists Player::Looks() const {
  return {SkinSelect,        BikingLevelList, GlidingLevelList, SurfingLevelList,
          BoardingLevelList, RifleLevelList,  ArcheryLevelList};
}

void Player::EnterGate() {
  isEnterGate = false;
  RideLook::SwitchRide(Looks(), animator.Get(), RideLook::PlanEntry(SegmentSort, level, enterGate),
                       segmentLevel);
}

void Player::LevelEndGate() {
  // Takes the fixed weapon entry, so the choice does not depend on the last enterGate.
  RideLook::ShowWeapon(Looks(), RideLook::PlanEntry(SegmentSort, level, kWeaponEntry), segmentLevel);
}

void Player::Describe(engine::FieldVisitor& v) const {
  v.Field("PlayerCash", PlayerCash);
  v.Field("ScoreText", ScoreText);
  v.Field("isEnterGate", isEnterGate);
  v.Field("isEnterLevelEnd", isEnterLevelEnd);
  v.Field("SkinSelect", SkinSelect);
  v.Field("BikingLevelList", BikingLevelList);
  v.Field("GlidingLevelList", GlidingLevelList);
  v.Field("SurfingLevelList", SurfingLevelList);
  v.Field("BoardingLevelList", BoardingLevelList);
  v.Field("RifleLevelList", RifleLevelList);
  v.Field("ArcheryLevelList", ArcheryLevelList);
  v.Field("animator", animator);
  v.Field("enterGate", enterGate);
  v.Field("segmentLevel", segmentLevel);
  v.Field("MedalCounter", MedalCounter);
  v.Field("level", level);
  v.Field("SegmentSort", SegmentSort);
}

void Player::DescribeStatics(engine::FieldVisitor& v) { v.Field("Player.CashCounter", CashCounter); }
