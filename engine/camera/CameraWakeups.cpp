#include "engine/camera/CameraWakeups.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Room for the rounding of the lengths added up, by their size: they are worked out in double
// from float placements, so a far smaller part would do.
constexpr double kRelativeRoom = 1e-6;

double Length(Vec3 a, Vec3 b) {
  const double x = static_cast<double>(a.x) - b.x, y = static_cast<double>(a.y) - b.y,
               z = static_cast<double>(a.z) - b.z;
  return std::sqrt(x * x + y * y + z * z);
}
}  // namespace

// A point's depth along the camera's forward axis f from the camera at p is (point - p) . f.
// From (p0, f0) to (p1, f1) it changes by at most |p1 - p0| + |point - p0| |f1 - f0| (f of unit
// length). Along the poses the checks see, those steps add up, and |point - p| stays within the
// reach it had plus the travel since. So a component that rested `clear` from any change is safe
// until the odometer has grown by `clear`. The camera stands still through the late pass (its rig
// places it after the pass), so the pose a component rests at is the one the last check saw.
bool CameraWakeups::Rest(Component& who, unsigned ticking, const SceneObject& camera, Vec3 from, Vec3 forward,
                         float reach, float clear) {
  if (!(clear > 0) || !std::isfinite(reach) || !std::isfinite(clear)) return false;
  if (resting_.empty()) {
    camera_ = const_cast<SceneObject*>(&camera);
    from_ = from;
    forward_ = forward;
    travel_ = 0;
    widest_ = 0;
    if (resting_.capacity() == 0) resting_.reserve(64);
  } else if (camera_.Get() != &camera || !(from == from_) || !(forward == forward_)) {
    return false;  // another camera, or one moved since the check: no bound from here
  }
  widest_ = std::max(widest_, static_cast<double>(reach));
  resting_.push_back({&who, ticking, travel_ + clear});
  std::push_heap(resting_.begin(), resting_.end(), Later);
  who.SetTicking(TickNone);
  return true;
}

void CameraWakeups::Check() {
  if (resting_.empty()) return;
  const SceneObject* camera = camera_.Get();
  if (!camera) return WakeAll();
  const SceneObject::WorldPlacement& now = camera->World();
  const Vec3 forward = now.rotation * Vec3{0, 0, 1};
  const double moved = Length(now.position, from_);
  travel_ += (moved + (widest_ + moved) * Length(forward, forward_)) * (1 + kRelativeRoom);
  widest_ += moved;  // every resting point may now lie that much further from the camera
  from_ = now.position;
  forward_ = forward;
  while (!resting_.empty() && resting_.front().wakeAt <= travel_) {
    std::pop_heap(resting_.begin(), resting_.end(), Later);
    Sleeper s = resting_.back();
    resting_.pop_back();
    Wake(s);
  }
}

void CameraWakeups::WakeAll() {
  for (Sleeper& s : resting_) Wake(s);
  resting_.clear();
}

void CameraWakeups::Wake(Sleeper& s) {
  if (Component* c = s.who.Get()) c->SetTicking(s.ticking);
}

void CameraWakeups::Clear() {
  resting_.clear();
  camera_ = nullptr;
}

}  // namespace engine
