#include "engine/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float At(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float& Slot(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The nearest first entry found so far.
struct Entry {
  float t = kInfinity;
  Vec3 normal{};
  void Keep(float at, Vec3 n) {
    if (at < t) {
      t = at;
      normal = n;
    }
  }
};

// A ball of radius r around c, the ray's origin outside it. Solved from the ray's closest
// approach, which keeps a small ball far away precise.
void RayBall(Vec3 o, Vec3 d, Vec3 c, float r, Entry& entry) {
  const Vec3 m = o - c;
  const float b = Vec3::Dot(m, d);
  if (b >= 0) return;  // moving away
  const Vec3 closest = m - d * b;
  const float h = r * r - Vec3::Dot(closest, closest);
  if (h <= 0) return;  // passing by, or only touching
  const float t = -b - std::sqrt(h);
  if (t >= 0) entry.Keep(t, m + d * t);
}

// The side of a cylinder of radius r around the axis through c, between c -/+ half along it.
void RayCylinder(Vec3 o, Vec3 d, Vec3 c, int axis, float half, float r, Entry& entry) {
  Vec3 m = o - c, n = d;
  const float mAlong = At(m, axis), dAlong = At(d, axis);
  Slot(m, axis) = 0;
  Slot(n, axis) = 0;
  const float a = Vec3::Dot(n, n);
  const float b = Vec3::Dot(m, n);
  if (b >= 0 || a <= 0) return;  // moving away from the axis, or along it
  const float tc = -b / a;
  const Vec3 closest = m + n * tc;
  const float h = r * r - Vec3::Dot(closest, closest);
  if (h <= 0) return;
  const float t = tc - std::sqrt(h / a);
  if (t < 0 || std::fabs(mAlong + dAlong * t) > half) return;  // the caps' balls answer there
  entry.Keep(t, m + n * t);
}

// A capsule: the segment c -/+ half along `axis`, grown by r.
void RayCapsule(Vec3 o, Vec3 d, Vec3 c, int axis, float half, float r, Entry& entry) {
  Vec3 end{};
  Slot(end, axis) = half;
  RayCylinder(o, d, c, axis, half, r, entry);
  RayBall(o, d, c + end, r, entry);
  RayBall(o, d, c - end, r, entry);
}

// Slabs of the box of half extents h: the entry and the axis of the face entered (-1 when the
// origin lies within the box), or false for a miss.
bool RaySlabs(Vec3 h, Vec3 o, Vec3 d, float& tNear, int& axis) {
  tNear = -kInfinity;
  axis = -1;
  float tFar = kInfinity;
  for (int i = 0; i < 3; ++i) {
    const float oi = At(o, i), di = At(d, i), hi = At(h, i);
    if (di == 0) {
      if (std::fabs(oi) > hi) return false;
      continue;
    }
    float t0 = (-hi - oi) / di, t1 = (hi - oi) / di;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tNear) {
      tNear = t0;
      axis = i;
    }
    tFar = std::min(tFar, t1);
  }
  if (tNear >= tFar || tFar <= 0) return false;
  if (tNear <= 0) axis = -1;
  return true;
}

// The rounded edges and corners: the core's twelve edges, each grown by the margin into a
// capsule (its end balls are the corners). The ray starts outside all of them.
void RayEdges(Vec3 core, float margin, Vec3 o, Vec3 d, Entry& entry) {
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int corner = 0; corner < 4; ++corner) {
      Vec3 c{};
      Slot(c, u) = (corner & 1) ? At(core, u) : -At(core, u);
      Slot(c, v) = (corner & 2) ? At(core, v) : -At(core, v);
      RayCapsule(o, d, c, axis, At(core, axis), margin, entry);
    }
  }
}

std::optional<ShapeRayHit> Found(const Entry& entry, float offset) {
  if (entry.t == kInfinity) return std::nullopt;
  return ShapeRayHit{offset + entry.t, entry.normal.Normalized()};
}

// A box of half extents h (its margin included), from outside.
std::optional<ShapeRayHit> RayBox(Vec3 h, Vec3 core, float margin, Vec3 o, Vec3 d) {
  float tNear = 0;
  int axis = -1;
  if (!RaySlabs(h, o, d, tNear, axis)) return std::nullopt;
  if (axis < 0) tNear = 0;  // in a rounded-off corner or edge of the box
  // Flat where a face was entered in front of the core; rounded beside it. The rounded parts
  // lie within the box, so they are met from where the ray entered it.
  const Vec3 p = o + d * tNear;
  if (axis >= 0) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    if (std::fabs(At(p, u)) <= At(core, u) && std::fabs(At(p, v)) <= At(core, v)) {
      Vec3 n{};
      Slot(n, axis) = At(d, axis) > 0 ? -1.0f : 1.0f;
      return ShapeRayHit{tNear, n};
    }
  }
  Entry entry;
  RayEdges(core, margin, p, d, entry);
  return Found(entry, tNear);
}

// From within the shape's margin around its core, `w` from the nearest point of the core: a
// hit where it starts when heading for the core, as the collision library answers; nothing
// from the core itself.
std::optional<ShapeRayHit> FromWithin(Vec3 w, Vec3 d) {
  if (Vec3::Dot(w, w) == 0 || Vec3::Dot(w, d) >= 0) return std::nullopt;
  return ShapeRayHit{0, w.Normalized()};
}

Vec3 Clamp(Vec3 p, Vec3 extent) {
  return {std::clamp(p.x, -extent.x, extent.x), std::clamp(p.y, -extent.y, extent.y),
          std::clamp(p.z, -extent.z, extent.z)};
}

}  // namespace

std::optional<ShapeRayHit> RayShape(const ScaledShape& shape, float boxMargin, Vec3 origin, Vec3 direction,
                                    float length) {
  // The core the shape grows from by its margin: the box less its margin, the centre, the
  // capsule's segment.
  Vec3 core{};
  float margin = shape.radius;
  if (shape.kind == ColliderKind::Box) {
    const Vec3 h = shape.halfExtents;
    core = {h.x - boxMargin, h.y - boxMargin, h.z - boxMargin};
    margin = boxMargin;
  } else if (shape.kind == ColliderKind::Capsule) {
    Slot(core, shape.axis) = shape.halfSegment;
  }
  const Vec3 w = origin - Clamp(origin, core);
  std::optional<ShapeRayHit> hit;
  if (Vec3::Dot(w, w) <= margin * margin) {
    hit = FromWithin(w, direction);
  } else if (shape.kind == ColliderKind::Box) {
    hit = RayBox(shape.halfExtents, core, margin, origin, direction);
  } else {
    Entry entry;
    if (shape.kind == ColliderKind::Sphere) {
      RayBall(origin, direction, {}, margin, entry);
    } else {
      RayCapsule(origin, direction, {}, shape.axis, shape.halfSegment, margin, entry);
    }
    hit = Found(entry, 0);
  }
  if (hit && !(hit->distance <= length)) return std::nullopt;
  return hit;
}

ScaledShape GrowShape(const ScaledShape& shape, float by) {
  ScaledShape grown = shape;
  grown.halfExtents = {shape.halfExtents.x + by, shape.halfExtents.y + by, shape.halfExtents.z + by};
  grown.radius = shape.radius + by;
  return grown;
}

}  // namespace engine
