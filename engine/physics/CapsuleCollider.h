#pragma once
// A capsule along one local axis, `height` end to end; shorter than 2 x radius it is a sphere.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // axis of the length: 0 x, 1 y, 2 z

  ColliderShape Shape() const override;
  void Describe(FieldVisitor& visitor) const override;
};

}  // namespace engine
