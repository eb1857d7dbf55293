/*
 * Shows a tint at once and fades its alpha to zero, then hides the object. A new flash replaces
 * one still fading.
 */
#include "game/presentation/ScreenFlash.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

void ScreenFlash::Flash(engine::Color color) {
  auto* image = GetComponent<engine::Image>();
  if (!image) return;
  engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
  ++flashes_;
  engine::SceneObject& o = GetObject();
  // Must come before the new colour is set up: the old fade would keep pulling the alpha down, and
  // its completion could hide the new flash.
  tweens.Kill(&o);
  image->color = color;
  o.SetActive(true);
  engine::Ref<engine::Image> tint = image;
  engine::Ref<engine::SceneObject> self = &o;
  tweens
      .Value(
          &o, [tint] { return tint ? tint->color.a : 0.0f; },
          [tint](float a) {
            if (tint) tint->color.a = a;
          },
          0.0f, kSeconds)
      .OnComplete([self] {
        if (self) self->SetActive(false);
      });
}

void ScreenFlash::Describe(engine::FieldVisitor& v) const { v.Field("flashes", flashes_); }
