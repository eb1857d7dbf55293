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
  b.reach2 = b.reach * b.reach;
  b.body = e.hasBody;
  return b;
}

void RayFan::FindBalls() const {
  balls_.clear();
  for (const ColliderEntry* e : live_) balls_.push_back(BallOf(*e));
}

void RayFan::RefreshBall(size_t i) const { balls_[i] = BallOf(*live_[i]); }

}  // namespace engine
