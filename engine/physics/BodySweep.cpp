#include "engine/physics/BodySweep.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Margin around the colliders beyond which a sweep can meet nothing.
constexpr float kBoundsMargin = 1.0f;

using Box = BodySweep::Box;

float Axis(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Where a held collider may be: Bullet's place for it and near its object.
void AddEntry(Box& box, const ColliderEntry& e) {
  if (!e.held) {
    box.Add(e.worldCenter, e.reach + kBoundsMargin);
    return;
  }
  box.Add(e.placedCenter, e.reach + kBoundsMargin);
  box.Add(e.pose.position, e.reach + e.centerOffset + kBoundsMargin);
}

// Cuts the segment from..to to the box (slab by slab); false when it misses the box.
bool Clip(Vec3& from, Vec3& to, const Box& box) {
  float enter = 0, leave = 1;
  const Vec3 d = to - from;
  for (int i = 0; i < 3; ++i) {
    const float o = Axis(from, i), step = Axis(d, i), lo = Axis(box.min, i), hi = Axis(box.max, i);
    if (step == 0) {
      if (o < lo || o > hi) return false;
      continue;
    }
    float t0 = (lo - o) / step, t1 = (hi - o) / step;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  const Vec3 start = from;
  from = start + d * enter;
  to = start + d * leave;
  return true;
}

// Every collider the swept shape meets that may pair with the body, not only the nearest.
struct AllHits : btCollisionWorld::ConvexResultCallback {
  const ColliderEntry* body = nullptr;
  std::vector<std::pair<float, uint64_t>> hits;  // fraction of the sweep, collider id

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* e = static_cast<const ColliderEntry*>(
        static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    return e && e->collider && e->object != body->object && (e->isTrigger || body->isTrigger);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hits.emplace_back(r.m_hitFraction,
                      static_cast<const ColliderEntry*>(r.m_hitCollisionObject->getUserPointer())->id);
    return m_closestHitFraction;  // left at 1, so every hit along the way is reported
  }
};

// In double: a move of 1e20 or more would overflow the squares in float.
double Far(Vec3 a, Vec3 b) {
  const double x = double(a.x) - b.x, y = double(a.y) - b.y, z = double(a.z) - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Where the colliders without a body may be, worked out again only after one of them changed.
const Box& BodySweep::StillBounds(const PhysicsWorld& world) {
  if (stillVersion_ == world.LayoutVersion() && stillKnown_) return still_;
  still_ = Box{};
  for (const auto& other : world.Entries()) {
    if (!other->hasBody && other->collider) AddEntry(still_, *other);
  }
  stillVersion_ = world.LayoutVersion();
  stillKnown_ = true;
  return still_;
}

void BodySweep::Crossed(PhysicsWorld& world, std::vector<Crossing>& crossed) {
  for (const ColliderEntry* body : world.Bodies()) {
    const ColliderEntry& e = *body;
    if (!e.collider) continue;
    auto it = std::lower_bound(last_.begin(), last_.end(), e.id,
                               [](const auto& record, uint64_t id) { return record.first < id; });
    if (it == last_.end() || it->first != e.id) continue;
    const Vec3 last = it->second;
    Vec3 from = last, to = e.worldCenter;
    if (!Finite(from) || !Finite(to) || !(Far(from, to) > e.reach)) continue;
    // Every collider of another object: those without a body (never on a body's object) and
    // the other bodies.
    Box others = StillBounds(world);
    for (const ColliderEntry* other : world.Bodies()) {
      if (other->object != e.object && other->collider) AddEntry(others, *other);
    }
    if (!Clip(from, to,
              {{others.min.x - e.reach, others.min.y - e.reach, others.min.z - e.reach},
               {others.max.x + e.reach, others.max.y + e.reach, others.max.z + e.reach}})) {
      continue;
    }
    world.HandOverNear((from + to) * 0.5f, static_cast<float>(Far(from, to) * 0.5) + e.reach);
    const btTransform& now = e.body->getWorldTransform();
    btTransform start(now.getBasis(), btVector3(from.x, from.y, from.z));
    btTransform end(now.getBasis(), btVector3(to.x, to.y, to.z));
    AllHits hits;
    hits.body = &e;
    world.Bullet().convexSweepTest(static_cast<const btConvexShape*>(e.shape.get()), start, end, hits);
    // Fractions of the clipped sweep, as fractions of the whole move.
    const double whole = Far(last, e.worldCenter);
    const double start0 = Far(last, from) / whole, span = Far(from, to) / whole;
    for (const auto& [fraction, id] : hits.hits) {
      crossed.push_back({start0 + fraction * span, id < e.id ? IdPair{id, e.id} : IdPair{e.id, id}});
    }
  }
}

void BodySweep::Record(const PhysicsWorld& world) {
  last_.clear();
  for (const ColliderEntry* e : world.Bodies()) {
    if (e->collider) last_.emplace_back(e->id, e->worldCenter);
  }
  std::sort(last_.begin(), last_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace engine
