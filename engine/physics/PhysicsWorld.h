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
//
// Cost by what is near. A step visits the entries with bodies (a short list of their own), the
// entries whose objects moved since the step last read them, and the others only within a z
// window around the bodies: those without a body are kept ordered by the z of their object's
// position as last read. Within [lowest body z - 2W, highest body z + 2W], W being the widest
// (reach + kNearBodyDistance + center offset) among them plus a slack, a step reads whole each
// entry whose own such span along z reaches the bodies' z, and looks at a held one's place in
// Bullet (it may be up to W from its object) without reading its object. A held one whose
// object moved farther than W along z from where Bullet has it is handed over there and then
// (Bullet gets where it is), so a look-up by where objects are finds every held one. A query
// reads whole, first, each entry it may reach that no step read this step; queries and sweeps
// look up the z range they can reach the same way. So a pickup's bob or spin runs only while a
// body or a query is near it; a rival's sweep every tenth step brings it up to date.
//
// Parked colliders. An entry without a body joins Bullet's world only when a step's window or a
// query's reach takes it, and leaves it again once neither has taken it for kParkAfterSteps
// steps: Bullet's trees then hold the few near colliders, not the whole track, and its pair
// pass costs the same however long the track is. A parked entry cannot touch a body or meet a
// query (it is farther than either reaches), so every answer is the same as with all in the
// world, short of which of two exactly equally near hits a ray or sweep reports first.
//
// Moves are pushed, not polled: the world is each object's MoveObserver while it has colliders
// here, so a new local transform or parent of an object or of a parent marks its entries (a bit
// each, by entry index) for the next SyncAll to read. A stale object reports again only after
// its placement was worked out again. A moved entry filed outside the window is read with
// UnsettledWorld, which is not a look: a far pickup's bob or spin then pauses (see Tweens) and
// stops moving it. Only if it came near the bodies, or its collider changed, is it read whole.
//
// What this relies on. An entry outside the window that did not move is where the world last
// read it. An object may owe its transform (it is brought up to date when it is read, which
// pushes it as moved, possibly from inside the world's own read of it); while owed and unread,
// its true placement may differ from the one last read only by a turn about its own position or
// a new world x or y, never a new z. Reading what is near the bodies along z at every step
// therefore reads every collider that could come near a body. A query sees each collider it
// reaches as of this step's read: between the step and the query only code moves objects
// (tweens run later), and a collider read by the step keeps that reading. A collider's own
// fields (center, size, trigger flag) changed on an object that does not move are seen when
// its entry is next visited: near a body, after a move, by a query, or at SyncEvery
// (SyncTransforms); the step after it joined always visits it.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/MoveObserver.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/HeldColliders.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/ZOrder.h"

namespace engine {

class Collider;
class PhysicsWorld;
class SceneObject;

// World position, rotation and scale of an object.
struct Pose {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  bool operator==(const Pose&) const = default;
};

Pose WorldPose(const SceneObject& object);

// The first entry of an object is the object's MoveObserver and speaks for the others.
struct ColliderEntry final : MoveObserver {
  void OnMoved(SceneObject& object) override;
  // Entries come from pooled blocks (BlockPool::TakeSized): a track adds them by the hundred.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

  uint64_t id = 0;  // never reused: a collider that rejoins is a new entry
  PhysicsWorld* world = nullptr;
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
  size_t heldIndex = 0;                   // in PhysicsWorld's held list
  size_t index = 0;                       // in PhysicsWorld's entry list
  ColliderEntry* nextOfObject = nullptr;  // the object's next entry in the world
  bool linked = false;                    // in its object's list of entries
  float filedZ = 0;                       // its key in the z order (entries without a body)
  uint64_t visit = 0;                     // the last walk of the world that took it
  uint64_t windowStep = 0;                // the last step whose window held it
  uint64_t readStep = 0;                  // the last step that read its placement whole
  float span = 0;  // how far along z from its object's position it may reach a body, with slack
  // Parked: out of Bullet's world altogether (an entry without a body, far from every body and
  // query). Its body's transform still follows its pose, so it joins as it is.
  bool parked = false;
  size_t nearIndex = 0;     // in PhysicsWorld's list of entries without a body in Bullet's world
  uint64_t neededStep = 0;  // the last step whose window or query could reach it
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
  // Re-reads the placement, geometry and trigger flag of every collider that could matter in
  // this step (see above); drops entries whose collider is gone. Bodies go first; a collider
  // without a body that moved far from every body is held (see above).
  void SyncAll();
  // Re-reads every entry, wherever it lies.
  void SyncEvery();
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
  void GatherRayCandidates(Vec3 origin, float reach, F f);
  // Raycast among `entries` only, in their order, testing each as Raycast does (a held one where
  // the hand-over would place it).
  std::optional<RaycastHit> RaycastAmong(const std::vector<const ColliderEntry*>& entries, Vec3 origin,
                                         Vec3 unitDirection, float length) const;
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius) const;

  size_t Count() const { return entries_.size(); }
  size_t InLibraryCount() const { return bodies_.size() + near_.size(); }
  // For BodySweep: the entries in the world, those with bodies (in entry order after SyncAll),
  // a number that changes whenever an entry without a body may have changed its bounds and
  // whenever an entry leaves (a fan's list of entries relies on that), and
  // Bullet's world that holds them.
  const std::vector<std::unique_ptr<ColliderEntry>>& Entries() const { return entries_; }
  const std::vector<ColliderEntry*>& Bodies() const { return bodies_; }
  uint64_t LayoutVersion() const { return layoutVersion_; }
  const btCollisionWorld& Bullet() const { return *world_; }
  static bool Contains(const ColliderEntry& entry, Vec3 worldPoint);
  // The collider of `entry` was freed without leaving: the next SyncAll drops the entry.
  void Orphan(ColliderEntry& entry);

