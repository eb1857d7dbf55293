/*
 * Compiles a vertex and fragment source pair, links them into one GL program and looks up its
 * uniforms. Build runs Compile for both stages; either a compile or a link failure leaves a log in
 * error_ prefixed with the stage that failed. Uniform reads from the linked program, so it belongs
 * after a successful Build.
 */
#include "engine/render/ShaderProgram.h"

#include <vector>

namespace engine {

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

GLuint ShaderProgram::Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the buffer non-empty and zero-terminated even when the reported log
    // length is 0.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error_ = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Deleting an attached shader only marks it; GL keeps it until the program lets go of it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    error_ = std::string("link: ") + log.data();
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  return true;
}

GLint ShaderProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  GLint location = glGetUniformLocation(program_, name);
  // A result of -1 is cached as well, and glUniform calls silently ignore that location.
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace engine
