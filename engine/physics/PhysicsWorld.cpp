#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/BlockPool.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayContest.h"
#include "engine/physics/RayShapes.h"

namespace engine {

namespace {

constexpr int kBodyGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
// Box edges are rounded by the margin; keep it small so rays and contacts match the box.
constexpr float kBoxMargin = 0.01f;
// The library's ray test (a convex cast) counts a ray within 1e-3 of a surface as touching it,
// where it stops short of the surface: a shape grown by a little more bounds where it can hit.
constexpr float kRayGraze = 1.5e-3f;
// A hit whose entries into the shape and the grown shape lie within this of each other is one
// the library surely finds between them (a ray that meets the surface squarely enough); its
// distance then lies within kSureSlack past ours.
constexpr float kSureBand = 1e-2f;
constexpr float kSureSlack = 1e-4f;
// Deep enough for the broadphase trees of a long level.
constexpr size_t kReservedTreeStack = 256;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

ColliderEntry* EntryOf(const btCollisionObject* object) {
  return object ? static_cast<ColliderEntry*>(object->getUserPointer()) : nullptr;
}

ColliderEntry* EntryOf(const btBroadphaseProxy* proxy) {
  return EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Only pairs that can ever raise a trigger enter get into the pair cache.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ColliderEntry* a = EntryOf(p0);
    const ColliderEntry* b = EntryOf(p1);
    if (!a || !b || a->object == b->object) return false;
    return (a->isTrigger || b->isTrigger) && (a->hasBody || b->hasBody);
  }
};

float Reach(const ScaledShape& s) {
  switch (s.kind) {
    case ColliderKind::Box:
      return s.halfExtents.Length();
    case ColliderKind::Sphere:
      return s.radius;
    case ColliderKind::Capsule:
      return s.radius + s.halfSegment;
  }
  return 0;
}

std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& s) {
  switch (s.kind) {
    case ColliderKind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      box->setMargin(std::min(kBoxMargin, 0.25f * smallest));
      return box;
    }
    case ColliderKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ColliderKind::Capsule: {
      float cylinder = 2 * s.halfSegment;
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
      return std::make_unique<btCapsuleShape>(s.radius, cylinder);
    }
  }
  return nullptr;
}

// Keeps the nearest hit, skipping colliders left out of rays and those holding the origin.
struct NearestRay : btCollisionWorld::RayResultCallback {
  // The default ray test against convex shapes gives up when the ray starts within 0.01 of the
  // surface (its closest-point vector is then too short to count as a normal), so a ray from just
  // in front of a box face passed through it; the GJK cast reports that hit.
  explicit NearestRay(Vec3 from) : origin(from) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  Vec3 origin;
  btVector3 normal;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderEntry* e = EntryOf(proxy);
    return e && e->collider->includeInRaycasts && !PhysicsWorld::Contains(*e, origin);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  // The nearest hit of a ray of `length` along `dir`, if any.
  std::optional<RaycastHit> Hit(Vec3 dir, float length) const {
    const ColliderEntry* e = EntryOf(m_collisionObject);
    if (!e) return std::nullopt;
    RaycastHit hit;
    hit.collider = e->collider;
    hit.object = e->object;
    hit.distance = m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = FromBt(normal).Normalized();
    return hit;
  }
};

// Where the library has an entry for rays: a held one where the hand-over would place it.
btTransform RayPlacement(const ColliderEntry& e) {
  if (!e.held) return e.body->getWorldTransform();
  const Quat& q = e.pose.rotation;
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(PhysicsWorld::HeldCenter(e)));
}

// The range in which the library's ray test would put its hit on the entry, from our exact
// tests of the shape and of the shape grown by what that test counts as touching. False when
// it surely misses. Not sure when the ray grazes the shape or starts at its surface.
bool RayBounds(const ColliderEntry& e, Vec3 origin, Vec3 dir, float length, RayContest::Bid& bid) {
  // The fan's quick test (RayFan::Near) has already passed over shapes the ray runs clear of.
  const btTransform placed = RayPlacement(e);
  const Vec3 o = FromBt(placed.invXform(ToBt(origin)));
  const Vec3 d = FromBt(ToBt(dir) * placed.getBasis());
  const float margin = e.scaled.kind == ColliderKind::Box ? e.shape->getMargin() : 0.0f;
  const auto loose = RayShape(GrowShape(e.scaled, kRayGraze), margin + kRayGraze, o, d, length);
  if (!loose || loose->distance >= length) return false;
  const auto tight = RayShape(e.scaled, margin, o, d, length);
  bid.entry = &e;
  bid.lo = loose->distance;
  bid.hi = length;
  bid.sure = tight && loose->distance > 0 && tight->distance - loose->distance <= kSureBand &&
             tight->distance + kSureSlack < length;
  bid.resolved = false;
  if (bid.sure) {
    bid.hi = tight->distance + kSureSlack;
    bid.distance = tight->distance;
    bid.normal = FromBt(placed.getBasis() * ToBt(tight->normal));
  }
  return true;
}

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  std::vector<ColliderEntry*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return EntryOf(proxy) != nullptr; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other =
        w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
    if (ColliderEntry* e = EntryOf(other)) found.push_back(e);
    return 0;
  }
};

// Bullet's default pools hold 4,096 contact manifolds and pair algorithms, some 4 MB written
// through when the world is made; a scene has a few dozen pairs at a time. Pairs beyond the
// pools take the heap, with the same results.
btDefaultCollisionConstructionInfo PoolSizes() {
  BulletMemory::Install();  // before the first of the library's objects
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

Pose WorldPose(const SceneObject& o) {
  const SceneObject::WorldPlacement& w = o.World();
  return {w.position, w.rotation, w.scale};
}

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      filter_(std::make_unique<PairFilter>()),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get())) {
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  // The tree of colliders that stay put is rebalanced one step's worth at a time (the library's
  // default reworks a share of every leaf each step, which grows with the track); only the
  // few near ones a step moves come and go there.
  broadphase_->m_fupdates = 0;
  // A new collider's pairs are found by the next step's pass, not by a search of both trees as
  // it joins: building a track adds thousands at once.
  broadphase_->m_deferedcollide = true;
  // Sleeping (never-moving) colliders keep their bounds; moved ones are refreshed in Sync.
  world_->setForceUpdateAllAabbs(false);
  treeStack_.reserve(kReservedTreeStack);
}

PhysicsWorld::~PhysicsWorld() {
  RemoveAll([](Collider& c) { (void)c; });
}

void* ColliderEntry::operator new(std::size_t size) { return BlockPool::TakeSized(size); }

void ColliderEntry::operator delete(void* block, std::size_t size) { BlockPool::GiveSized(block, size); }

void ColliderEntry::OnMoved(SceneObject&) {
  for (ColliderEntry* e = this; e; e = e->nextOfObject) world->MarkMoved(*e);
}

ColliderEntry& PhysicsWorld::Add(Collider& collider, bool hasBody) {
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *owned;
  e.id = nextId_++;
  e.world = this;
  byId_.push_back(&e);  // ids are handed out in order, from idBase_
  e.collider = &collider;
  e.handle = &collider;
  e.object = &collider.GetObject();
  e.index = entries_.size();
  e.body = std::make_unique<btCollisionObject>();
  e.body->setUserPointer(&e);
  entries_.push_back(std::move(owned));
  marks_.resize((entries_.capacity() + 63) / 64);
  // Told of moves before the first read, so every later move is told; a read may tell of one
  // itself (an owed transform brought up to date), and the entry can take it by now.
  Link(e);
  e.isTrigger = collider.isTrigger;
  e.hasBody = hasBody;
  e.worldVersion = e.object->World().version;
  e.pose = WorldPose(*e.object);
  e.center = collider.center;
  e.local = collider.Shape();
  e.scaled = ScaleShape(e.local, e.pose.scale);
  e.reach = Reach(e.scaled);
  e.shape = MakeShape(e.scaled);
  e.body->setCollisionShape(e.shape.get());
  Place(e);
  // Room for every entry on the lists a step fills, so a step never allocates.
  if (visiting_.capacity() < entries_.size()) visiting_.reserve(entries_.capacity());
  if (found_.capacity() < entries_.size()) found_.reserve(entries_.capacity());
  if (reading_.capacity() < entries_.size()) reading_.reserve(entries_.capacity());
  if (near_.capacity() < entries_.size()) near_.reserve(entries_.capacity());
  byZ_.Reserve(entries_.capacity());
  if (hasBody) {
    Insert(e);
    bodies_.push_back(&e);
  } else {
    e.parked = true;  // the next step's window, or a query, brings it in
    // Room for all of them in Bullet's world at once: joining it later never allocates. Made
    // kBulletRoomStep entries at a time, so a track's build asks seldom.
    if (entries_.size() > bulletRoom_) {
      bulletRoom_ = (entries_.size() + kBulletRoomStep - 1) / kBulletRoomStep * kBulletRoomStep;
      BulletMemory::Reserve(sizeof(btDbvtProxy), bulletRoom_);
      BulletMemory::Reserve(sizeof(btDbvtNode), 2 * bulletRoom_);
    }
    world_->getCollisionObjectArray().reserve(static_cast<int>(entries_.capacity()));
    e.filedZ = ZOrder::Key(e.pose.position.z);
    byZ_.Insert(e, e.filedZ);
    NoteSpan(e);
  }
  MarkMoved(e);  // the next step reads it, with whatever was set on the collider since
  ++layoutVersion_;
  return e;
}

