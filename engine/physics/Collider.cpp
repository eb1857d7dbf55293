#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// A collider freed while still in the world (it always leaves first) leaves its entry empty,
// and the next sync drops the entry without touching the collider.
Collider::~Collider() {
  if (entry_) entry_->world->Orphan(*entry_);
}

void Collider::Describe(FieldVisitor& v) const {
  v.Field("center", center);
  v.Field("isTrigger", isTrigger);
  v.Field("includeInRaycasts", includeInRaycasts);
}

}  // namespace engine
