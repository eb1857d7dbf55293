#pragma once
// The Bullet collision world behind Physics (internal to engine/physics; game code never
// includes this). Owns one entry per collider in the world and keeps the Bullet objects in
// step with the scene: placement, geometry, trigger flag and body flag.
//
// Pairs are filtered in the broadphase so that only pairs that can ever fire are tested:
// different objects, at least one trigger, at least one object with a body. Colliders without a
// body sit in the static group, asleep: Bullet neither refreshes their bounds nor tests them
// against each other; when one moves, its bounds are refreshed here at once.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class SceneObject;

// World position, rotation and scale of an object.
struct Pose {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  bool operator==(const Pose&) const = default;
};

Pose WorldPose(const SceneObject& object);

struct ColliderEntry {
  uint64_t id = 0;  // never reused: a collider that rejoins is a new entry
  Collider* collider = nullptr;  // the entry leaves before its collider is freed
  Ref<Collider> handle;          // guards against a collider freed without leaving
  SceneObject* object = nullptr;
  bool isTrigger = false;
  bool hasBody = false;
  // What the Bullet object was last built and placed from.
  uint64_t worldVersion = 0;  // the object's WorldVersion then
  Pose pose;
  Vec3 center{};
  ColliderShape local;
  ScaledShape scaled;
  Vec3 worldCenter{};
  size_t index = 0;  // in PhysicsWorld's entry list
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> body;
};

class PhysicsWorld {
 public:
  using IdPair = std::pair<uint64_t, uint64_t>;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  ColliderEntry& Add(Collider& collider, bool hasBody);
  void Remove(ColliderEntry& entry);  // frees the entry
  // Removes and frees every entry; calls `onRemoved` with each collider first.
  template <class F>
  void RemoveAll(F onRemoved);
  void SetHasBody(ColliderEntry& entry, bool hasBody);
  // Re-reads every collider's placement, geometry and trigger flag; drops entries whose
  // collider is gone.
  void SyncAll();
  // Runs collision detection; returns the entry pairs (lower id first, sorted) that touch.
  const std::vector<IdPair>& DetectTouching();
  ColliderEntry* Find(uint64_t id) const;

  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 unitDirection, float length) const;
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius) const;

  size_t Count() const { return entries_.size(); }
  static bool Contains(const ColliderEntry& entry, Vec3 worldPoint);

 private:
  void Sync(ColliderEntry& entry);
  void Place(ColliderEntry& entry);
  void Rebuild(ColliderEntry& entry);
  void Insert(ColliderEntry& entry);
  void Reinsert(ColliderEntry& entry);
  void Erase(size_t index);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btCollisionWorld> world_;
  std::vector<std::unique_ptr<ColliderEntry>> entries_;
  std::vector<IdPair> touching_;
  uint64_t nextId_ = 1;
};

template <class F>
void PhysicsWorld::RemoveAll(F onRemoved) {
  while (!entries_.empty()) {
    ColliderEntry& e = *entries_.back();
    if (e.handle) onRemoved(*e.collider);
    Erase(entries_.size() - 1);
  }
  touching_.clear();
}

}  // namespace engine
