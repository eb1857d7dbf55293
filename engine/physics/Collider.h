#pragma once
// Base of the box, sphere and capsule colliders. A collider is in the collision world while it
// is enabled on an active object that is not being destroyed; it follows its object's world
// position, rotation and scale (synced at every physics step). A trigger collider reports
// overlaps through OnTriggerEnter (see Physics) and never blocks anything.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class Physics;
struct ColliderEntry;

class Collider : public Component {
 public:
  Vec3 center{};  // in the object's local space, scaled and rotated with it
  bool isTrigger = false;
  // Default ray casts hit every collider unless this is turned off.
  bool includeInRaycasts = true;

  ~Collider() override;

  // The geometry in the object's local units.
  virtual ColliderShape Shape() const = 0;
  // In the collision world now (enabled, active, not being destroyed, with a Physics system).
  bool InWorld() const { return entry_ != nullptr; }

  void Describe(FieldVisitor& visitor) const override;

 private:
  friend class Physics;
  ColliderEntry* entry_ = nullptr;  // owned by the Physics system while in the world
};

}  // namespace engine
