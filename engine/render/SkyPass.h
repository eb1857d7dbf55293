#pragma once
// The sky gradient and the ground plane below it, drawn where no geometry was drawn.

#include <glm/glm.hpp>
#include <string>

#include "engine/render/SceneLighting.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class SkyPass {
 public:
  SkyPass() = default;
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  bool Init(std::string& error);
  // Needs the depth buffer of the opaque pass; leaves depth writes untouched.
  void Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPosition, const SceneLighting& lighting);

 private:
  ShaderProgram program_;
  GLuint vao_ = 0;
};

}  // namespace engine
