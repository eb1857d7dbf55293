/*
 * Lets the scene be drawn into a texture of its own size and then stretches that texture over
 * another framebuffer. Init runs once; after that each frame calls Begin, draws the scene, and
 * calls Present. The texture, depth buffer and framebuffer persist between frames and are rebuilt
 * only when the size changes, while the program and vertex array do not depend on the size.
 */
#include "engine/render/ScaledScene.h"

#include "engine/render/Gl.h"

namespace engine {

namespace {
// One triangle over the whole viewport, its texture coordinates from the clip position.
constexpr const char* kVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Alpha is forced to one because blending can lower it in the scene's picture: a surface of alpha
// 0.5 over an opaque one stores 0.5 * 0.5 + 1 * 0.5 = 0.75.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uPicture;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vUv).rgb, 1.0); }
)";
}  // namespace

ScaledScene::~ScaledScene() {
  Release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void ScaledScene::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

bool ScaledScene::Init(std::string& error) {
  if (!program_.Build(kVertex, kFragment)) {
    error = "scaled scene: " + program_.Error();
    return false;
  }
  // Stays without attributes, since the vertex shader derives its corners from gl_VertexID alone.
  glGenVertexArrays(1, &vao_);
  return true;
}

bool ScaledScene::Begin(int width, int height) {
  if (width < 1 || height < 1) return false;
  if (width != width_ || height != height_ || !framebuffer_) {
    Release();
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level; the default minifying filter expects mipmaps and would leave
    // it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating would let the linear filter mix in pixels from the opposite edge along the border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      Release();
      return false;
    }
    // Recorded only once the framebuffer is complete, so a failed size is tried again by the next
    // Begin.
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void ScaledScene::Present(unsigned int framebuffer, int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  // The scene pass leaves depth testing on, and this target's depth values have nothing to do with
  // the picture. Culling must be off too: the triangle winds counter-clockwise, which is the back
  // under the scene's clockwise front face.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  program_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glUniform1i(program_.Uniform("uPicture"), 0);
  glBindVertexArray(vao_);
  // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), which covers the whole clip square
  // without a diagonal seam.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine
