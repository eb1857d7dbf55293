#include "engine/physics/BoxCollider.h"

namespace engine {

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderKind::Box;
  s.size = size;
  return s;
}

void BoxCollider::Describe(FieldVisitor& v) const {
  Collider::Describe(v);
  v.Field("size", size);
}

}  // namespace engine
