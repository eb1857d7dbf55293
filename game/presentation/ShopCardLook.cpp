/*
 * Each frame compares two on-screen texts, price and balance, and keeps the answer in affordable_,
 * which drives both the card's look and the response to a tap. Start stores the resting position,
 * loads the sounds and hooks the button. A tap then goes to Deny or Bought, which only play
 * effects and count; no money changes hands here. The timed effects run as tweens keyed by the
 * object they move, so a repeated tap can cancel the earlier run first.
 */
#include "game/presentation/ShopCardLook.h"

#include <cmath>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/presentation/FeedbackSounds.h"
#include "game/presentation/UiBurst.h"

namespace {
constexpr float kShakeSize = 16.0f;
const std::vector<engine::Color> kSparkle{{1.0f, 0.86f, 0.25f, 1}, {1, 1, 1, 1}, {0.45f, 0.95f, 0.55f, 1}};
}  // namespace

void ShopCardLook::Start() {
  // The shake returns the card to this position, so it is read once, before a shake can have moved
  // it.
  home_ = GetObject().Position();
  if (engine::SceneObject* s = GetEngine().FindWithTag("source"))
    audiosource_ = s->GetComponent<engine::AudioSource>();
  if (auto* audio = GetEngine().GetSystem<engine::Audio>()) {
    denied_ = audio->Load(FeedbackSounds::kDenied);
    purchase_ = audio->Load(FeedbackSounds::kPurchase);
  }
  if (cue) cue->SetActive(false);
  if (button) button->onClick.AddListener(*this, [this] { Tapped(); });
}

bool ShopCardLook::ReadCount(const std::string& text, long long& value) {
  // Eighteen digits at most keep the sum inside a long long, so the loop needs no overflow check.
  if (text.empty() || text.size() > 18) return false;
  long long v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    // For "250" v goes 2, 25, 250. The caller's value is written only after the whole text has
    // passed.
    v = v * 10 + (ch - '0');
  }
  value = v;
  return true;
}

void ShopCardLook::Look(bool affordable) {
  // looked_ lets the first call through: affordable_ starts false, so a card that begins too dear
  // would otherwise never get its cover and grey pill.
  if (looked_ && affordable == affordable_) return;
  looked_ = true;
  affordable_ = affordable;
  if (cover) cover->SetActive(!affordable);
  if (pricePill) pricePill->color = affordable ? pillColor : pillOffColor;
}

void ShopCardLook::Update() {
  long long price = 0, money = 0;
  // If either text is missing or not a plain number, the card counts as too dear.
  const bool known =
      priceText && moneyText && ReadCount(priceText->text, price) && ReadCount(moneyText->text, money);
  Look(known && money >= price);
}

// The purchase runs in the main screen's own listener of the same click; what it will do is
// read from the look of the frame before.
void ShopCardLook::Tapped() {
  if (affordable_) {
    Bought();
  } else {
    Deny();
  }
}

void ShopCardLook::Deny() {
  ++denials_;
  if (audiosource_ && denied_) audiosource_->PlayOneShot(denied_, 0.7f);
  engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
  engine::SceneObject& card = GetObject();
  // A tap during a shake stops the old one and puts the card back home, so offsets never add up.
  tweens.Kill(&card);
  card.SetPosition(home_);
  engine::Ref<engine::SceneObject> self = &card;
  const engine::Vec3 home = home_;
  tweens
      .Value(
          &card, [] { return 0.0f; },
          [self, home](float t) {
            // Three full sine swings whose width shrinks to nothing. At t = 1/12 the sine is 1 and
            // the offset is 16 * 11/12, about 14.7 units.
            if (self)
              self->SetPosition(
                  {home.x + kShakeSize * std::sin(t * 6.2831853f * 3) * (1 - t), home.y, home.z});
          },
          1.0f, kShakeSeconds)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, home] {
        if (self) self->SetPosition(home);
      });
  if (engine::SceneObject* c = cue.Get()) {
    tweens.Kill(c);
    c->SetActive(true);
    engine::Ref<engine::SceneObject> shown = c;
    // This tween changes nothing and serves as a timer that hides the cue after kCueSeconds.
    // Killing the earlier one above gives a second tap the full time again.
    tweens
        .Value(
            c, [] { return 0.0f; }, [](float) {}, 1.0f, kCueSeconds)
        .OnComplete([shown] {
          if (shown) shown->SetActive(false);
        });
  }
}

void ShopCardLook::Bought() {
  ++purchases_;
  if (audiosource_ && purchase_) audiosource_->PlayOneShot(purchase_, 0.8f);
  if (sparkle) {
    const engine::Vec3 at = GetObject().Position();
    sparkle->Emit({at.x, at.y + 20}, 14, 900.0f, kSparkle);
  }
  if (engine::SceneObject* value = valueText ? &valueText->GetObject() : nullptr) {
    engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
    // Dropping a pop still in progress lets quick purchases each start from 1.35 without two
    // tweens fighting over the scale.
    tweens.Kill(value);
    value->SetLocalScale({1.35f, 1.35f, 1.35f});
    tweens.Scale(value, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
  }
}

void ShopCardLook::Describe(engine::FieldVisitor& v) const {
  v.Field("button", button);
  v.Field("priceText", priceText);
  v.Field("moneyText", moneyText);
  v.Field("valueText", valueText);
  v.Field("cover", cover);
  v.Field("pricePill", pricePill);
  v.Field("cue", cue);
  v.Field("sparkle", sparkle);
  v.Field("affordable", affordable_);
  v.Field("denials", denials_);
  v.Field("purchases", purchases_);
}
