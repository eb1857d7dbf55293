#pragma once
// What the renderer draws for an object: a procedural shape or custom vertex data, with a
// material. Plain data; the renderer reads it every frame. Markers simply carry none.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/graphics/Texture.h"

namespace engine {

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Plane, Torus, Cone, Custom };

const char* MeshShapeName(MeshShape shape);

// Triangle list in the object's local space; normals optional (flat normals computed when empty),
// per-vertex colours optional (multiplied with the material's base colour).
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
  // Texture coordinates, optional: when absent a texture is mapped from local (x, z), one repeat per unit.
  std::vector<Vec2> uvs;
};

struct Material {
  Color baseColor{1, 1, 1, 1};
  Color emissive{0, 0, 0, 1};
  float shininess = 0.1f;  // 0 matte .. 1 glossy
  bool unlit = false;
  // Multiplies base and vertex colours; none draws the colours alone.
  std::shared_ptr<const TextureData> texture;
  Vec2 textureScale{1, 1};  // repeats of the texture across the mesh's coordinates
};

class MeshRenderer : public Component {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  MeshShape shape = MeshShape::Box;
  // Shape extents in local units, centred on `offset`. Box: full size. Cylinder, cone and
  // capsule: x and z are the diameters, y the height. Sphere: diameters. Plane: x by z.
  // Torus: x and z the outer diameter, y the tube diameter.
  Vec3 size{1, 1, 1};
  Vec3 offset{};
  Quat rotation{};    // shape's own turn inside the object
  int segments = 12;  // round shapes
  Material material;
  std::shared_ptr<const MeshData> custom;  // shape == Custom
  bool castShadow = true;

  void Describe(FieldVisitor& v) const override;
};

}  // namespace engine
