#pragma once
// Trigger enters a fast body would step over (internal to engine/physics). A body that moves
// farther in one physics step than its own reach can pass wholly through a thin trigger between
// two steps, so the step never sees the pair touch. BodySweep keeps where each body's collider
// was at the last step and sweeps its shape from there to where it is now, collecting every
// collider it passes through on the way.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
struct ColliderEntry;

class BodySweep {
 public:
  using IdPair = std::pair<uint64_t, uint64_t>;
  struct Crossing {
    double fraction;  // of the way from the last place to this one where they met
    IdPair pair;      // lower id first
  };

  // Appends to `crossed` each body collider that moved farther than its reach since the last
  // Record, paired with every collider its shape passes through between the two places that
  // may raise a trigger enter. Bullet must have the bodies where they are now (after SyncAll).
  // The sweep is cut to the world's colliders, so any speed costs the same.
  void Crossed(PhysicsWorld& world, std::vector<Crossing>& crossed);
  // Notes where every body collider is now, for the next step's sweep.
  void Record(const PhysicsWorld& world);
  void Clear() {
    last_.clear();
    stillKnown_ = false;
  }

  struct Box {
    Vec3 min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
             std::numeric_limits<float>::infinity()};
    Vec3 max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity()};
    void Add(Vec3 p, float r) {
      min = {std::min(min.x, p.x - r), std::min(min.y, p.y - r), std::min(min.z, p.z - r)};
      max = {std::max(max.x, p.x + r), std::max(max.y, p.y + r), std::max(max.z, p.z + r)};
    }
  };

 private:
  const Box& StillBounds(const PhysicsWorld& world);

  std::vector<std::pair<uint64_t, Vec3>> last_;  // body collider id, world center; by id
  Box still_;                                    // of the colliders without a body
  uint64_t stillVersion_ = 0;
  bool stillKnown_ = false;
};

}  // namespace engine
