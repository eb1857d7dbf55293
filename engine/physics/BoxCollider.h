#pragma once
// An axis-aligned box in its object's frame, `size` its full extents around `center`.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  Vec3 size{1, 1, 1};

  ColliderShape Shape() const override;
  void Describe(FieldVisitor& visitor) const override;
};

}  // namespace engine
