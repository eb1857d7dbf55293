/*
 * Presents a mesh component to a field visitor as named values, giving the shape as text and the
 * texture as its size rather than its pixels.
 */
#include "engine/graphics/MeshRenderer.h"

namespace engine {

const char* MeshShapeName(MeshShape shape) {
  switch (shape) {
    case MeshShape::Box:
      return "Box";
    case MeshShape::Cylinder:
      return "Cylinder";
    case MeshShape::Sphere:
      return "Sphere";
    case MeshShape::Capsule:
      return "Capsule";
    case MeshShape::Plane:
      return "Plane";
    case MeshShape::Torus:
      return "Torus";
    case MeshShape::Cone:
      return "Cone";
    case MeshShape::Custom:
      return "Custom";
  }
  // Reached only by a value that matches no enumerator, such as a cast integer.
  return "?";
}

void MeshRenderer::Describe(FieldVisitor& v) const {
  v.Field("shape", MeshShapeName(shape));
  v.Field("size", size);
  v.Field("offset", offset);
  const Color& c = material.baseColor;
  v.Field("color", std::vector<float>{c.r, c.g, c.b, c.a});
  v.Field("texture", material.texture ? material.texture->SizeText() : std::string("none"));
}

}  // namespace engine
