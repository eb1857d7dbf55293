#include "engine/render/Renderer.h"

#include "engine/render/CanvasRenderer.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error, std::string& warning) {
  scene_ = std::make_unique<SceneRenderer>();
  scene_->SetShadowMapSize(shadowMapSize_);
  canvas_ = std::make_unique<CanvasRenderer>();
  return scene_->Init(error) && canvas_->Init(error, warning);
}

void Renderer::Render(const Engine& engine, int width, int height) {
  stats_ = {};
  if (width < 1 || height < 1) return;
  scene_->Render(engine, FindRenderCamera(engine, fallbackFocus_), width, height, devView_, stats_);
  canvas_->Render(engine, width, height, stats_);
}

}  // namespace engine
