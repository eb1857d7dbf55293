#pragma once
// Many rays from one origin (a sensing sweep): what they can hit is gathered once, by one query
// of the collision world around the origin, and each ray is then tested against that short list,
// by exact tests of the shapes. Each ray hits the collider Physics::Raycast hits from that origin
// (short of which of two exactly equally near hits it reports), also after colliders left the
// world between rays; the distance, point and normal agree within that ray's own precision (it
// stops within 1e-3 of a surface, farther along a ray that meets the surface aslant).
//
//   RayFan fan;
//   physics.Gather(fan, origin, 10.0f);
//   auto hit = physics.Cast(fan, direction, 6.0f);

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
struct ColliderEntry;

class RayFan {
 public:
  RayFan() {
    candidates_.reserve(kReserved);
    live_.reserve(kReserved);
    balls_.reserve(kReserved);
    near_.reserve(kReserved);
  }
  Vec3 Origin() const { return origin_; }
  float Reach() const { return reach_; }
  // Colliders gathered (some may have left the world since).
  size_t CandidateCount() const { return candidates_.size(); }

 private:
  friend class Physics;
  static constexpr size_t kReserved = 64;  // what a sweep around a racer usually finds
  struct Candidate {
    Ref<Collider> collider;
    uint64_t entryId = 0;
  };
  // A ball around each live entry's shape, from the origin, for a quick test of each ray: the
  // one test that passes over shapes a ray runs clear of.
  struct Ball {
    Vec3 offset;    // of its center from the origin
    float length2;  // offset's, squared
    float reach;    // the shape lies within this of the center
    float reach2;   // reach, squared
    bool body;      // a body's, which may move with no new layout: worked out again per ray
  };
  Ball BallOf(const ColliderEntry& entry) const;
  // The live entries' balls, worked out again with them.
  void FindBalls() const;
  // A body's ball, taken where the body is now.
  void RefreshBall(size_t i) const;
  // The live entries whose balls the ray from the origin along `unit` meets within `length`,
  // into near_, in their order.
  void Near(Vec3 unit, float length) const {
    near_.clear();
    Ball* balls = balls_.data();
    const size_t count = balls_.size();
    for (size_t i = 0; i < count; ++i) {
      if (balls[i].body) RefreshBall(i);
      const Ball& b = balls[i];
      const float along = Vec3::Dot(b.offset, unit);
      if (along < -b.reach || along > length + b.reach) continue;
      if (b.length2 - along * along > b.reach2) continue;
      near_.push_back(live_[i]);
    }
  }

  Vec3 origin_{};
  float reach_ = 0;
  bool gathered_ = false;
  std::vector<Candidate> candidates_;
  // The candidates' entries still in the world, as of the world's layout liveVersion_.
  mutable std::vector<const ColliderEntry*> live_;
  mutable std::vector<Ball> balls_;
  mutable uint64_t liveVersion_ = 0;
  mutable std::vector<const ColliderEntry*> near_;  // one cast's, room kept
};

}  // namespace engine
