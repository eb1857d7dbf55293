/*
 * Draws a batch of coloured line segments in one call. Init builds the shader and the vertex
 * layout and has to succeed before Draw is used; Draw then expands each line into two vertices,
 * refills the buffer and submits it. It leaves depth testing on and blending off, whatever they
 * were before.
 */
#include "engine/render/LinePass.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/SceneShaders.h"

namespace engine {

LinePass::~LinePass() {
  // Both names stay 0 when Init was not run or the shader failed to build, so there is nothing to
  // delete then.
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool LinePass::Init(std::string& error) {
  if (!program_.Build(shaders::kLineVertex, shaders::kLineFragment)) {
    error = "lines: " + program_.Error();
    return false;
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  return true;
}

int LinePass::Draw(std::span<const DebugLine> lines, const glm::mat4& viewProjection) {
  if (lines.empty()) return 0;
  // Clearing keeps the capacity, so later frames can refill the vector without allocating again.
  vertices_.clear();
  for (const DebugLine& l : lines) {
    vertices_.push_back({{l.from.x, l.from.y, l.from.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
    vertices_.push_back({{l.to.x, l.to.y, l.to.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
  }
  program_.Use();
  glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  // Without the depth test, lines behind scene geometry remain visible.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  return 1;
}

}  // namespace engine
