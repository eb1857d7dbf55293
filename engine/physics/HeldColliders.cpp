#include "engine/physics/HeldColliders.h"

#include <algorithm>
#include <limits>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr float kNearBody = HeldColliders::kNearBodyDistance;
// The bodies and query balls of one step: a few each.
constexpr size_t kReservedSmallLists = 16;

// Within `reach` of the box along every axis: a little more than within that distance, which
// only hands over a few more.
bool WithinReach(Vec3 p, const HeldColliders::Bounds& box, float reach) {
  return p.z > box.min.z - reach && p.z < box.max.z + reach && p.x > box.min.x - reach &&
         p.x < box.max.x + reach && p.y > box.min.y - reach && p.y < box.max.y + reach;
}

float SquaredDistance(Vec3 a, Vec3 b) { return Vec3::Dot(a - b, a - b); }

}  // namespace

HeldColliders::HeldColliders() {
  bodyBounds_.reserve(kReservedSmallLists);
  handedOverBalls_.reserve(kReservedSmallLists);
}

void HeldColliders::StartStep() {
  handedOverBalls_.clear();
  bodyBounds_.clear();
  bodiesMinZ_ = std::numeric_limits<float>::infinity();
  bodiesMaxZ_ = -std::numeric_limits<float>::infinity();
}

void HeldColliders::AddBody(Bounds bounds) {
  bodyBounds_.push_back(bounds);
  bodiesMinZ_ = std::min(bodiesMinZ_, bounds.min.z);
  bodiesMaxZ_ = std::max(bodiesMaxZ_, bounds.max.z);
}

void HeldColliders::Hold(ColliderEntry& e, size_t entryCount, size_t entryRoom) {
  if (!e.held) {
    if (held_.capacity() < entryCount) held_.reserve(entryRoom);
    e.held = true;
    e.placedCenter = e.worldCenter;  // where Bullet has it; worldCenter waits for the hand-over
    e.heldIndex = held_.size();
    held_.push_back(&e);
  }
  e.centerOffset = Vec3::Scale(e.pose.scale, e.center).Length();
}

void HeldColliders::Release(ColliderEntry& e) {
  e.held = false;
  ColliderEntry* last = held_.back();
  held_[e.heldIndex] = last;
  last->heldIndex = e.heldIndex;
  held_.pop_back();
}

// A held collider's center lies within centerOffset of its object's position, whichever way the
// object turned: that bound stands in for the center until the hand-over works it out.
bool HeldColliders::NearABody(const ColliderEntry& e) const {
  const float near = e.reach + kNearBody;
  // A long world lies mostly beyond every body along z: one comparison passes those over.
  const float nearHere = near + e.centerOffset;
  if ((e.pose.position.z <= bodiesMinZ_ - nearHere || e.pose.position.z >= bodiesMaxZ_ + nearHere) &&
      (e.placedCenter.z <= bodiesMinZ_ - near || e.placedCenter.z >= bodiesMaxZ_ + near)) {
    return false;
  }
  for (const Bounds& bounds : bodyBounds_) {
    if (WithinReach(e.pose.position, bounds, near + e.centerOffset) ||
        WithinReach(e.placedCenter, bounds, near)) {
      return true;
    }
  }
  return false;
}

bool HeldColliders::TakeBall(Vec3 center, float radius) {
  for (const auto& [c, r] : handedOverBalls_) {
    if (Vec3::Distance(center, c) + radius <= r) return false;
  }
  handedOverBalls_.emplace_back(center, radius);
  return true;
}

bool HeldColliders::NearBall(const ColliderEntry& e, Vec3 center, float radius) {
  const float near = radius + e.reach + kNearBody;
  const float nearHere = near + e.centerOffset;
  return SquaredDistance(e.pose.position, center) < nearHere * nearHere ||
         SquaredDistance(e.placedCenter, center) < near * near;
}

}  // namespace engine
