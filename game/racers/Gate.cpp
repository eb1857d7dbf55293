/*
 * Turns the money a racer carries into its tier and speed when it enters the trigger.
 * OnTriggerEnter sorts racers by object name and ignores everything else. Both paths read the
 * count, derive the tier, store the results and only then clear the count and destroy the money
 * objects. The runner's count, speed and points are statics shared across the game, while a
 * rival's live on its own component.
 */
#include "game/racers/Gate.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/DragToMove.h"
#include "engine/physics/Collider.h"
#include "game/flow/PlayerManager.h"
#include "game/racers/Player.h"
#include "game/racers/RacerNames.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/track/RoadManager.h"

int32_t Gate::SegmentCounter = 0;

namespace {

// Destroys every carried money object in index order; the caller renews the list.
void DestroyAll(engine::Engine& engine, const std::vector<engine::Ref<engine::SceneObject>>& list) {
  for (const auto& money : list) {
    // Entries whose object is already gone are skipped. The list itself keeps its stale references
    // until the caller replaces it.
    if (engine::SceneObject* o = money.Get()) engine.Destroy(o);
  }
}

}  // namespace

int32_t Gate::PlayerSpeedOf(int32_t tier) const {
  return Tiers::SpeedOf(tier, playerSpeedMin, playerSpeedMid, playerSpeedMax);
}

int32_t Gate::RivalSpeedOf(int32_t tier) const {
  return Tiers::SpeedOf(tier, rivalsSpeedMin, rivalsSpeedMid, rivalsSpeedMax);
}

void Gate::Start() {
  SegmentCounter = 0;
  engine::Engine& e = GetEngine();
  rivalsManager = e.FindObjectOfType<RivalsManager>();
  roadManager = e.FindObjectOfType<RoadManager>();
  player = e.FindObjectOfType<Player>();
}

void Gate::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& racer = other.GetObject();
  if (RacerNames::IsPlayer(racer.Name())) {
    PlayerEnter(racer);
  } else if (RacerNames::IsRival(racer.Name())) {
    RivalEnter(racer);
  }
}

void Gate::PlayerEnter(engine::SceneObject& racer) {
  engine::Engine& e = GetEngine();
  const std::string& own = GetObject().Name();
  if ((own == kArcheryGate || own == kRifleGate) && objs) objs->SetActive(false);
  // GuidingTrigger switches this component off ahead of the gate, so without this line the runner
  // could no longer steer.
  if (auto* drag = racer.GetComponent<engine::DragToMove>()) drag->SetEnabled(true);
  if (engine::SceneObject* clip = e.FindWithTag("RunClip")) clip->SetActive(false);
  if (auto* haptics = e.GetSystem<engine::Haptics>()) haptics->Pulse(engine::HapticType::MediumImpact);

  Player* runner = player ? player.Get() : racer.GetComponent<Player>();
  if (runner) {
    runner->enterGate += 1;
    runner->isEnterGate = true;
  }
  // Must come before CashCounter is cleared below, or every passage would earn the tier of an
  // empty stack.
  int32_t tier = TierOf(Player::CashCounter);
  PlayerManager::speed = static_cast<float>(PlayerSpeedOf(tier));
  Player::CashCounter = 0;
  if (runner) runner->segmentLevel = tier;
  // The + 1 lets even the lowest tier score: passing gates at tiers 0 and 2 adds 1 + 3 = 4.
  SegmentCounter += tier + 1;

  if (RoadManager* roads = roadManager.Get()) {
    DestroyAll(e, roads->moneyList);
    roads->moneyList = {};
  }
  e.Log("segmentlevel : " + std::to_string(runner ? runner->segmentLevel : tier));
}

void Gate::RivalEnter(engine::SceneObject& racer) {
  Rivals* entering = racer.GetComponent<Rivals>();
  Rivals* rival = rivalsManager ? rivalsManager->ByName(racer.Name()) : nullptr;
  // The manager's entry for this name is preferred, and the component on the entering object
  // stands in when there is none. Tier, count and flags go to that choice, while speed and money
  // list belong to the entering component.
  if (!rival) rival = entering;
  if (!rival) return;
  rival->isGateEnter = true;
  rival->enterGate += 1;
  int32_t tier = TierOf(rival->rivalCashCounter);
  rival->segmentLevel = tier;
  if (entering) entering->speed = RivalSpeedOf(tier);
  rival->rivalCashCounter = 0;
  if (entering) {
    DestroyAll(GetEngine(), entering->rivalMoneyList);
    entering->rivalMoneyList = {};
  }
}

void Gate::Describe(engine::FieldVisitor& v) const {
  v.Field("roadManager", roadManager);
  v.Field("rivalsManager", rivalsManager);
  v.Field("player", player);
  v.Field("rivalsSpeedMin", rivalsSpeedMin);
  v.Field("rivalsSpeedMid", rivalsSpeedMid);
  v.Field("rivalsSpeedMax", rivalsSpeedMax);
  v.Field("playerSpeedMin", playerSpeedMin);
  v.Field("playerSpeedMid", playerSpeedMid);
  v.Field("playerSpeedMax", playerSpeedMax);
  v.Field("objs", objs);
}

void Gate::DescribeStatics(engine::FieldVisitor& v) { v.Field("Gate.SegmentCounter", SegmentCounter); }
