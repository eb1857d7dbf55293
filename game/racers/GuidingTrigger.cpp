/*
 * Prepares a racer for the gate ahead by working out its tier early, with the same Gate::TierOf
 * rule the gate uses. Both kinds of racer end in SlideTo, which tweens only x, so forward motion
 * is left alone. The carried count is read but not cleared, because the gate still needs it on
 * entry.
 */
#include "game/racers/GuidingTrigger.h"

#include "engine/core/Engine.h"
#include "engine/input/DragToMove.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/racers/Gate.h"
#include "game/racers/Player.h"
#include "game/racers/RacerNames.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/track/RoadManager.h"

void GuidingTrigger::Start() {
  engine::Engine& e = GetEngine();
  rivalsManager = e.FindObjectOfType<RivalsManager>();
  roadManager = e.FindObjectOfType<RoadManager>();
}

void GuidingTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& racer = other.GetObject();
  const std::string& name = racer.Name();
  if (RacerNames::IsPlayer(name)) {
    PlayerEnter(racer);
    return;
  }
  if (!RacerNames::IsRival(name)) return;
  Rivals* rival = rivalsManager ? rivalsManager->ByName(name) : nullptr;
  if (!rival) rival = racer.GetComponent<Rivals>();
  if (!rival) return;
  int32_t tier = Gate::TierOf(rival->rivalCashCounter);
  (name == RacerNames::kFirstRival ? rival1Segment : rival2Segment) = tier;
  SlideTo(racer, tier);
}

void GuidingTrigger::PlayerEnter(engine::SceneObject& racer) {
  playerSegment = Gate::TierOf(Player::CashCounter);
  // The cast to size_t turns a negative tier into a huge number, so one comparison guards both
  // ends of the list.
  engine::SceneObject* marker =
      static_cast<size_t>(playerSegment) < LevelObjList.size() ? LevelObjList[playerSegment].Get() : nullptr;
  if (marker && roadManager) {
    engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
    std::vector<engine::Ref<engine::SceneObject>>& moneyList = roadManager->moneyList;
    // Starts at 1, so the first entry of the list is neither thrown nor reparented.
    for (size_t i = 1; i < moneyList.size(); ++i) {
      engine::SceneObject* money = moneyList[i].Get();
      if (!money) continue;
      engine::Ref<engine::SceneObject> landed = money;
      tweens.Jump(money, marker->Position(), kJumpArc, 1, kJumpTime)
          .SetDelay(static_cast<float>(i) * kJumpStagger)
          .OnComplete([landed] {
            if (landed) landed->SetActive(false);
          });
      // From here on the money no longer rides with the runner.
      money->SetParent(marker, true);
    }
  }
  // Steering goes off before the slide starts, so dragging cannot pull against the tween.
  if (auto* drag = racer.GetComponent<engine::DragToMove>()) drag->SetEnabled(false);
  SlideTo(racer, playerSegment);
}

void GuidingTrigger::SlideTo(engine::SceneObject& racer, int32_t tier) {
  // With no marker for the tier the racer simply keeps its x.
  if (static_cast<size_t>(tier) >= LevelObjList.size() || !LevelObjList[tier]) return;
  engine::Tweens::Of(GetEngine())
      .MoveX(&racer, LevelObjList[tier]->Position().x, kSlideTime)
      .SetEase(engine::Ease::Linear);
}

void GuidingTrigger::Describe(engine::FieldVisitor& v) const {
  v.Field("LevelObjList", LevelObjList);
  v.Field("rivalsManager", rivalsManager);
  v.Field("roadManager", roadManager);
  v.Field("playerSegment", playerSegment);
  v.Field("rival1Segment", rival1Segment);
  v.Field("rival2Segment", rival2Segment);
}
