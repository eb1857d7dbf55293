#pragma once
// The look of the world: sun, ambient light, sky gradient and fog. Bright and saturated.

#include <glm/glm.hpp>

namespace engine {

struct SceneLighting {
  glm::vec3 toSun = glm::normalize(glm::vec3(-0.45f, 0.85f, -0.35f));
  glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
  glm::vec3 ambientSky{0.52f, 0.58f, 0.70f};
  glm::vec3 ambientGround{0.36f, 0.33f, 0.32f};
  glm::vec3 skyTop{0.30f, 0.56f, 0.93f};
  glm::vec3 skyHorizon{0.78f, 0.88f, 0.98f};
  // The endless ground below the scene, drawn with the sky.
  glm::vec3 groundColor{0.50f, 0.78f, 0.42f};
  float groundHeight = -1.5f;
  float fogStart = 60.0f;
  float fogEnd = 260.0f;
  // Half the side of the square the shadow map covers, and how far ahead of the camera its
  // centre lies.
  float shadowRadius = 34.0f;
  float shadowAhead = 24.0f;
  int shadowMapSize = 1024;
};

}  // namespace engine
