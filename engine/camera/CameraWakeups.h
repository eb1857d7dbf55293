#pragma once
// Components that rest while a camera stays clear of what they watch for, and tick again once it
// may not. A component that works out the depth of a point along the camera's forward axis, and
// finds that depth `clear` from where anything would change, rests: it stops ticking, and is woken
// (its ticking given back) just before the late pass of the first frame in which the camera may
// have moved or turned enough to bring that depth within `clear`. The bound is by the camera's
// travel and turn since the component rested, with room for rounding, so the component wakes no
// later than it would have seen a change. The camera is the one thing watched: a component whose
// point or thresholds move must not rest.
//
// The camera's travel and turn are added up frame by frame, as an odometer: each frame adds how
// far the camera moved plus how far the widest resting reach swings with its turn. A component
// wakes once that sum has grown by its `clear` since it rested. Waking and resting follow a heap
// by that sum, so a frame with nobody to wake costs one read of the camera's placement, however
// many rest. The camera is taken to stand still through the late pass, as the rig places it
// after the pass: a rest asked for with the camera elsewhere than the last check saw it is refused.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class SceneObject;

class CameraWakeups {
 public:
  // Rests `who` until the depth of a point `reach` from `camera`, worked out with the camera at
  // `from` facing `forward`, may have changed by `clear`; then sets its ticking back to `ticking`.
  // Returns false, and leaves it ticking, when it cannot rest (a different camera is watched, the
  // camera moved since the check, or nothing is clear).
  bool Rest(Component& who, unsigned ticking, const SceneObject& camera, Vec3 from, Vec3 forward, float reach,
            float clear);
  // Wakes those the camera's travel and turn may have reached; before the late pass.
  void Check();
  // Forgets everyone, without waking (the scene is going).
  void Clear();
  size_t Resting() const { return resting_.size(); }

 private:
  struct Sleeper {
    Ref<Component> who;
    unsigned ticking;
    double wakeAt;  // wakes once travel_ reaches this
  };
  // The heap's order: the soonest to wake on top.
  static bool Later(const Sleeper& a, const Sleeper& b) { return a.wakeAt > b.wakeAt; }
  void WakeAll();
  void Wake(Sleeper& s);

  std::vector<Sleeper> resting_;  // a min-heap by wakeAt
  Ref<SceneObject> camera_;
  // The camera's pose at the last check (or the first rest), and the odometer since the first.
  Vec3 from_{};
  Vec3 forward_{};
  double travel_ = 0;
  double widest_ = 0;  // the largest reach among those resting
};

}  // namespace engine
