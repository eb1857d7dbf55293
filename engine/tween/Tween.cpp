#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Frame times summed in double stay within this of the exact sum for hours of play.
constexpr double kTimeEpsilon = 1e-6;

float Lerp(float a, float b, float e) { return e == 1.0f ? b : a + (b - a) * e; }

Vec3 Lerp(Vec3 a, Vec3 b, float e) { return {Lerp(a.x, b.x, e), Lerp(a.y, b.y, e), Lerp(a.z, b.z, e)}; }

float& Axis(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Slerp along the shorter arc. A half turn has no shorter side (the dot product is 0 up to
// rounding); it turns the way the target's own sign points, so (0, 180, 0) from rest passes
// (0, 90, 0) rather than depending on the sign of a rounding error.
Quat ShortestSlerp(Quat a, Quat b, float t) {
  float d = Quat::Dot(a, b);
  if (d < -1e-4f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}
}  // namespace

bool Tween::BoundAlive() const { return LiveTarget() != nullptr; }

SceneObject* Tween::LiveTarget() const {
  SceneObject* o = target.Get();
  if (!o || o->IsDestroying()) return nullptr;
  if (!hasOwner) return o;
  const Component* c = owner.Get();
  return c && !c->IsDestroying() ? o : nullptr;
}

bool Tween::Begin(SceneObject& o) {
  Vec3 end = endPoint;
  if (hasDestination) {
    const SceneObject* d = destination.Get();
    if (!d) return false;
    end = d->Position();
  }
  switch (kind) {
    case TweenKind::Move:
    case TweenKind::Jump:
      from_ = o.Position();
      to_ = end;
      break;
    case TweenKind::LocalMove:
      from_ = o.LocalPosition();
      to_ = end;
      break;
    case TweenKind::MoveAxis: {
      Vec3 p = o.Position();
      fromValue_ = Axis(p, axis);
      toValue_ = hasDestination ? Axis(end, axis) : endValue;
      break;
    }
    case TweenKind::Rotate:
      fromRot_ = o.Rotation();
      toRot_ = Quat::Euler(end);
      from_ = o.EulerAngles();
      to_ = end;
      break;
    case TweenKind::Scale:
      from_ = o.LocalScale();
      to_ = end;
      break;
    case TweenKind::Value:
      fromValue_ = getter();
      toValue_ = endValue;
      break;
  }
  return true;
}

float Tween::HopArc(float p) const {
  float s = p * static_cast<float>(hops);
  float f = s - std::floor(s);
  return 4.0f * arcHeight * f * (1.0f - f);
}

void Tween::ApplyProgress(SceneObject& o, float p) {
  float e = EaseValue(ease, p);
  switch (kind) {
    case TweenKind::Move:
      o.SetPosition(Lerp(from_, to_, e));
      break;
    case TweenKind::LocalMove:
      o.SetLocalPosition(Lerp(from_, to_, e));
      break;
    case TweenKind::MoveAxis: {
      Vec3 pos = o.Position();
      Axis(pos, axis) = Lerp(fromValue_, toValue_, e);
      o.SetPosition(pos);
      break;
    }
    case TweenKind::Jump: {
      // The ease shapes the travel; the hops follow plain time so every arc is a parabola.
      Vec3 pos = Lerp(from_, to_, e);
      pos.y += HopArc(p);
      o.SetPosition(pos);
      break;
    }
    case TweenKind::Rotate:
      if (rotateMode == RotateMode::Shortest) {
        o.SetRotation(ShortestSlerp(fromRot_, toRot_, e));
      } else {
        o.SetRotation(Quat::Euler(Lerp(from_, to_, e)));
      }
      break;
    case TweenKind::Scale:
      o.SetLocalScale(Lerp(from_, to_, e));
      break;
    case TweenKind::Value:
      setter(Lerp(fromValue_, toValue_, e));
      break;
  }
}

void Tween::ApplyExact(SceneObject& o, bool atEnd) {
  switch (kind) {
    case TweenKind::Move:
    case TweenKind::Jump:
      o.SetPosition(atEnd ? to_ : from_);
      break;
    case TweenKind::LocalMove:
      o.SetLocalPosition(atEnd ? to_ : from_);
      break;
    case TweenKind::MoveAxis: {
      Vec3 pos = o.Position();
      Axis(pos, axis) = atEnd ? toValue_ : fromValue_;
      o.SetPosition(pos);
      break;
    }
    case TweenKind::Rotate:
      o.SetRotation(atEnd ? toRot_ : fromRot_);
      break;
    case TweenKind::Scale:
      o.SetLocalScale(atEnd ? to_ : from_);
      break;
    case TweenKind::Value:
      setter(atEnd ? toValue_ : fromValue_);
      break;
  }
}

Tween::Step Tween::AdvanceTo(double now) {
  // Objects are freed only at the end of a frame, so the target stays valid for the whole step.
  SceneObject* o = LiveTarget();
  if (!o) return Step::Dead;
  elapsed = now;
  double t = elapsed - delay;
  if (t < -kTimeEpsilon) return Step::Running;
  t = std::max(t, 0.0);
  if (!started) {
    if (!Begin(*o)) return Step::Dead;
    started = true;
    if (!alive) return Step::Dead;  // its getter ended it
  }
  if (duration <= 0.0f) {
    // No time to spend: snap to where the last cycle ends. An endless one holds there.
    ApplyExact(*o, !Backward(FinalCycle()));
    return loops < 0 ? Step::Running : Step::Completed;
  }
  double length = static_cast<double>(duration);
  if (loops > 0 && t >= loops * length - kTimeEpsilon) {
    ApplyExact(*o, !Backward(FinalCycle()));
    return Step::Completed;
  }
  double cycles = t / length;
  auto cycle = static_cast<int64_t>(std::floor(cycles));
  float u = static_cast<float>(cycles - static_cast<double>(cycle));
  ApplyProgress(*o, Backward(cycle) ? 1.0f - u : u);
  return Step::Running;
}

bool Tween::Finish() {
  SceneObject* o = target.Get();
  if (!o) return false;
  if (!started) {
    if (!Begin(*o)) return false;
    started = true;
    if (!alive) return false;
  }
  ApplyExact(*o, !Backward(FinalCycle()));
  return true;
}

double Tween::Overshoot() const {
  double t = std::max(elapsed - delay, 0.0);
  if (loops < 0) return 0.0;
  return std::max(t - loops * static_cast<double>(duration), 0.0);
}

}  // namespace engine
