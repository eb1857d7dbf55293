/*
 * Fires the finale's single shot and plays the payout out on the canvas. Update counts time until
 * Shoot casts the ray; a miss writes a zero total, while a hit goes to Hit, which works out
 * TotalMoney, stops the aiming, leaves the mark and reports analytics. The display is then a chain
 * in which each finished tween starts the next step: Hit, PayoutDisplay, PayoutFly, PayoutBank.
 * The level-end panel does not depend on that chain, as Shoot schedules it separately.
 */
#include "game/objects/ThrowShoot.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/analytics/Analytics.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/FingerPitchYaw.h"
#include "engine/input/MultiFingerUpdate.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/AnalyticsInit.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/ProgressStore.h"
#include "game/racers/Gate.h"
#include "game/racers/Player.h"

int32_t ThrowShoot::TotalMoney = 0;

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// Gives null for an empty reference, so callers can pass an optional label's object without
// dereferencing nothing.
template <class T>
engine::SceneObject* ObjectOf(const engine::Ref<T>& component) {
  return component ? &component->GetObject() : nullptr;
}

}  // namespace

ThrowShoot::ThrowShoot() {
  SetTicking(engine::TickUpdate);
  // The name has to match the string Shoot passes to Invoke, since the timed call is made by name.
  RegisterOperation("InvokeSceneLoad", [this] { InvokeSceneLoad(); });
}

// "-12" gives -12 and "+7" gives 7, while an empty name, a lone sign or "2x" fails. The output is
// written only on success.
bool ThrowShoot::ZoneValue(const std::string& name, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < name.size() && (name[i] == '+' || name[i] == '-')) negative = name[i++] == '-';
  if (i == name.size()) return false;
  int64_t magnitude = 0;
  for (; i < name.size(); ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // One more than the largest positive value is let through here because -2147483648 needs it.
    // Stopping at once also keeps a long row of digits from overflowing the 64-bit sum.
    if (magnitude > kIntMax + 1) return false;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  // Turns away 2147483648 without a minus sign, which the check in the loop still allowed.
  if (signedValue > kIntMax || signedValue < kIntMin) return false;
  value = static_cast<int32_t>(signedValue);
  return true;
}

// A factor of 1.25 with 3 medals on zone 5 makes 15, then 18.75, and pays 18.
int32_t ThrowShoot::Payout(float incomeMultiplier, int32_t medals, int32_t value) {
  const int64_t k = static_cast<int64_t>(medals) * static_cast<int64_t>(value);
  const float total = incomeMultiplier * static_cast<float>(k);
  // Has to come before the range checks: comparisons with a NaN are false, so it would pass them
  // and reach a cast that is undefined for it.
  if (std::isnan(total)) return 0;
  // 2^31 is exact in single precision; every float below it truncates into the range.
  if (total >= 2147483648.0f) return static_cast<int32_t>(kIntMax);
  if (total <= -2147483648.0f) return static_cast<int32_t>(kIntMin);
  return static_cast<int32_t>(total);
}

void ThrowShoot::Start() {
  engine::Engine& e = GetEngine();
  if (engine::SceneObject* source = e.FindWithTag("source"))
    audiosource = source->GetComponent<engine::AudioSource>();
  if (auto* audio = e.GetSystem<engine::Audio>()) audioClip = audio->Load(kSoundPath);
  player = e.FindObjectOfType<Player>();
  canvasManager = e.FindObjectOfType<CanvasManager>();
}

void ThrowShoot::Update() {
  timeCounter += GetEngine().DeltaTime();
  // The time keeps counting after the shot; the flag is what stops a second one.
  if (timeCounter >= timer && isShoot) Shoot();
}

void ThrowShoot::Shoot() {
  // Scheduled before the ray is cast, so the panel follows a miss as well as a hit.
  Invoke("InvokeSceneLoad", kPanelDelay);
  isShoot = false;
  engine::SceneObject& self = GetObject();
  const std::optional<engine::RaycastHit> hit =
      GetEngine().Service<engine::Physics>().Raycast(self.Position(), self.Forward(), kRayLength);
  int32_t value = 0;
  // A collider whose object is not named by a whole number pays as a miss.
  if (!hit || !hit->object || !ZoneValue(hit->object->Name(), value)) {
    if (player) CanvasManager::SetText(player->ScoreText, "0");
    // The total is static and outlives this component, so an earlier payout would otherwise still
    // stand after a miss.
    TotalMoney = 0;
    return;
  }
  Hit(hit->point, value);
}

