#include "engine/physics/SphereCollider.h"

namespace engine {

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderKind::Sphere;
  s.radius = radius;
  return s;
}

void SphereCollider::Describe(FieldVisitor& v) const {
  Collider::Describe(v);
  v.Field("radius", radius);
}

}  // namespace engine
