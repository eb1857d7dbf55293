#pragma once
// Many rays from one origin (a sensing sweep): what they can hit is gathered once, by one query
// of the collision world around the origin, and each ray is then tested against that short list.
// Each ray's answer is the one Physics::Raycast gives from that origin (short of which of two
// exactly equally near hits it reports), also after colliders left the world between rays.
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
  Vec3 origin_{};
  float reach_ = 0;
  bool gathered_ = false;
  std::vector<Candidate> candidates_;
  // The candidates' entries still in the world, as of the world's layout liveVersion_.
  mutable std::vector<const ColliderEntry*> live_;
  mutable uint64_t liveVersion_ = 0;
};

}  // namespace engine
