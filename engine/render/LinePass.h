#pragma once
// Debug lines of the development view, drawn over the scene.

#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/DebugDraw.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class LinePass {
 public:
  LinePass() = default;
  ~LinePass();
  LinePass(const LinePass&) = delete;
  LinePass& operator=(const LinePass&) = delete;

  bool Init(std::string& error);
  // Returns the number of draw calls made (0 or 1).
  int Draw(std::span<const DebugLine> lines, const glm::mat4& viewProjection);

 private:
  struct Vertex {
    float position[3];
    float color[4];
  };
  ShaderProgram program_;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace engine
