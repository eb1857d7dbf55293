/*
 * Passes the capsule's fields on unchecked; ScaleShape later deals with a bad axis or too short a
 * height.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

ColliderShape CapsuleCollider::Shape() const { return ColliderShape::Capsule(radius, height, direction); }

void CapsuleCollider::Describe(FieldVisitor& v) const {
  Collider::Describe(v);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("direction", direction);
}

}  // namespace engine
