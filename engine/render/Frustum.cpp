/*
 * Derives six inward-facing planes from the rows of a combined matrix and rejects a sphere once it
 * lies wholly behind one of them; a sphere near a corner may pass while still outside.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
  glm::vec4 row[4];
  for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  planes_ = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
             row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (glm::vec4& p : planes_) {
    // Unit normals make the plane equation a true distance, comparable with the radius.
    float length = glm::length(glm::vec3(p));
    if (length > 0) p /= length;
  }
}

bool Frustum::Intersects(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& p : planes_) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

}  // namespace engine
