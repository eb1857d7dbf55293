/*
 * Draws a frame in two layers, the world and then the canvas over it, with both adding to the same
 * counters. Init creates the helpers that the Render calls dereference, so it has to succeed
 * first. When a smaller scene size is asked for, the world passes through an intermediate picture
 * before the canvas is drawn.
 */
#include "engine/render/Renderer.h"

#include "engine/render/CanvasRenderer.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/ScaledScene.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error, std::string& warning) {
  scene_ = std::make_unique<SceneRenderer>();
  // Must precede scene_->Init, which allocates the shadow map at this size.
  scene_->SetShadowMapSize(shadowMapSize_);
  canvas_ = std::make_unique<CanvasRenderer>();
  scaled_ = std::make_unique<ScaledScene>();
  return scene_->Init(error) && canvas_->Init(error, warning) && scaled_->Init(error);
}

void Renderer::Render(const Engine& engine, int width, int height) {
  stats_ = {};
  if (width < 1 || height < 1) return;
  scene_->Render(engine, FindRenderCamera(engine, fallbackFocus_), width, height, devView_, stats_);
  canvas_->Render(engine, width, height, stats_);
}

void Renderer::Render(const Engine& engine, int width, int height, int sceneWidth, int sceneHeight) {
  // Scaling is skipped only when neither side shrinks: 1280 x 360 in a 1280 x 720 frame still goes
  // through the scaled path.
  if (sceneWidth >= width && sceneHeight >= height) return Render(engine, width, height);
  stats_ = {};
  if (width < 1 || height < 1) return;
  GLint target = 0;
  // Begin binds its own framebuffer, so the caller's is remembered for Present and for the
  // fallback.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  const RenderCamera camera = FindRenderCamera(engine, fallbackFocus_);
  if (scaled_->Begin(sceneWidth, sceneHeight)) {
    scene_->Render(engine, camera, sceneWidth, sceneHeight, devView_, stats_);
    scaled_->Present(static_cast<unsigned int>(target), width, height);
    ++stats_.drawCalls;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    scene_->Render(engine, camera, width, height, devView_, stats_);
  }
  canvas_->Render(engine, width, height, stats_);
}

}  // namespace engine