 private:
  friend struct ColliderEntry;
  static constexpr float kWindowSlack = 2.0f;
  // Steps an entry stays in Bullet's world after the last window or query that took it.
  static constexpr uint64_t kParkAfterSteps = 60;
  // How far along z from a body or a query's ball an entry's object may lie and still matter.
  float Window() const { return widestSpan_ + kWindowSlack; }
  void NoteSpan(ColliderEntry& entry);
  // Whether an entry filed under `z` may reach one of this step's bodies along z.
  bool NearTheBodiesAlongZ(const ColliderEntry& entry, float z) const;
  // Reads whole, unless this step did, every entry a query within the ball may reach.
  void ReadNear(Vec3 center, float radius);
  void MarkMoved(ColliderEntry& e) { marks_[e.index / 64] |= uint64_t{1} << (e.index % 64); }
  bool Marked(size_t index) const { return (marks_[index / 64] >> (index % 64)) & 1; }
  void SetMark(size_t index, bool mark);
  void Link(ColliderEntry& entry);
  void Unlink(ColliderEntry& entry);
  void DropOrphans();
  void SyncBodies();
  // This step's entries without a body: the moved ones and those filed within [lo, hi], in
  // entry order.
  void CollectVisits(float lo, float hi, bool all);
  void Visit(ColliderEntry& entry);
  // A moved entry filed outside this step's window [lo, hi].
  void VisitFar(ColliderEntry& entry);
  void Refile(ColliderEntry& entry);
  void Sync(ColliderEntry& entry, bool mayHold);
  void Locate(ColliderEntry& entry);
  void Place(ColliderEntry& entry);
  // The step of a held collider whose collider and scale are unchanged: its pose is noted and it
  // is handed over when a body is near. False when it needs the whole sync.
  bool SyncHeld(ColliderEntry& entry);
  void HandOver(ColliderEntry& entry);
  // Brings into Bullet's world each parked entry a query within the ball may reach.
  void UnparkNear(Vec3 center, float radius);
  void Unpark(ColliderEntry& entry);
  void Park(ColliderEntry& entry);
  void AddNear(ColliderEntry& entry);
  void DropNear(ColliderEntry& entry);
  // Parks the entries no window or query took for kParkAfterSteps steps.
  void ParkUnneeded();

  void Rebuild(ColliderEntry& entry);
  void Insert(ColliderEntry& entry);
  void Reinsert(ColliderEntry& entry);
  void Erase(size_t index);
  // Erase of every entry, last first, without keeping the lists in order on the way.
  void EraseAll();
  void ForgetIds();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btCollisionWorld> world_;
  std::vector<std::unique_ptr<ColliderEntry>> entries_;
  std::vector<ColliderEntry*> bodies_;
  std::vector<ColliderEntry*> near_;  // the entries without a body that are in Bullet's world
  std::vector<ColliderEntry*> orphans_;
  std::vector<ColliderEntry*> visiting_;
  std::vector<ColliderEntry*> reading_;
  // By entry index: the entries the next step visits (moved since it last read them).
  std::vector<uint64_t> marks_;
  std::unordered_map<const SceneObject*, ColliderEntry*> firstOfObject_;
  // By id - idBase_; null once the entry left. Started afresh whenever the world empties.
  std::vector<ColliderEntry*> byId_;
  uint64_t idBase_ = 1;
  mutable ZOrder byZ_;  // the entries without a body, by their object's z as last read
  mutable std::vector<ColliderEntry*> found_;
  float widestSpan_ = 0;  // grows only, until the world empties
  uint64_t walk_ = 0;
  uint64_t step_ = 0;
  uint64_t layoutVersion_ = 0;
  std::vector<IdPair> touching_;
  HeldColliders held_;
  mutable std::vector<const btDbvtNode*> treeStack_;
  uint64_t nextId_ = 1;
  // Entries without a body Bullet's blocks are kept for (the pool keeps them once made).
  static constexpr size_t kBulletRoomStep = 64;
  size_t bulletRoom_ = 0;
};

template <class F>
void PhysicsWorld::GatherRayCandidates(Vec3 origin, float reach, F f) {
  // A little wider than the rays reach: a box the ray touches at its very end is kept.
  const float r = reach + kGatherMargin;
  ReadNear(origin, r);
  UnparkNear(origin, r);
  const btDbvtVolume box = btDbvtVolume::FromMM(btVector3(origin.x - r, origin.y - r, origin.z - r),
                                                btVector3(origin.x + r, origin.y + r, origin.z + r));
  // Held entries within the ball a hand-over for this query would take, tested in place, in
  // the held list's order.
  found_.clear();
  const float w = reach + Window();
  byZ_.ForRange(origin.z - w, origin.z + w, [&](ColliderEntry& e) {
    if (e.held) found_.push_back(&e);
  });
  std::sort(found_.begin(), found_.end(),
            [](const ColliderEntry* a, const ColliderEntry* b) { return a->heldIndex < b->heldIndex; });
  for (const ColliderEntry* e : found_) {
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
  for (size_t i = entries_.size(); i-- > 0;) {
    if (Collider* c = entries_[i]->collider) onRemoved(*c);
  }
  EraseAll();
}

}  // namespace engine
