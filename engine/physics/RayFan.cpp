#include "engine/physics/RayFan.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Widens each ball: the quick test works out how far off a ray passes as a difference of
// squares, which loses a little for balls far from the origin.
constexpr float kBallSlack = 0.02f;
}  // namespace

// A ball around the entry's shape as it is placed now. A held shape's center lies within
// centerOffset of its object's position.
RayFan::Ball RayFan::BallOf(const ColliderEntry& e) const {
  Ball b{};
  const Vec3 center = e.held ? e.pose.position : e.worldCenter;
  b.offset = center - origin_;
  b.length2 = Vec3::Dot(b.offset, b.offset);
  b.reach = e.reach + (e.held ? e.centerOffset : 0.0f) + kBallSlack;
  b.body = e.hasBody;
  return b;
}

void RayFan::FindBalls() const {
  balls_.clear();
  for (const ColliderEntry* e : live_) balls_.push_back(BallOf(*e));
}

void RayFan::Near(Vec3 unit, float length) const {
  near_.clear();
  for (size_t i = 0; i < balls_.size(); ++i) {
    // A body may have moved with no new layout: its ball is taken where it is now.
    const Ball b = balls_[i].body ? BallOf(*live_[i]) : balls_[i];
    const float along = Vec3::Dot(b.offset, unit);
    if (along < -b.reach || along > length + b.reach) continue;
    if (b.length2 - along * along > b.reach * b.reach) continue;
    near_.push_back(live_[i]);
  }
}

}  // namespace engine