void ThrowShoot::Hit(engine::Vec3 point, int32_t value) {
  engine::Engine& e = GetEngine();
  // Without a runner the medals count as 0, and so the payout is 0 too.
  const int32_t medals = player ? player->MedalCounter : 0;
  const float stored = ProgressStore::ReadFloat(e.Prefs(), ProgressStore::kIncomeMultiplier);
  // A negative multiplier (only an edited store holds one) pays nothing: a payout never takes
  // money away.
  const float income = stored > 0.0f ? stored : 0.0f;
  TotalMoney = Payout(income, medals, value);
  if (player) CanvasManager::SetText(player->ScoreText, std::to_string(TotalMoney));
  if (audiosource) audiosource->PlayOneShot(audioClip, 1.0f);
  if (camera) {
    engine::SceneObject& scope = camera->GetObject();
    // Both finger components go off so that touches no longer turn the scope through them after
    // the hit.
    if (auto* multi = scope.GetComponent<engine::MultiFingerUpdate>()) multi->SetEnabled(false);
    if (auto* pitchYaw = scope.GetComponent<engine::FingerPitchYaw>()) pitchYaw->SetEnabled(false);
  }
  hitPoint = point;
  if (BulletImpact) {
    engine::SceneObject* mark = e.Instantiate(BulletImpact);
    mark->SetPosition(point + engine::Vec3{0, 0, kImpactOffsetZ});
    mark->SetRotation(engine::Quat::Identity());
  }
  if (auto* analytics = e.GetSystem<engine::Analytics>()) {
    // Widened to 64 bits before adding one, so the largest stored level cannot overflow.
    const int64_t next = static_cast<int64_t>(ProgressStore::ReadInt(e.Prefs(), ProgressStore::kLevel)) + 1;
    analytics->DesignEvent(AnalyticsInit::DesignEventId(next, AnalyticsInit::kMedalCountSuffix),
                           static_cast<float>(medals));
    analytics->DesignEvent(AnalyticsInit::DesignEventId(next, AnalyticsInit::kAimSuffix),
                           static_cast<float>(value));
    analytics->DesignEvent(AnalyticsInit::DesignEventId(next, AnalyticsInit::kUpgradeLvlSuffix),
                           static_cast<float>(Gate::SegmentCounter));
  }
  // From here on there is only display; TotalMoney is already set, so a scene without the canvas
  // keeps its payout.
  if (!canvasManager) return;
  CanvasManager& c = *canvasManager;
  CanvasManager::SetText(c.Target, std::to_string(value));
  CanvasManager::SetShown(c.x, true);
  CanvasManager::SetShown(c.Target, true);
  engine::Tweens& tweens = engine::Tweens::Of(e);
  if (c.xPos) tweens.Move(ObjectOf(c.x), c.xPos.Get(), kLabelMoveTime).SetOwner(this);
  CanvasManager::SetShown(c.ScopeBG, true);
  tweens.Scale(c.ScopeBG.Get(), 1.0f, kScopeGrowTime).SetOwner(this);
  if (c.ScopePos) {
    // The rest of the display hangs on the end of this move. The label's move, the growth of the
    // money panel and the icon's flight take one second each, so PayoutBank comes about 3 s after
    // the shot, ahead of the panel at 4 s.
    tweens.Move(ObjectOf(c.Target), c.ScopePos.Get(), kLabelMoveTime).SetOwner(this).OnComplete([this] {
      PayoutDisplay();
    });
  }
}

void ThrowShoot::PayoutDisplay() {
  if (!canvasManager) return;
  CanvasManager& c = *canvasManager;
  CanvasManager::SetShown(c.MoneyBG, true);
  CanvasManager::SetText(c.MoneyBGText, std::to_string(TotalMoney));
  engine::Tweens::Of(GetEngine())
      .Scale(c.MoneyBG.Get(), 1.0f, kDisplayStepTime)
      .SetOwner(this)
      .OnComplete([this] { PayoutFly(); });
}

void ThrowShoot::PayoutFly() {
  if (!canvasManager) return;
  CanvasManager& c = *canvasManager;
  if (c.MoneyBG) {
    // Only the image is switched off here; the object stays active through the flight until
    // PayoutBank hides it.
    if (auto* image = c.MoneyBG->GetComponent<engine::Image>()) image->SetEnabled(false);
  }
  CanvasManager::SetShown(c.MedalCounterObj, false);
  CanvasManager::SetShown(c.ScopeBG, false);
  CanvasManager::SetShown(c.x, false);
  CanvasManager::SetShown(c.Target, false);
  // PayoutBank is started by the end of the flight, so without a target the chain stops at this
  // step.
  if (!c.MoneyMoveTarget) return;
  engine::Tweens::Of(GetEngine())
      .Move(c.MoneyBGIcon.Get(), c.MoneyMoveTarget.Get(), kDisplayStepTime)
      .SetOwner(this)
      .OnComplete([this] { PayoutBank(); });
}

void ThrowShoot::PayoutBank() {
  if (!canvasManager) return;
  CanvasManager& c = *canvasManager;
  engine::Engine& e = GetEngine();
  // Shown only: the next button banks the payout into the store.
  const int32_t stored = ProgressStore::ReadInt(e.Prefs(), ProgressStore::kTotalMoney);
  // A stored 200 and a payout of 30 show 230, while the store still holds 200.
  CanvasManager::SetText(c.TotalMoneyText, std::to_string(ProgressStore::SaturatingAdd(TotalMoney, stored)));
  CanvasManager::SetShown(c.MoneyBG, false);
}

void ThrowShoot::InvokeSceneLoad() {
  if (canvasManager) CanvasManager::SetShown(canvasManager->LevelEndPanel, true);
}

void ThrowShoot::Describe(engine::FieldVisitor& v) const {
  v.Field("player", player);
  v.Field("canvasManager", canvasManager);
  v.Field("camera", camera);
  v.Field("BulletImpact", BulletImpact);
  v.Field("hitPoint", hitPoint);
  v.Field("timer", timer);
  v.Field("timeCounter", timeCounter);
  v.Field("isShoot", isShoot);
  v.Field("audiosource", audiosource);
  v.Field("audioClip", audioClip ? audioClip->path : std::string());
}

// Kept apart from Describe because the total belongs to the class and not to one component.
void ThrowShoot::DescribeStatics(engine::FieldVisitor& v) { v.Field("ThrowShoot.TotalMoney", TotalMoney); }
