/*
 * Supplies the box's shape to the collision side and its fields to visitors.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ColliderShape BoxCollider::Shape() const { return ColliderShape::Box(size); }

void BoxCollider::Describe(FieldVisitor& v) const {
  Collider::Describe(v);
  v.Field("size", size);
}

}  // namespace engine
