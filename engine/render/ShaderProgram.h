#pragma once
// A linked vertex + fragment program (GLSL ES 3.00) with cached uniform locations.

#include <string>
#include <unordered_map>

#include "engine/render/Gl.h"

namespace engine {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; on failure returns false and keeps the compiler's log in Error().
  bool Build(const char* vertexSource, const char* fragmentSource);
  const std::string& Error() const { return error_; }
  void Use() const { glUseProgram(program_); }
  // -1 when the program has no such active uniform.
  GLint Uniform(const char* name);

 private:
  GLuint Compile(GLenum type, const char* source);

  GLuint program_ = 0;
  std::string error_;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
