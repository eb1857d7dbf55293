/*
 * Turns a collider's local geometry into world-sized geometry and tests points against it.
 * ScaleShape produces the ScaledShape that ShapeContains reads. Both work in the collider's own
 * rotated frame, so a point must be brought into that frame, relative to the center, before it is
 * tested.
 */
#include "engine/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Keeps degenerate (zero-scaled) shapes valid for the collision library.
constexpr float kMinExtent = 1e-4f;

float Axis(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 2 ? v.z : v.y; }

}  // namespace

ScaledShape ScaleShape(const ColliderShape& shape, Vec3 scale) {
  Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  ScaledShape out;
  out.kind = shape.kind;
  switch (shape.kind) {
    case ColliderKind::Box: {
      Vec3 h = Vec3::Scale(shape.size, s) * 0.5f;
      out.halfExtents = {std::max(std::fabs(h.x), kMinExtent), std::max(std::fabs(h.y), kMinExtent),
                         std::max(std::fabs(h.z), kMinExtent)};
      break;
    }
    case ColliderKind::Sphere:
      out.radius = std::max(std::fabs(shape.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
      break;
    case ColliderKind::Capsule: {
      // An axis outside 0 to 2 falls back to y.
      int axis = shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1;
      float along = Axis(s, axis);
      float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      out.axis = axis;
      out.radius = std::max(std::fabs(shape.radius) * across, kMinExtent);
      // Length is at least both caps, so halfSegment cannot go negative and stays a valid clamp
      // range in ShapeContains. At scale 1 and radius 0.5, height 2 gives 0.5, while height 0.6 is
      // raised to 1 and gives 0, a sphere.
      float length = std::max(std::fabs(shape.height) * along, 2 * out.radius);
      out.halfSegment = 0.5f * length - out.radius;
      break;
    }
  }
  return out;
}

bool ShapeContains(const ScaledShape& shape, Vec3 p) {
  switch (shape.kind) {
    case ColliderKind::Box:
      return std::fabs(p.x) <= shape.halfExtents.x && std::fabs(p.y) <= shape.halfExtents.y &&
             std::fabs(p.z) <= shape.halfExtents.z;
    case ColliderKind::Sphere:
      return Vec3::Dot(p, p) <= shape.radius * shape.radius;
    case ColliderKind::Capsule: {
      float t = std::clamp(Axis(p, shape.axis), -shape.halfSegment, shape.halfSegment);
      Vec3 onAxis{shape.axis == 0 ? t : 0, shape.axis == 1 ? t : 0, shape.axis == 2 ? t : 0};
      Vec3 d = p - onAxis;
      return Vec3::Dot(d, d) <= shape.radius * shape.radius;
    }
  }
  return false;
}

}  // namespace engine
