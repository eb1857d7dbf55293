#include "engine/physics/Collider.h"

namespace engine {

void Collider::Describe(FieldVisitor& v) const {
  v.Field("center", center);
  v.Field("isTrigger", isTrigger);
  v.Field("includeInRaycasts", includeInRaycasts);
}

}  // namespace engine
