/*
 * Waits until the player's x has moved kSteered from its starting value, then runs one tween that
 * scales the alpha of every image and text under this object. Collect records the alphas just
 * before the fade, and Apply works from those records on each step.
 */
#include "game/presentation/SteerHintFade.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/racers/Player.h"

void SteerHintFade::Start() {
  if (player) startX_ = player->GetObject().Position().x;
}

void SteerHintFade::Collect(engine::SceneObject& o) {
  if (auto* image = o.GetComponent<engine::Image>()) images_.emplace_back(image, image->color.a);
  if (auto* text = o.GetComponent<engine::Text>()) texts_.emplace_back(text, text->color.a);
  for (engine::SceneObject* child : o.Children()) Collect(*child);
}

void SteerHintFade::Apply(float opacity) {
  opacity_ = opacity;
  for (auto& [image, alpha] : images_) {
    // Scaling the recorded alpha, not the current one, keeps steps from compounding: 0.8 at
    // opacity 0.5 gives 0.4.
    if (image) image->color.a = alpha * opacity;
  }
  for (auto& [text, alpha] : texts_) {
    if (text) text->color.a = alpha * opacity;
  }
}

void SteerHintFade::Update() {
  if (faded_ || !player || !GetObject().ActiveInHierarchy()) return;
  if (std::fabs(player->GetObject().Position().x - startX_) < kSteered) return;
  // Set when the fade begins, not when it ends, so Collect and the tween run only once.
  faded_ = true;
  Collect(GetObject());
  engine::Tweens::Of(GetEngine())
      .Value(
          this, [this] { return opacity_; }, [this](float a) { Apply(a); }, 0.0f, kSeconds);
}

void SteerHintFade::Describe(engine::FieldVisitor& v) const {
  v.Field("player", player);
  v.Field("faded", faded_);
  v.Field("opacity", opacity_);
}
