#pragma once
// The collision world: colliders, trigger enters and ray casts (collision detection only; no
// dynamics). Add it to the engine before the first scene loads:
//   engine.AddSystem(std::make_unique<engine::Physics>());
//
// Membership: a collider joins when it becomes enabled and active, and leaves at once when it
// is disabled, removed, its object is hidden or marked for destruction, or the scene unloads.
//
// Each physics step: every collider follows its object's current world placement, collision
// detection runs, and each pair that begins to touch (was not touching at the previous step),
// with at least one trigger and at least one object carrying an enabled Body, raises
// OnTriggerEnter(other collider) on every enabled component of each object: first the object
// of the collider that joined the world first. Callbacks may destroy, hide, disable or create
// anything: before every call the receiver and both colliders are checked again, so an object
// marked for destruction gets no further callback. Two colliders of one object never pair.
//
// A body that moves farther than its own size in one step is swept from where it was to where it
// is: every pair it passed through on the way begins too, so a fast body never steps over a
// trigger. Those come first, in the order they were met, then the other pairs that began.
//
// Ray casts and overlap queries see the colliders as last synced: at the physics step, and
// again before the first query of a frame that had none, or after colliders joined.

#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/BodySweep.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Component;
class PhysicsWorld;
class RayFan;
struct ColliderEntry;

class Physics : public EngineSystem {
 public:
  Physics();
  ~Physics() override;

  // Nearest collider along the ray within maxDistance, triggers included. Skips colliders with
  // includeInRaycasts off and colliders that contain the origin. A zero direction or a length
  // that is not positive hits nothing.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance) const;
  // A fan of rays from `origin` no longer than `reach`: gathers what they can hit into `fan`.
  void Gather(RayFan& fan, Vec3 origin, float reach) const;
  // Raycast(fan.Origin(), direction, maxDistance) answered from the fan's list; maxDistance is
  // cut to the fan's reach. Nothing when the fan was not gathered.
  std::optional<RaycastHit> Cast(const RayFan& fan, Vec3 direction, float maxDistance) const;
  // Colliders (triggers included) that overlap the sphere, in the order they joined the world.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius) const;
  // Moves every collider to its object's current placement now.
  void SyncTransforms() const;
  // Colliders in the world.
  int ColliderCount() const;
  // How many of them the collision library holds now: the bodies, and the others that a body or
  // a query came near lately (the rest wait outside it, costing nothing a step).
  int LibraryColliderCount() const;
  // Pairs that began to touch since the engine started, each raising trigger enters.
  uint64_t BeganCount() const { return beganCount_; }

  void OnInput(Engine& engine) override;
  void OnPhysicsStep(Engine& engine) override;
  void OnComponentLive(Component& component) override;
  void OnComponentDead(Component& component) override;
  void OnObjectMarked(SceneObject& object) override;
  void OnSceneUnload(Engine& engine) override;

 private:
  struct Began {
    uint64_t idA, idB;
    Ref<Collider> a, b;
  };

  void Join(Collider& collider);
  void Leave(Collider& collider);
  void RefreshBodies(SceneObject& object);
  bool HasEnabledBody(const SceneObject& object) const;
  // Whether components of the component's own type are colliders or bodies (kCollider,
  // kBody), worked out once per type: a cast for every component that comes and goes would
  // cost more than the joining itself.
  static constexpr unsigned kCollider = 1, kBody = 2;
  unsigned RolesOf(const Component& component) const;
  bool InWorldAs(const Ref<Collider>& collider, uint64_t id) const;
  void AddCrossed();
  void Dispatch(const Began& pair);
  bool Notify(const Began& pair, bool sideA);
  // Syncs the colliders when anything may have moved since the last sync.
  void SyncBeforeQuery() const;
  void ReleaseAll();

  std::unique_ptr<PhysicsWorld> world_;
  std::vector<std::pair<uint64_t, uint64_t>> touching_;  // previous step, sorted
  std::vector<std::pair<uint64_t, uint64_t>> began_;
  BodySweep sweep_;
  std::vector<BodySweep::Crossing> crossed_;  // this step's, by a fast body's sweep
  std::vector<Began> pending_;
  std::vector<Ref<Component>> receivers_;
  uint64_t beganCount_ = 0;
  mutable bool stale_ = true;
  mutable std::unordered_map<const std::type_info*, unsigned> roles_;
  // The type asked about last and its roles: a run of components of one type asks once.
  mutable const std::type_info* lastType_ = nullptr;
  mutable unsigned lastRoles_ = 0;
};

}  // namespace engine
