/*
 * Hands the radius on unscaled as a sphere shape, and lists it after the base fields.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

ColliderShape SphereCollider::Shape() const { return ColliderShape::Sphere(radius); }

void SphereCollider::Describe(FieldVisitor& v) const {
  Collider::Describe(v);
  v.Field("radius", radius);
}

}  // namespace engine
