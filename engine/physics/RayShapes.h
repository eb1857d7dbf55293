#pragma once
// Exact ray tests against the collider shapes as the collision world models them: a box's
// extents include its margin, and its edges and corners are rounded by that margin (the box is
// its core, the extents less the margin, grown by a ball of the margin); spheres and capsules
// are exact. Everything is in the shape's rotated frame, relative to its center.

#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

struct ShapeRayHit {
  float distance = 0;  // along the unit direction, from the ray's origin
  Vec3 normal{};       // outward unit normal of the surface there, facing the ray
};

// Where a ray from `origin` along the unit `direction` first enters `shape` within `length`.
// A ray from inside or on the shape, one that only touches it, and one that enters it beyond
// `length` hit nothing. `boxMargin` rounds a box's edges (nothing for the other kinds).
std::optional<ShapeRayHit> RayShape(const ScaledShape& shape, float boxMargin, Vec3 origin, Vec3 direction,
                                    float length);

// The shape grown by `by` all round (a box's margin, passed apart, grows by as much).
ScaledShape GrowShape(const ScaledShape& shape, float by);

}  // namespace engine
