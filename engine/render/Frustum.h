#pragma once
// The six clip planes of a view-projection matrix (OpenGL clip conventions), for culling
// bounding spheres.

#include <array>
#include <glm/glm.hpp>

namespace engine {

class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const glm::mat4& viewProjection);
  // True when any part of the sphere may lie inside.
  bool Intersects(const glm::vec3& centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // xyz inward normal, w offset; normalised
};

}  // namespace engine
