#include "game/presentation/SteerHintFade.h"

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/racers/Player.h"

void SteerHintFade::Start() {
  if (player) startX_ = player->GetObject().Position().x;
}

void SteerHintFade::Apply(float opacity) {
  opacity_ = opacity;
  std::function<void(engine::SceneObject&)> paint = [&](engine::SceneObject& o) {
    if (auto* image = o.GetComponent<engine::Image>()) image->color.a = std::fmin(image->color.a, opacity);
    if (auto* text = o.GetComponent<engine::Text>()) text->color.a = std::fmin(text->color.a, opacity);
    for (engine::SceneObject* child : o.Children()) paint(*child);
  };
  paint(GetObject());
}

void SteerHintFade::Update() {
  if (faded_ || !player || !GetObject().ActiveInHierarchy()) return;
  if (std::fabs(player->GetObject().Position().x - startX_) < kSteered) return;
  faded_ = true;
  auto* tweens = GetEngine().GetSystem<engine::Tweens>();
  if (!tweens) {
    Apply(0.0f);
    return;
  }
  tweens->Value(
      this, [this] { return opacity_; }, [this](float a) { Apply(a); }, 0.0f, kSeconds);
}

void SteerHintFade::Describe(engine::FieldVisitor& v) const {
  v.Field("player", player);
  v.Field("faded", faded_);
  v.Field("opacity", opacity_);
}
