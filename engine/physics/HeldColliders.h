#pragma once
// The colliders PhysicsWorld holds back from Bullet (internal to engine/physics). A collider
// without a body that moves while far from every body (things bobbing or spinning in place, out
// of every body's way) moves only in its entry; Bullet keeps it where it was. It cannot touch a
// body there or here, so the pairs that touch are the same. This list says which entries are
// held and when one comes within kNearBodyDistance of a body's bounds, or of a query's ray or
// sphere, so the world hands it to Bullet before anything could tell.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ColliderEntry;

class HeldColliders {
 public:
  // How close a held collider may come to a body or a query before Bullet gets its placement:
  // well beyond every contact distance and margin.
  static constexpr float kNearBodyDistance = 1.0f;
  struct Bounds {
    Vec3 min, max;
  };

  HeldColliders();

  // A step starts: the bodies' bounds and the query balls handed over start again.
  void StartStep();
  // A body's bounds as Bullet has them in this step.
  void AddBody(Bounds bounds);
  // Holds `e` (when it is not held yet) and notes how far its center may lie from its object's
  // position. Room is kept for `entryRoom` entries once `entryCount` outgrow it, so holding one
  // never allocates in a step.
  void Hold(ColliderEntry& e, size_t entryCount, size_t entryRoom);
  // Takes a held `e` off the list.
  void Release(ColliderEntry& e);

  // Whether a held `e`, where it is or where Bullet has it, is near one of this step's bodies.
  bool NearABody(const ColliderEntry& e) const;
  // Notes a query's ball; false when it lies inside one noted since the step started (a sweep
  // of rays from one origin), which has handed over all it could reach.
  bool TakeBall(Vec3 center, float radius);
  // Whether a held `e` is near enough the ball for a query within it to reach.
  static bool NearBall(const ColliderEntry& e, Vec3 center, float radius);

  const std::vector<ColliderEntry*>& List() const { return held_; }
  bool Empty() const { return held_.empty(); }
  // The z this step's bodies span together (empty, min above max, without bodies).
  float BodiesMinZ() const { return bodiesMinZ_; }
  float BodiesMaxZ() const { return bodiesMaxZ_; }

 private:
  std::vector<ColliderEntry*> held_;
  std::vector<Bounds> bodyBounds_;                       // this step's, of each body as Bullet has them
  float bodiesMinZ_ = 0, bodiesMaxZ_ = 0;                // the z they span together
  std::vector<std::pair<Vec3, float>> handedOverBalls_;  // since the step started
};

}  // namespace engine
