#pragma once
// The Bullet collision world behind Physics (internal to engine/physics; game code never
// includes this). Owns one entry per collider in the world and keeps the Bullet objects in
// step with the scene: placement, geometry, trigger flag and body flag.
//
// Pairs are filtered in the broadphase so that only pairs that can ever fire are tested:
// different objects, at least one trigger, at least one object with a body. Colliders without a
// body sit in the static group, asleep: Bullet neither refreshes their bounds nor tests them
// against each other.
//
// Held placements (HeldColliders). A collider without a body that moves while far from every
// body moves only in its entry. It is handed to Bullet as soon as it (where it is, or where
// Bullet has it) comes within kNearBodyDistance of a body's bounds, or of a query's ray or
// sphere, so every answer is the same as with every collider placed at every step (short of
// which of two exactly equally near hits a ray reports); Bullet is spared moving what nothing
// can reach.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/HeldColliders.h"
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
  uint64_t id = 0;               // never reused: a collider that rejoins is a new entry
  Collider* collider = nullptr;  // null once the collider was freed without leaving
  Ref<Collider> handle;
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
  float reach = 0;  // the scaled shape lies within this distance of worldCenter
  // Moved in this entry only; Bullet still has its center at placedCenter, and worldCenter is
  // worked out at the hand-over (meanwhile it lies within centerOffset of pose.position).
  bool held = false;
  Vec3 placedCenter{};
  float centerOffset = 0;
  size_t heldIndex = 0;  // in PhysicsWorld's held list
  size_t index = 0;      // in PhysicsWorld's entry list
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> body;
};

class PhysicsWorld {
 public:
  static constexpr float kGatherMargin = 1.0f;
  // How close a held collider may come to a body or a query before Bullet gets its placement.
  static constexpr float kNearBodyDistance = HeldColliders::kNearBodyDistance;
  // Where a held entry's center is now (a placed entry's is worldCenter).
  static Vec3 HeldCenter(const ColliderEntry& e) {
    return e.pose.position + e.pose.rotation * Vec3::Scale(e.pose.scale, e.center);
  }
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
  // collider is gone. Bodies go first; a collider without a body that moved far from every body
  // is held (see above).
  void SyncAll();
  // Hands Bullet every held placement that could matter to a query within the ball: a ray
  // from the center for at most `radius`, or a sphere inside it. A ball inside one already
  // handed over since the last SyncAll costs nothing (a sweep of rays from one origin).
  void HandOverNear(Vec3 center, float radius);
  void HandOverAll();
  // Runs collision detection; returns the entry pairs (lower id first, sorted) that touch.
  const std::vector<IdPair>& DetectTouching();
  ColliderEntry* Find(uint64_t id) const;

  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 unitDirection, float length) const;
  // Calls f(entry) for each entry a ray from `origin` no longer than `reach` may hit (near
  // enough, taking rays, not holding the origin): held ones first, where they are now (they stay
  // held: a ray among them tests them there), then those placed, in the order Raycast visits them.
  template <class F>
  void GatherRayCandidates(Vec3 origin, float reach, F f) const;
  // Raycast among `entries` only, in their order, testing each as Raycast does (a held one where
  // the hand-over would place it).
  std::optional<RaycastHit> RaycastAmong(const std::vector<const ColliderEntry*>& entries, Vec3 origin,
                                         Vec3 unitDirection, float length) const;
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius) const;

  size_t Count() const { return entries_.size(); }
  // For BodySweep: the entries in the world and Bullet's world that holds them.
  const std::vector<std::unique_ptr<ColliderEntry>>& Entries() const { return entries_; }
  const btCollisionWorld& Bullet() const { return *world_; }
  static bool Contains(const ColliderEntry& entry, Vec3 worldPoint);

 private:
  void Sync(ColliderEntry& entry, bool mayHold);
  void Locate(ColliderEntry& entry);
  void Place(ColliderEntry& entry);
  // The step of a held collider whose collider and scale are unchanged: its pose is noted and it
  // is handed over when a body is near. False when it needs the whole sync.
  bool SyncHeld(ColliderEntry& entry);
  void HandOver(ColliderEntry& entry);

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
  HeldColliders held_;
  mutable std::vector<const btDbvtNode*> treeStack_;
  uint64_t nextId_ = 1;
};

template <class F>
void PhysicsWorld::GatherRayCandidates(Vec3 origin, float reach, F f) const {
  // A little wider than the rays reach: a box the ray touches at its very end is kept.
  const float r = reach + kGatherMargin;
  const btDbvtVolume box = btDbvtVolume::FromMM(btVector3(origin.x - r, origin.y - r, origin.z - r),
                                                btVector3(origin.x + r, origin.y + r, origin.z + r));
  // Held entries within the ball a hand-over for this query would take, tested in place.
  for (const ColliderEntry* e : held_.List()) {
    if (!e->collider || !e->collider->includeInRaycasts) continue;
    const float near = reach + e->reach + kNearBodyDistance;
    const float nearHere = near + e->centerOffset;
    const Vec3 d = e->pose.position - origin;
    if (Vec3::Dot(d, d) >= nearHere * nearHere) continue;
    if (!ShapeContains(e->scaled, e->pose.rotation.Inverse() * (origin - HeldCenter(*e)))) f(*e);
  }
  // The broadphase's two trees walked as its own box query and ray test walk them (so the
  // order is a ray's), on a stack kept here: the library's query makes a new one each time.
  for (const btDbvt& tree : broadphase_->m_sets) {
    if (!tree.m_root) continue;
    treeStack_.assign(1, tree.m_root);
    while (!treeStack_.empty()) {
      const btDbvtNode* n = treeStack_.back();
      treeStack_.pop_back();
      if (!Intersect(n->volume, box)) continue;
      if (n->isinternal()) {
        treeStack_.push_back(n->childs[0]);
        treeStack_.push_back(n->childs[1]);
        continue;
      }
      const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const auto* e = object ? static_cast<const ColliderEntry*>(object->getUserPointer()) : nullptr;
      if (e && !e->held && e->collider && e->collider->includeInRaycasts && !Contains(*e, origin)) f(*e);
    }
  }
}

template <class F>
void PhysicsWorld::RemoveAll(F onRemoved) {
  while (!entries_.empty()) {
    ColliderEntry& e = *entries_.back();
    if (e.collider) onRemoved(*e.collider);
    Erase(entries_.size() - 1);
  }
  touching_.clear();
}

}  // namespace engine
