/*
 * Turns the time since the shot ray appeared into a whole number and pops it on screen. Update
 * waits for the ray, adds up frame time and hands the number left to Show, which touches the UI
 * only when that number changes.
 */
#include "game/presentation/FinaleCountdown.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/objects/CameraScope.h"

namespace {
constexpr float kPopScale = 1.6f;
constexpr float kPopSeconds = 0.3f;
}  // namespace

void FinaleCountdown::Start() {
  if (!scope) {
    if (engine::SceneObject* camera = GetEngine().FindWithTag("ShootCamera"))
      scope = camera->GetComponent<CameraScope>();
  }
  if (numberBack) numberBack->SetActive(false);
  if (aimHint) aimHint->SetActive(false);
}

void FinaleCountdown::Show(int value) {
  // Update calls this each frame while counting, so without this check the pop would restart every
  // frame and never settle.
  if (value == shown_) return;
  shown_ = value;
  engine::SceneObject* back = numberBack.Get();
  if (!back) return;
  back->SetActive(value > 0);
  if (aimHint) aimHint->SetActive(value > 0);
  if (value <= 0) return;
  if (number) number->text = std::to_string(value);
  engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
  tweens.Kill(back);
  back->SetLocalScale({kPopScale, kPopScale, kPopScale});
  tweens.Scale(back, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack);
}

void FinaleCountdown::Update() {
  const CameraScope* s = scope.Get();
  if (!s) return;
  if (!counting_) {
    // The ray only starts the count. Once counting_ is set, hiding the ray no longer stops the
    // clock.
    if (!s->ShootRay || !s->ShootRay->ActiveSelf()) return;
    counting_ = true;
  }
  // Counted as the shot's own timer counts, from the first frame the ray is shown.
  elapsed_ += GetEngine().DeltaTime();
  // With kFrom at 3, 0.4 s gives 3, 1.0 s gives 2 and 3.0 s gives 0, which hides the number and
  // the hint.
  const int left = kFrom - static_cast<int>(std::floor(elapsed_ / kStep));
  Show(left > 0 ? left : 0);
}

void FinaleCountdown::Describe(engine::FieldVisitor& v) const {
  v.Field("scope", scope);
  v.Field("numberBack", numberBack);
  v.Field("number", number);
  v.Field("aimHint", aimHint);
  v.Field("elapsed", elapsed_);
  v.Field("shown", shown_);
}
