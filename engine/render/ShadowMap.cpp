/*
 * Owns a depth-only framebuffer and computes the sun's matrix for drawing into it. Init must come
 * first, since Fit divides by the map size it stores and BeginPass binds the framebuffer it
 * creates. Each frame Fit sets the matrix, then BeginPass prepares the target for the casters.
 */
#include "engine/render/ShadowMap.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GlmConvert.h"

namespace engine {

ShadowMap::~ShadowMap() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::Init(int size) {
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling yields the result of a depth comparison instead of the depth. OpenGL ES 3.0 needs
  // this for the linear filters above: without a compare mode, such a depth texture counts as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  GLenum none = GL_NONE;
  // There is no colour attachment, so colour output and reads are switched off.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

void ShadowMap::Fit(const RenderCamera& camera, const SceneLighting& lighting) {
  glm::vec3 forward = ToGlm(camera.rotation * Vec3{0, 0, 1});
  forward.y = 0;
  // A camera looking straight up or down has almost no horizontal direction left, and normalizing
  // it would divide by nearly zero.
  forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  glm::vec3 centre = ToGlm(camera.position) + forward * lighting.shadowAhead;
  centre.y = 0;
  float r = lighting.shadowRadius;
  float depth = 120.0f;
  // lookAt breaks down when up is parallel to the view direction, so a nearly overhead sun uses z
  // instead.
  glm::vec3 up = std::fabs(lighting.toSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 view = glm::lookAtLH(centre + lighting.toSun * (depth * 0.5f), centre, up);
  // Snap the centre to the texel grid in light space.
  glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
  float texel = 2.0f * r / static_cast<float>(size_);
  // With r = 32 and a 1024 map a texel is 0.0625 wide; an origin at x = 5.10 snaps to 81 texels,
  // 5.0625, and the view shifts by -0.0375.
  glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
  glm::mat4 snap = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0));
  viewProjection_ = glm::orthoLH_NO(-r, r, -r, r, 0.0f, depth) * snap * view;
}

void ShadowMap::BeginPass() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine
