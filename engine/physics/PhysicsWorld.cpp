#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

constexpr int kBodyGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
// Box edges are rounded by the margin; keep it small so rays and contacts match the box.
constexpr float kBoxMargin = 0.01f;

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
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  std::vector<ColliderEntry*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return EntryOf(proxy) != nullptr; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other = w0->getCollisionObject() == probe ? w1->getCollisionObject()
                                                                         : w0->getCollisionObject();
    if (ColliderEntry* e = EntryOf(other)) found.push_back(e);
    return 0;
  }
};

}  // namespace

Pose WorldPose(const SceneObject& o) { return {o.Position(), o.Rotation(), o.LossyScale()}; }

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      filter_(std::make_unique<PairFilter>()),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get())) {
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  // Sleeping (never-moving) colliders keep their bounds; moved ones are refreshed in Sync.
  world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  RemoveAll([](Collider& c) { (void)c; });
}

ColliderEntry& PhysicsWorld::Add(Collider& collider, bool hasBody) {
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *owned;
  e.id = nextId_++;
  e.collider = &collider;
  e.handle = &collider;
  e.object = &collider.GetObject();
  e.isTrigger = collider.isTrigger;
  e.hasBody = hasBody;
  e.worldVersion = e.object->WorldVersion();
  e.pose = WorldPose(*e.object);
  e.center = collider.center;
  e.local = collider.Shape();
  e.index = entries_.size();
  e.body = std::make_unique<btCollisionObject>();
  e.body->setUserPointer(&e);
  entries_.push_back(std::move(owned));
  e.scaled = ScaleShape(e.local, e.pose.scale);
  e.shape = MakeShape(e.scaled);
  e.body->setCollisionShape(e.shape.get());
  Place(e);
  Insert(e);
  return e;
}

void PhysicsWorld::Remove(ColliderEntry& entry) { Erase(entry.index); }

void PhysicsWorld::Erase(size_t index) {
  ColliderEntry& e = *entries_[index];
  world_->removeCollisionObject(e.body.get());
  if (index + 1 != entries_.size()) {
    entries_[index] = std::move(entries_.back());
    entries_[index]->index = index;
  }
  entries_.pop_back();
}

void PhysicsWorld::SetHasBody(ColliderEntry& entry, bool hasBody) {
  if (entry.hasBody == hasBody) return;
  entry.hasBody = hasBody;
  Reinsert(entry);
}

void PhysicsWorld::Insert(ColliderEntry& e) {
  world_->addCollisionObject(e.body.get(), e.hasBody ? kBodyGroup : kStaticGroup, btBroadphaseProxy::AllFilter);
  // A sleeping object is skipped by Bullet's bounds pass; pairs with an awake body still run.
  e.body->forceActivationState(e.hasBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Reinsert(ColliderEntry& e) {
  world_->removeCollisionObject(e.body.get());
  Insert(e);
}

void PhysicsWorld::Place(ColliderEntry& e) {
  e.worldCenter = e.pose.position + e.pose.rotation * Vec3::Scale(e.pose.scale, e.center);
  const Quat& q = e.pose.rotation;
  e.body->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(e.worldCenter)));
}

void PhysicsWorld::Rebuild(ColliderEntry& e) {
  world_->removeCollisionObject(e.body.get());
  e.scaled = ScaleShape(e.local, e.pose.scale);
  auto shape = MakeShape(e.scaled);
  e.body->setCollisionShape(shape.get());
  e.shape = std::move(shape);
  Insert(e);
}

void PhysicsWorld::SyncAll() {
  for (size_t i = 0; i < entries_.size();) {
    if (!entries_[i]->handle) {
      Erase(i);  // freed without leaving the world: drop it, do not touch it
      continue;
    }
    Sync(*entries_[i]);
    ++i;
  }
}

void PhysicsWorld::Sync(ColliderEntry& e) {
  const Collider& c = *e.collider;
  // An object that did not move keeps its pose: only the collider's own fields are compared.
  const uint64_t version = e.object->WorldVersion();
  const bool placed = version == e.worldVersion;
  Pose pose = placed ? e.pose : WorldPose(*e.object);
  e.worldVersion = version;
  ColliderShape local = c.Shape();
  bool refilter = c.isTrigger != e.isTrigger;
  bool reshape = !(local == e.local) || !(pose.scale == e.pose.scale);
  bool moved = !(pose == e.pose) || !(c.center == e.center);
  if (!refilter && !reshape && !moved) return;
  e.isTrigger = c.isTrigger;
  e.pose = pose;
  e.center = c.center;
  e.local = local;
  Place(e);
  if (reshape) {
    Rebuild(e);
  } else if (refilter) {
    Reinsert(e);
  } else {
    world_->updateSingleAabb(e.body.get());
  }
}

const std::vector<PhysicsWorld::IdPair>& PhysicsWorld::DetectTouching() {
  world_->performDiscreteCollisionDetection();
  touching_.clear();
  int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    bool touches = false;
    for (int j = 0; j < m->getNumContacts() && !touches; ++j) touches = m->getContactPoint(j).getDistance() <= 0;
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
  for (const auto& e : entries_) {
    if (e->id == id) return e.get();
  }
  return nullptr;
}

bool PhysicsWorld::Contains(const ColliderEntry& e, Vec3 p) {
  Vec3 local = e.pose.rotation.Inverse() * (p - e.worldCenter);
  return ShapeContains(e.scaled, local);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float length) const {
  Vec3 to = origin + dir * length;
  NearestRay ray;
  ray.origin = origin;
  // The default ray test against convex shapes gives up when the ray starts within 0.01 of the
  // surface (its closest-point vector is then too short to count as a normal), so a ray from just
  // in front of a box face passed through it; the GJK cast reports that hit.
  ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  world_->rayTest(ToBt(origin), ToBt(to), ray);
  const ColliderEntry* e = EntryOf(ray.m_collisionObject);
  if (!e) return std::nullopt;
  RaycastHit hit;
  hit.collider = e->collider;
  hit.object = e->object;
  hit.distance = ray.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = FromBt(ray.normal).Normalized();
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
