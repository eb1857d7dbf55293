#pragma once
// The nearest collider a ray cast found.

#include "engine/core/Math.h"

namespace engine {

class Collider;
class SceneObject;

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  Vec3 point{};
  Vec3 normal{};  // unit surface normal at the hit, facing the ray
  float distance = 0;
};

}  // namespace engine