void PhysicsWorld::Remove(ColliderEntry& entry) { Erase(entry.index); }

void PhysicsWorld::Orphan(ColliderEntry& e) {
  e.collider = nullptr;
  Unlink(e);  // the object is still there while its components are freed
  orphans_.push_back(&e);
}

void PhysicsWorld::DropOrphans() {
  // Lowest index first, as a scan of the entries from the front would drop them.
  while (!orphans_.empty()) {
    auto lowest =
        std::min_element(orphans_.begin(), orphans_.end(),
                         [](const ColliderEntry* a, const ColliderEntry* b) { return a->index < b->index; });
    Erase((*lowest)->index);
  }
}

void PhysicsWorld::Erase(size_t index) {
  ColliderEntry& e = *entries_[index];
  if (e.held) Place(e);  // only to drop it from the held list
  Unlink(e);
  if (e.hasBody) {
    std::erase(bodies_, &e);
  } else {
    byZ_.Erase(e, e.filedZ);
    if (!e.parked) DropNear(e);
  }
  if (!e.collider) std::erase(orphans_, &e);
  byId_[e.id - idBase_] = nullptr;
  ++layoutVersion_;
  if (!e.parked) world_->removeCollisionObject(e.body.get());
  const size_t last = entries_.size() - 1;
  SetMark(index, index != last && Marked(last));  // the last entry moves here, with its mark
  SetMark(last, false);
  if (index != last) {
    entries_[index] = std::move(entries_.back());
    entries_[index]->index = index;
  }
  entries_.pop_back();
  if (entries_.empty()) {
    widestSpan_ = 0;
    ForgetIds();
  }
}

void PhysicsWorld::ForgetIds() {
  byId_.clear();
  idBase_ = nextId_;
}

void PhysicsWorld::EraseAll() {
  for (size_t i = entries_.size(); i-- > 0;) {
    ColliderEntry& e = *entries_[i];
    if (e.held) Place(e);  // only to drop it from the held list
    if (e.linked) {
      e.linked = false;
      e.object->SetMoveObserver(nullptr);  // none of its entries stays
    }
    if (!e.parked) world_->removeCollisionObject(e.body.get());
    ++layoutVersion_;
    entries_.pop_back();
  }
  bodies_.clear();
  near_.clear();
  orphans_.clear();
  byZ_.Clear();
  ForgetIds();
  firstOfObject_.clear();
  std::fill(marks_.begin(), marks_.end(), uint64_t{0});
  widestSpan_ = 0;
  touching_.clear();
}

void PhysicsWorld::Link(ColliderEntry& e) {
  auto [it, added] = firstOfObject_.try_emplace(e.object, nullptr);
  e.nextOfObject = it->second;
  it->second = &e;
  e.linked = true;
  e.object->SetMoveObserver(&e);
}

void PhysicsWorld::Unlink(ColliderEntry& e) {
  if (!e.linked) return;
  e.linked = false;
  auto it = firstOfObject_.find(e.object);
  ColliderEntry** link = &it->second;
  while (*link != &e) link = &(*link)->nextOfObject;
  *link = e.nextOfObject;
  e.nextOfObject = nullptr;
  e.object->SetMoveObserver(it->second);  // the next entry speaks for the object, or none
  if (!it->second) firstOfObject_.erase(it);
}

void PhysicsWorld::SetMark(size_t index, bool mark) {
  const uint64_t bit = uint64_t{1} << (index % 64);
  marks_[index / 64] = mark ? marks_[index / 64] | bit : marks_[index / 64] & ~bit;
}

void PhysicsWorld::NoteSpan(ColliderEntry& e) {
  const float span = e.reach + kNearBodyDistance + Vec3::Scale(e.pose.scale, e.center).Length();
  e.span = span + kWindowSlack;
  if (span > widestSpan_) widestSpan_ = span;
}

bool PhysicsWorld::NearTheBodiesAlongZ(const ColliderEntry& e, float z) const {
  return z >= held_.BodiesMinZ() - e.span && z <= held_.BodiesMaxZ() + e.span;
}

void PhysicsWorld::ReadNear(Vec3 center, float radius) {
  reading_.clear();
  const float w = Window();
  byZ_.ForRange(center.z - radius - w, center.z + radius + w, [&](ColliderEntry& e) {
    if (e.readStep != step_ && std::fabs(e.filedZ - center.z) <= radius + e.span) reading_.push_back(&e);
  });
  std::sort(reading_.begin(), reading_.end(),
            [](const ColliderEntry* a, const ColliderEntry* b) { return a->index < b->index; });
  for (ColliderEntry* e : reading_) Visit(*e);
}

void PhysicsWorld::SetHasBody(ColliderEntry& entry, bool hasBody) {
  if (entry.hasBody == hasBody) return;
  entry.hasBody = hasBody;
  if (entry.held) Place(entry);
  if (hasBody) {
    byZ_.Erase(entry, entry.filedZ);
    if (!entry.parked) DropNear(entry);
    bodies_.push_back(&entry);
  } else {
    std::erase(bodies_, &entry);
    entry.filedZ = ZOrder::Key(entry.pose.position.z);
    byZ_.Insert(entry, entry.filedZ);
    NoteSpan(entry);
    AddNear(entry);  // it stays in Bullet's world until no step needs it
  }
  MarkMoved(entry);
  ++layoutVersion_;
  if (entry.parked) {
    Place(entry);
    entry.parked = false;  // a body is always in Bullet's world
    Insert(entry);
  } else {
    Reinsert(entry);
  }
}

void PhysicsWorld::AddNear(ColliderEntry& e) {
  e.nearIndex = near_.size();
  e.neededStep = step_;
  near_.push_back(&e);
}

void PhysicsWorld::DropNear(ColliderEntry& e) {
  ColliderEntry* last = near_.back();
  near_[e.nearIndex] = last;
  last->nearIndex = e.nearIndex;
  near_.pop_back();
}

void PhysicsWorld::Unpark(ColliderEntry& e) {
  e.parked = false;
  Insert(e);  // its body's transform followed its pose while parked
  AddNear(e);
}

void PhysicsWorld::Park(ColliderEntry& e) {
  if (e.held) {
    Place(e);  // Bullet's place for it no longer matters
    ++layoutVersion_;
  }
  world_->removeCollisionObject(e.body.get());
  e.parked = true;
  DropNear(e);
}

void PhysicsWorld::ParkUnneeded() {
  for (size_t i = near_.size(); i-- > 0;) {
    ColliderEntry& e = *near_[i];
    if (step_ - e.neededStep > kParkAfterSteps) Park(e);
  }
}

void PhysicsWorld::UnparkNear(Vec3 center, float radius) {
  const float w = Window();
  byZ_.ForRange(center.z - radius - w, center.z + radius + w, [&](ColliderEntry& e) {
    // A held one may be where its object is or where Bullet has it; the others at worldCenter.
    const float near = radius + e.reach + kNearBodyDistance;
    const Vec3 d = e.worldCenter - center;
    if (e.held ? !HeldColliders::NearBall(e, center, radius) : Vec3::Dot(d, d) >= near * near) return;
    e.neededStep = step_;
    if (e.parked) Unpark(e);
  });
}

void PhysicsWorld::Insert(ColliderEntry& e) {
  world_->addCollisionObject(e.body.get(), e.hasBody ? kBodyGroup : kStaticGroup,
                             btBroadphaseProxy::AllFilter);
  // A sleeping object is skipped by Bullet's bounds pass; pairs with an awake body still run.
  e.body->forceActivationState(e.hasBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Reinsert(ColliderEntry& e) {
  if (e.parked) return;
  world_->removeCollisionObject(e.body.get());
  Insert(e);
}

void PhysicsWorld::Locate(ColliderEntry& e) { e.worldCenter = HeldCenter(e); }

void PhysicsWorld::Place(ColliderEntry& e) {
  Locate(e);
  const Quat& q = e.pose.rotation;
  e.body->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(e.worldCenter)));
  if (e.held) held_.Release(e);
}

bool PhysicsWorld::SyncHeld(ColliderEntry& e) {
  const Collider& c = *e.collider;
  if (c.isTrigger != e.isTrigger || !(c.center == e.center) || !(c.Shape() == e.local)) return false;
  const SceneObject::WorldPlacement& w = e.object->World();
  if (w.version != e.worldVersion) {
    if (!(w.scale == e.pose.scale)) return false;
    e.worldVersion = w.version;
    e.pose = {w.position, w.rotation, w.scale};
    ++layoutVersion_;
  }
  if (held_.NearABody(e)) HandOver(e);
  return true;
}

void PhysicsWorld::HandOver(ColliderEntry& e) {
  Place(e);
  world_->updateSingleAabb(e.body.get());
  ++layoutVersion_;
}

void PhysicsWorld::HandOverNear(Vec3 center, float radius) {
  if (!held_.TakeBall(center, radius)) return;
  ReadNear(center, radius);
  UnparkNear(center, radius);
  if (held_.Empty()) return;
  // Those near the ball where they are or where Bullet has them (within W more of their
  // objects).
  const float w = 2 * Window();
  found_.clear();
  ++walk_;
  auto take = [&](ColliderEntry& e) {
    if (!e.held || e.visit == walk_ || !HeldColliders::NearBall(e, center, radius)) return;
    e.visit = walk_;
    found_.push_back(&e);
  };
  byZ_.ForRange(center.z - radius - w, center.z + radius + w, take);
  // Last held first: a hand-over moves the last held entry into the freed place, so the others'
  // places stay as they are.
  std::sort(found_.begin(), found_.end(),
            [](const ColliderEntry* a, const ColliderEntry* b) { return a->heldIndex > b->heldIndex; });
  for (ColliderEntry* e : found_) HandOver(*e);
}

void PhysicsWorld::HandOverAll() {
  while (!held_.Empty()) HandOver(*held_.List().back());
}

void PhysicsWorld::Rebuild(ColliderEntry& e) {
  if (!e.parked) world_->removeCollisionObject(e.body.get());
  e.scaled = ScaleShape(e.local, e.pose.scale);
  e.reach = Reach(e.scaled);
  auto shape = MakeShape(e.scaled);
  e.body->setCollisionShape(shape.get());
  e.shape = std::move(shape);
  if (!e.parked) Insert(e);
}

void PhysicsWorld::SyncAll() {
  DropOrphans();  // freed without leaving the world: drop them, do not touch them
  SyncBodies();
  const float w = 2 * Window();
  const float lo = held_.BodiesMinZ() - w, hi = held_.BodiesMaxZ() + w;
  CollectVisits(lo, hi, false);
  for (ColliderEntry* e : visiting_) {
    if (e->windowStep == step_) {
      e->neededStep = step_;
      Visit(*e);
    } else {
      VisitFar(*e);
    }
    if (e->parked && e->neededStep == step_) Unpark(*e);
  }
  ParkUnneeded();
}

void PhysicsWorld::SyncEvery() {
  DropOrphans();
  SyncBodies();
  const float inf = std::numeric_limits<float>::infinity();
  CollectVisits(-inf, inf, true);
  for (ColliderEntry* e : visiting_) Visit(*e);
}

// Bodies first, in entry order: the others are judged against where the bodies are in this step.
void PhysicsWorld::SyncBodies() {
  held_.StartStep();
  std::sort(bodies_.begin(), bodies_.end(),
            [](const ColliderEntry* a, const ColliderEntry* b) { return a->index < b->index; });
  for (ColliderEntry* e : bodies_) {
    Sync(*e, false);
    if (const btBroadphaseProxy* proxy = e->body->getBroadphaseHandle()) {
      held_.AddBody({FromBt(proxy->m_aabbMin), FromBt(proxy->m_aabbMax)});
    }
  }
}

void PhysicsWorld::CollectVisits(float lo, float hi, bool all) {
  // The moved entries are marked already; those in the range that may be near a body along z
  // join them, and the held ones Bullet may have near a body where it placed them.
  ++step_;
  auto inWindow = [&](ColliderEntry& e) {
    if (all || NearTheBodiesAlongZ(e, e.filedZ)) {
      e.windowStep = step_;
      MarkMoved(e);
    } else if (e.held && held_.NearABody(e)) {
      MarkMoved(e);
    }
  };
  byZ_.ForRange(lo, hi, inWindow);
  // In entry order, as a scan of every entry would sync them: Bullet's trees then grow alike.
  // Moves told from here on (a read may bring an owed transform up to date) wait for the next
  // step.
  visiting_.clear();
  for (size_t word = 0; word < marks_.size(); ++word) {
    for (uint64_t bits = marks_[word]; bits != 0; bits &= bits - 1) {
      ColliderEntry* e = entries_[word * 64 + static_cast<size_t>(std::countr_zero(bits))].get();
      if (!e->hasBody) visiting_.push_back(e);  // bodies are synced every step anyway
    }
    marks_[word] = 0;
  }
}

void PhysicsWorld::Visit(ColliderEntry& e) {
  e.readStep = step_;
  if (!(e.held && SyncHeld(e))) {
    Sync(e, true);
    if (e.held && held_.NearABody(e)) HandOver(e);
  }
  Refile(e);
}

// Where a far move took it, without a look. A far move is held, as Sync holds it, unless it came
// into the window, its collider changed, or Bullet has it near a body: then the whole visit.
void PhysicsWorld::VisitFar(ColliderEntry& e) {
  const Collider& c = *e.collider;
  const SceneObject::WorldPlacement& w = e.object->UnsettledWorld();
  const bool same =
      c.isTrigger == e.isTrigger && c.center == e.center && c.Shape() == e.local && w.scale == e.pose.scale;
  if (NearTheBodiesAlongZ(e, ZOrder::Key(w.position.z))) e.neededStep = step_;
  if (!same || e.neededStep == step_) return Visit(e);
  if (w.version != e.worldVersion) {
    e.worldVersion = w.version;
    const Pose pose{w.position, w.rotation, w.scale};
    if (!(pose == e.pose)) {
      e.pose = pose;
      ++layoutVersion_;
      if (e.parked) {
        Place(e);
      } else {
        held_.Hold(e, entries_.size(), entries_.capacity());
      }
      NoteSpan(e);
    }
  }
  if (e.held && held_.NearABody(e)) return Visit(e);
  Refile(e);
}

void PhysicsWorld::Refile(ColliderEntry& e) {
  // Bullet's place for a held one stays within W of its object along z.
  if (e.held && !(std::fabs(e.placedCenter.z - e.pose.position.z) <= Window())) HandOver(e);
  const float key = ZOrder::Key(e.pose.position.z);
  if (key == e.filedZ) return;
  byZ_.Move(e, e.filedZ, key);
  e.filedZ = key;
}

void PhysicsWorld::Sync(ColliderEntry& e, bool mayHold) {
  const Collider& c = *e.collider;
  const ColliderShape local = c.Shape();
  const bool refilter = c.isTrigger != e.isTrigger;
  bool reshape = !(local == e.local);
  bool moved = !(c.center == e.center);
  // An object that did not move keeps its pose: only the collider's own fields are compared.
  const SceneObject::WorldPlacement& w = e.object->World();
  if (w.version != e.worldVersion) {
    e.worldVersion = w.version;
    const Pose pose{w.position, w.rotation, w.scale};
    reshape = reshape || !(pose.scale == e.pose.scale);
    moved = moved || !(pose == e.pose);
    e.pose = pose;
  }
  if (!refilter && !reshape && !moved) return;
  e.isTrigger = c.isTrigger;
  e.center = c.center;
  e.local = local;
  if (!e.hasBody) ++layoutVersion_;
  if (mayHold && !reshape && !refilter && !e.parked) {
    held_.Hold(e, entries_.size(), entries_.capacity());  // SyncAll hands it over at once when a body is near
    NoteSpan(e);
    return;
  }
  Place(e);
  if (reshape) {
    Rebuild(e);
  } else if (refilter) {
    Reinsert(e);
  } else if (!e.parked) {
    world_->updateSingleAabb(e.body.get());
  }
  if (!e.hasBody) NoteSpan(e);
}

