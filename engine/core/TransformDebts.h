#pragma once
// Paused animations. A system that animates objects (the tween system) may stop writing the
// transform of an object nobody looks at, such as an endless loop far from the action, and owe
// it those writes instead: SceneObject::Owe marks the object, and the first read or write of its
// transform, or of the transform of anything under it, settles the debt here first. Settling
// writes what the animation would have written by then, so no reader can tell.

#include <cstdint>

namespace engine {

class SceneObject;

class TransformDebts {
 public:
  // Writes what `object`'s paused animation owes it; `tag` is what Owe was given. The object no
  // longer counts as owed when this runs.
  virtual void Settle(SceneObject& object, uint32_t tag) = 0;

 protected:
  ~TransformDebts() = default;
};

}  // namespace engine
