#pragma once
// Procedural low-poly shapes in a unit frame centred on the origin, as triangle lists the
// renderer uploads once and draws scaled per instance. Every triangle is wound so that
// Cross(b - a, c - a) points out of the shape. Texture coordinates run 0..1 and read unmirrored
// from outside: box faces each hold the whole texture, the plane once across, cylinders and cones
// around and up (flat caps mapped from x and z), spheres and capsules by longitude and latitude,
// tori around the ring and around the tube.

#include "engine/graphics/MeshRenderer.h"

namespace engine {

namespace geometry {

// Cube of side 1.
MeshData Box();
// Diameter 1, height 1, axis along y; closed caps.
MeshData Cylinder(int segments);
// Base of diameter 1 at y = -0.5, apex at y = 0.5.
MeshData Cone(int segments);
// Diameter 1.
MeshData Sphere(int segments);
// Diameter 1 and height `height` (>= 1) along y, round ends.
MeshData Capsule(int segments, float height);
// 1 by 1 in x and z at y = 0, facing up.
MeshData Plane();
// Outer diameter 1 in x and z, tube diameter `tube` (0..1) around the y axis.
MeshData Torus(int segments, float tube);

// Smallest box holding every position.
struct Bounds {
  Vec3 min;
  Vec3 max;
};
Bounds ComputeBounds(const MeshData& mesh);

}  // namespace geometry

}  // namespace engine
