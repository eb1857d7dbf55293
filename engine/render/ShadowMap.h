#pragma once
// A depth texture rendered from the sun, fitted to the ground in front of the camera.

#include <glm/glm.hpp>

#include "engine/render/Gl.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/SceneLighting.h"

namespace engine {

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool Init(int size);
  // Places the sun's view for this frame; snapped to whole texels so edges do not crawl.
  void Fit(const RenderCamera& camera, const SceneLighting& lighting);
  const glm::mat4& ViewProjection() const { return viewProjection_; }
  // Binds the map as the render target (depth only) and clears it.
  void BeginPass() const;
  GLuint Texture() const { return texture_; }
  int Size() const { return size_; }

 private:
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
  int size_ = 0;
  glm::mat4 viewProjection_{1.0f};
};

}  // namespace engine
