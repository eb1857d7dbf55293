#pragma once
// The geometry of a collider, in its object's local units (before the object's scale), and the
// same geometry once scaled into world units.

#include "engine/core/Math.h"

namespace engine {

enum class ColliderKind { Box, Sphere, Capsule };

struct ColliderShape {
  ColliderKind kind = ColliderKind::Box;
  Vec3 size{1, 1, 1};   // box: full extents
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule: end to end, caps included
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  bool operator==(const ColliderShape&) const = default;

  // A shape of one kind; the fields of the other kinds keep their defaults.
  static ColliderShape Box(Vec3 size) {
    ColliderShape s;
    s.kind = ColliderKind::Box;
    s.size = size;
    return s;
  }
  static ColliderShape Sphere(float radius) {
    ColliderShape s;
    s.kind = ColliderKind::Sphere;
    s.radius = radius;
    return s;
  }
  static ColliderShape Capsule(float radius, float height, int direction) {
    ColliderShape s;
    s.kind = ColliderKind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
  }
};

// World-sized geometry around the collider's world center, in the collider's rotated frame.
struct ScaledShape {
  ColliderKind kind = ColliderKind::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                 // sphere, capsule
  float halfSegment = 0.5f;            // capsule: half the length between the cap centres
  int axis = 1;                        // capsule
};

// Applies the object's world scale: boxes per axis; spheres by the largest axis; capsules by
// the axis scale along their length and the larger other axis across it. Signs are dropped.
ScaledShape ScaleShape(const ColliderShape& shape, Vec3 scale);

// True when `local` (relative to the shape's center, in its rotated frame) lies inside or on it.
bool ShapeContains(const ScaledShape& shape, Vec3 local);

}  // namespace engine
