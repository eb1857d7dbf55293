/*
 * Works out the runner's finishing place, remembers the zone the shot hit, and writes both to the
 * level-end panel once. Each Update first runs WatchPlace, then latches the zone while the canvas
 * manager's target text is active, and calls Fill the first time the panel is seen active. The
 * place depends on positions kept from the previous frame, so WatchPlace has to run every frame of
 * the race.
 */
#include "game/presentation/ResultPanel.h"

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/flow/ProgressStore.h"
#include "game/objects/ThrowShoot.h"
#include "game/presentation/FeedbackSounds.h"
#include "game/presentation/UiBurst.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"

namespace {
const std::vector<engine::Color> kConfetti{{0.95f, 0.25f, 0.30f, 1},
                                           {1.0f, 0.80f, 0.12f, 1},
                                           {0.22f, 0.80f, 0.38f, 1},
                                           {0.25f, 0.50f, 0.98f, 1},
                                           {0.75f, 0.35f, 0.90f, 1}};
const engine::Color kFirstColor{0.55f, 0.33f, 0.0f, 1};
const engine::Color kOtherColor{0.07f, 0.10f, 0.22f, 1};
// Where the confetti springs from: the top of the panel's card.
const engine::Vec2 kConfettiFrom{540, 1300};
}  // namespace

void ResultPanel::Start() {
  if (engine::SceneObject* s = GetEngine().FindWithTag("source"))
    audiosource_ = s->GetComponent<engine::AudioSource>();
  if (auto* audio = GetEngine().GetSystem<engine::Audio>()) cheer_ = audio->Load(FeedbackSounds::kCheer);
}

std::string ResultPanel::PlaceLine(int place) {
  switch (place) {
    case 1:
      return "1ST PLACE!";
    case 2:
      return "2ND PLACE";
    case 3:
      return "3RD PLACE";
    default:
      return "";
  }
}

std::string ResultPanel::PayoutLine(int32_t medals, const std::string& zone, float income, int32_t payout,
                                    bool hit) {
  // A miss ignores the other arguments, so callers may pass an empty zone.
  if (!hit) return "MISSED \xC2\xB7 +0";
  const std::string times = " \xC3\x97 ";
  return std::to_string(medals) + times + zone + times + CanvasManager::FormatOneDecimal(income) + " = " +
         std::to_string(payout);
}

// The finish stops racers in the order they arrive: the rivals already stopped, or stopping in
// the runner's frame from ahead of it, came first.
void ResultPanel::WatchPlace() {
  const Player* p = player.Get();
  const PlayerManager* pm = playerManager.Get();
  const RivalsManager* rm = rivalsManager.Get();
  if (!p || !pm) return;
  const Rivals* racers[2] = {rm ? rm->firstRivals.Get() : nullptr, rm ? rm->secondRivals.Get() : nullptr};
  // Speed is also zero before the race, so isStart tells a finished run from one not begun. A
  // place other than 0 is final and is not worked out again.
  if (place_ == 0 && pm->isStart && PlayerManager::speed == 0.0f) {
    int ahead = 0;
    for (size_t i = 0; i < 2; ++i) {
      const Rivals* r = racers[i];
      if (!r) continue;
      const bool stoppedNow = r->isStart && r->speed == 0;
      // Compares the positions before this frame's stop. If both stop now, a rival last seen at z
      // 99.5 beats a runner last seen at 99.2 and the runner comes second; on equal positions the
      // runner wins.
      if (rivals_[i].arrived || (stoppedNow && rivals_[i].lastZ > runnerLastZ_)) ++ahead;
    }
    place_ = 1 + ahead;
  }
  // This must follow the place check. Updating first would mark a rival stopping in this same
  // frame as arrived, and it would count as ahead even from behind the runner.
  for (size_t i = 0; i < 2; ++i) {
    const Rivals* r = racers[i];
    if (!r) continue;
    if (r->isStart && r->speed == 0) rivals_[i].arrived = true;
    rivals_[i].lastZ = r->GetObject().Position().z;
  }
  runnerLastZ_ = p->GetObject().Position().z;
}

void ResultPanel::Fill() {
  // Set before anything else so that the confetti and the cheer play once, however long the panel
  // stays up.
  filled_ = true;
  if (placeText) {
    placeText->text = PlaceLine(place_);
    placeText->color = place_ == 1 ? kFirstColor : kOtherColor;
  }
  if (payoutText) {
    const float income = ProgressStore::ReadFloat(GetEngine().Prefs(), ProgressStore::kIncomeMultiplier);
    // The payout is shown as ThrowShoot holds it, not multiplied out here. The other numbers only
    // explain it, and without a player the medals read 0.
    payoutText->text =
        PayoutLine(player ? player->MedalCounter : 0, zone_, income, ThrowShoot::TotalMoney, zoneHit_);
  }
  if (payoutCaption) payoutCaption->SetActive(zoneHit_);
  if (place_ == 1) {
    if (confetti) confetti->Emit(kConfettiFrom, 40, 1500.0f, kConfetti);
    if (audiosource_ && cheer_) audiosource_->PlayOneShot(cheer_, 0.8f);
  }
}

void ResultPanel::Update() {
  // Runs ahead of the canvas check, so the place is still tracked without a canvas manager and is
  // up to date when Fill reads it.
  WatchPlace();
  const CanvasManager* c = canvasManager.Get();
  if (!c) return;
  // The hit is latched because the target text may be hidden again before the panel opens. While
  // it is active, the latest text replaces the earlier one.
  if (c->Target && c->Target->GetObject().ActiveSelf()) {
    zoneHit_ = true;
    zone_ = c->Target->text;
  }
  if (!filled_ && c->LevelEndPanel && c->LevelEndPanel->ActiveSelf()) Fill();
}

void ResultPanel::Describe(engine::FieldVisitor& v) const {
  v.Field("canvasManager", canvasManager);
  v.Field("player", player);
  v.Field("playerManager", playerManager);
  v.Field("rivalsManager", rivalsManager);
  v.Field("placeText", placeText);
  v.Field("payoutText", payoutText);
  v.Field("payoutCaption", payoutCaption);
  v.Field("confetti", confetti);
  v.Field("place", place_);
  v.Field("zoneHit", zoneHit_);
  v.Field("zone", zone_);
  v.Field("filled", filled_);
}