// Bullet's own detection pass first visits every object to refresh the awake ones' bounds; here
// only bodies are awake, so they are refreshed alone, in the order that pass would take them.
const std::vector<PhysicsWorld::IdPair>& PhysicsWorld::DetectTouching() {
  found_.assign(bodies_.begin(), bodies_.end());
  std::sort(found_.begin(), found_.end(), [](const ColliderEntry* a, const ColliderEntry* b) {
    return a->body->getWorldArrayIndex() < b->body->getWorldArrayIndex();
  });
  for (ColliderEntry* e : found_) {
    if (e->body->isActive()) world_->updateSingleAabb(e->body.get());
  }
  world_->computeOverlappingPairs();
  dispatcher_->dispatchAllCollisionPairs(broadphase_->getOverlappingPairCache(), world_->getDispatchInfo(),
                                         dispatcher_.get());
  touching_.clear();
  int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    bool touches = false;
    for (int j = 0; j < m->getNumContacts() && !touches; ++j)
      touches = m->getContactPoint(j).getDistance() <= 0;
    const ColliderEntry* a = EntryOf(m->getBody0());
    const ColliderEntry* b = EntryOf(m->getBody1());
    if (!touches || !a || !b) continue;
    touching_.push_back(std::minmax(a->id, b->id));
  }
  std::sort(touching_.begin(), touching_.end());
  touching_.erase(std::unique(touching_.begin(), touching_.end()), touching_.end());
  return touching_;
}

ColliderEntry* PhysicsWorld::Find(uint64_t id) const {
  return id >= idBase_ && id - idBase_ < byId_.size() ? byId_[id - idBase_] : nullptr;
}

bool PhysicsWorld::Contains(const ColliderEntry& e, Vec3 p) {
  Vec3 local = e.pose.rotation.Inverse() * (p - e.worldCenter);
  return ShapeContains(e.scaled, local);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float length) const {
  Vec3 to = origin + dir * length;
  NearestRay ray(origin);
  world_->rayTest(ToBt(origin), ToBt(to), ray);
  return ray.Hit(dir, length);
}

std::optional<RaycastHit> PhysicsWorld::RaycastAmong(const std::vector<const ColliderEntry*>& entries,
                                                     Vec3 origin, Vec3 dir, float length) const {
  // As btCollisionWorld::rayTest would answer among these, nearest hit kept (the first of
  // equally near ones): each shape tested exactly where the library has it, and the library's
  // own test asked only where the exact answers cannot tell what it would say.
  auto resolve = [&](RayContest::Bid& bid) {
    const ColliderEntry& e = *bid.entry;
    const btTransform fromTrans(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform toTrans(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    NearestRay ray(origin);
    btCollisionWorld::rayTestSingle(fromTrans, toTrans, e.body.get(), e.shape.get(), RayPlacement(e), ray);
    if (!ray.m_collisionObject) return false;
    bid.distance = ray.m_closestHitFraction * length;
    bid.normal = FromBt(ray.normal).Normalized();
    return true;
  };
  RayContest contest;
  for (const ColliderEntry* e : entries) {
    if (!e->collider) continue;  // a parked one is tested where its body is placed, as the others
    RayContest::Bid bid;
    if (RayBounds(*e, origin, dir, length, bid)) contest.Offer(bid, resolve);
  }
  const std::optional<RayContest::Bid> nearest = contest.Winner(resolve);
  if (!nearest) return std::nullopt;
  RaycastHit hit;
  hit.collider = nearest->entry->collider;
  hit.object = nearest->entry->object;
  hit.distance = nearest->distance;
  hit.point = origin + dir * nearest->distance;
  hit.normal = nearest->normal;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius) const {
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector collect;
  collect.probe = &probe;
  world_->contactTest(&probe, collect);
  auto byId = [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; };
  std::sort(collect.found.begin(), collect.found.end(), byId);
  collect.found.erase(std::unique(collect.found.begin(), collect.found.end()), collect.found.end());
  std::vector<Collider*> out;
  for (const ColliderEntry* e : collect.found) out.push_back(e->collider);
  return out;
}

}  // namespace engine
