/*
 * Compares the runner's cash and medal counts with those of the previous frame and plays the
 * effects for a rise. Start takes the counts as they stand, Update reacts and then stores the new
 * values, and Pop and LandOnStack drive the scale tweens.
 */
#include "game/presentation/PickupPop.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/flow/PlayerManager.h"
#include "game/presentation/Sparks.h"
#include "game/racers/Player.h"

namespace {
const engine::Color kMoneyFleck{0.30f, 0.92f, 0.40f, 1};
const engine::Color kMedalGlint{1.0f, 0.85f, 0.25f, 1};
// Height of one carried bundle over the one below.
constexpr float kStackStep = 0.07f;
// The landing bundle starts this much bigger than the ones on the stack.
constexpr float kGhostScale = 2.2f;
}  // namespace

void PickupPop::Start() {
  // Counts already held when the scene starts must not look like fresh pickups on the first
  // Update.
  lastCash_ = Player::CashCounter;
  if (player) lastMedals_ = player->MedalCounter;
}

void PickupPop::Pop(engine::SceneObject* element) const {
  if (!element) return;
  engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
  tweens.Kill(element);
  element->SetLocalScale({kPopScale, kPopScale, kPopScale});
  tweens.Scale(element, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack);
}

// Where the newest carried bundle sits on the runner: the bottom one, or a step higher for each
// bundle since.
void PickupPop::LandOnStack() const {
  engine::SceneObject* ghost = stackPop.Get();
  if (!ghost || !player || !player->PlayerCash) return;
  engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
  engine::Vec3 at = player->PlayerCash->LocalPosition();
  // Count 1 adds nothing and count 3 adds 0.14. The height is in local space, so the bundle meets
  // the stack only if both objects' parents line up.
  at.y += kStackStep * static_cast<float>(Player::CashCounter - 1);
  // A landing still under way would fight over the scale, and its completion could hide the bundle
  // in the middle of the new one.
  tweens.Kill(ghost);
  ghost->SetLocalPosition(at);
  ghost->SetLocalScale({kGhostScale, kGhostScale, kGhostScale});
  ghost->SetActive(true);
  engine::Ref<engine::SceneObject> self = ghost;
  tweens.Scale(ghost, 1.0f, kPopSeconds).SetEase(engine::Ease::InQuad).OnComplete([self] {
    if (self) self->SetActive(false);
  });
}

void PickupPop::Update() {
  const Player* p = player.Get();
  if (!p) return;
  // Only the rise matters, not its size: two bundles taken in one frame give one pop.
  if (Player::CashCounter > lastCash_) {
    ++moneyPops_;
    engine::Vec3 top = p->GetObject().Position() + engine::Vec3{0, 1.2f, -0.5f};
    if (p->PlayerCash) top = p->PlayerCash->Position();
    // The full count is used here, so the flecks leave one step above the newest bundle's base:
    // 0.21 up for three bundles.
    top.y += kStackStep * static_cast<float>(Player::CashCounter);
    if (sparks) sparks->Emit(top, kMoneyFleck, 6, 2.5f, {0, 0, PlayerManager::speed});
    Pop(cashBadge.Get());
    LandOnStack();
  }
  // Stored on a fall too: if the stack drops from 5 to 2, the next pickup, at 3, still registers.
  lastCash_ = Player::CashCounter;
  if (p->MedalCounter > lastMedals_) {
    ++medalSparkles_;
    if (sparks) {
      sparks->Emit(p->GetObject().Position() + engine::Vec3{0, 2.0f, 0.3f}, kMedalGlint, 12, 3.5f,
                   {0, 0, PlayerManager::speed});
    }
    Pop(medalIcon.Get());
  }
  lastMedals_ = p->MedalCounter;
}

void PickupPop::Describe(engine::FieldVisitor& v) const {
  v.Field("player", player);
  v.Field("sparks", sparks);
  v.Field("stackPop", stackPop);
  v.Field("cashBadge", cashBadge);
  v.Field("medalIcon", medalIcon);
  v.Field("moneyPops", moneyPops_);
  v.Field("medalSparkles", medalSparkles_);
}
