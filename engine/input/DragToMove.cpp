/*
 * Turns the fingers' mean horizontal movement in a frame into a clamped shift of the object's x,
 * using the Input system that Awake looks up.
 */
#include "engine/input/DragToMove.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace engine {

void DragToMove::Awake() { input_ = GetEngine().GetSystem<Input>(); }

void DragToMove::Update() {
  if (!input_) return;
  const float dx = input_->AverageScreenDelta(ignoreStartedOverGui).x;
  // Without a drag the position is left alone, even if other code has put it outside the limits.
  if (dx == 0.0f) return;
  // std::clamp needs its lower bound first, so swapped limits are sorted.
  const float lo = std::min(clampMin, clampMax), hi = std::max(clampMin, clampMax);
  SceneObject& o = GetObject();
  Vec3 p = o.Position();
  p.x = std::clamp(p.x + dx / static_cast<float>(input_->ScreenWidth()) * sensitivity, lo, hi);
  o.SetPosition(p);
}

void DragToMove::Describe(FieldVisitor& v) const {
  v.Field("sensitivity", sensitivity);
  v.Field("clampMin", clampMin);
  v.Field("clampMax", clampMax);
  v.Field("ignoreStartedOverGui", ignoreStartedOverGui);
}

}  // namespace engine
