#pragma once
// A sphere of `radius` around `center`; scaled by the largest axis of its object's scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;

  ColliderShape Shape() const override;
  void Describe(FieldVisitor& visitor) const override;
};

}  // namespace engine
