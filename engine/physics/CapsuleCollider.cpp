#include "engine/physics/CapsuleCollider.h"

namespace engine {

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderKind::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::Describe(FieldVisitor& v) const {
  Collider::Describe(v);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("direction", direction);
}

}  // namespace engine
