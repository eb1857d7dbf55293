#pragma once
// Told when an object's world placement may have changed (see SceneObject::SetMoveObserver).

namespace engine {

class SceneObject;

class MoveObserver {
 public:
  // `object` (or a parent) got a new local transform or parent since its world placement was
  // last read. Called once until the next read of the object's World().
  virtual void OnMoved(SceneObject& object) = 0;

 protected:
  ~MoveObserver() = default;
};

}  // namespace engine
