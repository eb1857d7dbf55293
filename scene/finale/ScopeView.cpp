#include "scene/finale/ScopeView.h"

#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/input/FingerPitchYaw.h"
#include "engine/input/MultiFingerUpdate.h"

namespace scene {

bool ScopeView::AimIsFree() const {
  const engine::FingerPitchYaw* p = pitchYaw.Get();
  const engine::MultiFingerUpdate* m = multiFinger.Get();
  return (p && p->IsActiveAndEnabled()) || (m && m->IsActiveAndEnabled());
}

void ScopeView::LateUpdate() {
  engine::Camera* own = view.Get();
  const engine::Camera* source = lens.Get();
  if (!own) return;
  const bool live = source && source->IsActiveAndEnabled();
  if (own->Enabled() != live) own->SetEnabled(live);
  if (!live) {
    shown_ = false;
    return;
  }
  const engine::SceneObject& from = source->GetObject();
  const bool free = AimIsFree();
  // The frame the aim stops being free is the shot's frame: nothing turns the scope after the
  // shot within it, so this rotation is the one the shot was taken with.
  held_ = shown_ && !free && !wasFree_;
  engine::SceneObject& self = GetObject();
  self.SetPosition(from.Position());
  if (!held_) self.SetRotation(from.Rotation());
  own->fieldOfView = source->fieldOfView;
  own->nearClip = source->nearClip;
  own->farClip = source->farClip;
  shown_ = true;
  wasFree_ = free;
}

void ScopeView::Describe(engine::FieldVisitor& v) const {
  v.Field("lens", lens);
  v.Field("pitchYaw", pitchYaw);
  v.Field("multiFinger", multiFinger);
  v.Field("view", view);
  v.Field("held", held_);
}

}  // namespace scene
