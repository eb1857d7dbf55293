#include "engine/camera/CameraWakeups.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Room for the rounding of the float placements the bounds are worked from, by their size.
constexpr double kRelativeRoom = 1e-5;

double Length(Vec3 a, Vec3 b) {
  const double x = static_cast<double>(a.x) - b.x, y = static_cast<double>(a.y) - b.y,
               z = static_cast<double>(a.z) - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

double Size(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

bool Later(const auto& a, const auto& b) { return a.wakeAt > b.wakeAt; }
}  // namespace

// A point's depth along the camera's forward axis f from the camera at p is (point - p) . f.
// From (p0, f0) to (p, f) it changes by at most |p - p0| + |point - p0| |f - f0| (f of unit
// length), and |p - p0| <= travel + |p0 - from|, |f - f0| <= turn + |f0 - forward|, where travel
// and turn are taken from the reference pose (from, forward). So the resting one is safe while
// travel + widest * turn < clear - |p0 - from| - reach * |f0 - forward|, with room for rounding.
bool CameraWakeups::Rest(Component& who, unsigned ticking, const SceneObject& camera, Vec3 from, Vec3 forward,
                         float reach, float clear) {
  if (!(clear > 0) || !std::isfinite(reach) || !std::isfinite(clear)) return false;
  if (resting_.empty()) {
    camera_ = const_cast<SceneObject*>(&camera);
    from_ = from;
    forward_ = forward;
    widest_ = 0;
    if (resting_.capacity() == 0) resting_.reserve(64);
  } else if (camera_.Get() != &camera) {
    return false;
  }
  const double room = kRelativeRoom * (Size(from) + Size(from_) + reach + 1.0);
  const double wakeAt = clear - Length(from, from_) - reach * Length(forward, forward_) - room;
  if (!(wakeAt > 0)) return false;
  widest_ = std::max(widest_, static_cast<double>(reach));
  resting_.push_back({&who, ticking, wakeAt});
  std::push_heap(resting_.begin(), resting_.end(), Later<Sleeper, Sleeper>);
  who.SetTicking(TickNone);
  return true;
}

void CameraWakeups::Check() {
  if (resting_.empty()) return;
  const SceneObject* camera = camera_.Get();
  if (!camera) return WakeAll();
  const SceneObject::WorldPlacement& now = camera->World();
  const Vec3 forward = now.rotation * Vec3{0, 0, 1};
  const double room = kRelativeRoom * (Size(now.position) + Size(from_) + widest_ + 1.0);
  const double reached = Length(now.position, from_) + widest_ * Length(forward, forward_) + room;
  while (!resting_.empty() && resting_.front().wakeAt <= reached) {
    std::pop_heap(resting_.begin(), resting_.end(), Later<Sleeper, Sleeper>);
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
