#pragma once
// Draws one frame of the engine's scene and canvas into the current GL framebuffer:
// the world from the main camera, then the user interface on top.

#include <memory>
#include <string>
#include <utility>

#include "engine/render/RenderCamera.h"
#include "engine/render/RenderStats.h"

namespace engine {

class Engine;
class SceneRenderer;
class CanvasRenderer;
class ScaledScene;

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current OpenGL ES 3.0 context. False with the cause when a shader or target fails;
  // `warning` reports what still works without (a missing font).
  bool Init(std::string& error, std::string& warning);
  // Side of the sun's shadow map in texels, taken by the next Init (1024 by default); a
  // software GPU spends most of a frame on it, so the browser build asks for less there.
  void SetShadowMapSize(int size) { shadowMapSize_ = size; }
  // Draws the frame at `width` x `height` pixels; the development view adds debug lines.
  void Render(const Engine& engine, int width, int height);
  // The same with the 3D scene drawn at `sceneWidth` x `sceneHeight` (fewer pixels, for a slow
  // GPU) and stretched over the frame; the user interface keeps the frame's full size.
  void Render(const Engine& engine, int width, int height, int sceneWidth, int sceneHeight);
  const RenderStats& Stats() const { return stats_; }

  void SetDevelopmentView(bool on) { devView_ = on; }
  bool DevelopmentView() const { return devView_; }

  // Where the view looks from behind when the scene has no camera; asked on each such frame.
  // Unset, the view rides behind the origin.
  void SetFallbackFocus(FocusSource focus) { fallbackFocus_ = std::move(focus); }

 private:
  std::unique_ptr<SceneRenderer> scene_;
  int shadowMapSize_ = 1024;
  std::unique_ptr<CanvasRenderer> canvas_;
  std::unique_ptr<ScaledScene> scaled_;
  RenderStats stats_;
  bool devView_ = false;
  FocusSource fallbackFocus_;
};

}  // namespace engine
