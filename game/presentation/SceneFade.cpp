/*
 * Fades a full-screen cover from opaque to clear when a later level's scene starts, then switches
 * its object off. All the work is set up in Start; the tween carries it on from there.
 */
#include "game/presentation/SceneFade.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

void SceneFade::Start() {
  auto* image = GetComponent<engine::Image>();
  if (!image) return;
  // The first level of a launch opens at once; only moving on to another level fades.
  if (GetEngine().SceneLoadCount() <= 1) {
    GetObject().SetActive(false);
    return;
  }
  // Otherwise the cover would take touches meant for the UI beneath it while fading.
  image->raycastTarget = false;
  image->color.a = 1.0f;
  GetObject().SetActive(true);
  // The callbacks run on later frames, so they hold checked references rather than the raw
  // pointer.
  engine::Ref<engine::Image> cover = image;
  engine::Ref<engine::SceneObject> self = &GetObject();
  engine::Tweens::Of(GetEngine())
      .Value(
          &GetObject(), [cover] { return cover ? cover->color.a : 0.0f; },
          [cover](float a) {
            if (cover) cover->color.a = a;
          },
          0.0f, kSeconds)
      .SetEase(engine::Ease::InQuad)
      .OnComplete([self] {
        if (self) self->SetActive(false);
      });
}

void SceneFade::Describe(engine::FieldVisitor& v) const { v.Field("seconds", kSeconds); }
