#pragma once
// Draws the user interface over the scene in one batch: images as shapes computed per pixel
// (rectangles, rounded boxes, circles, rings; with radial, horizontal or vertical fill) and
// text from the font atlas, placed by the canvas scaler for the window's size.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class Engine;
class SceneObject;
class CanvasScaler;

class CanvasRenderer {
 public:
  CanvasRenderer() = default;
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // A missing font is not fatal: text is then skipped and `warning` says why.
  bool Init(std::string& error, std::string& warning);
  // Draws the canvases of the engine's user-interface system onto a `width` x `height` target.
  void Render(const Engine& engine, int width, int height, RenderStats& stats);

 private:
  struct Vertex {
    float position[2];  // screen pixels, origin bottom left
    float color[4];
    float local[2];  // text: atlas uv; shapes: pixels from the rectangle's centre
    float shape[4];  // half width, half height, corner radius, ring inner fraction
    float mode[4];   // kind, fill method, fill amount, clockwise
  };

  void AddElement(const SceneObject& element, const CanvasScaler& scaler);
  void AddImage(const SceneObject& element, Vec2 centre, Vec2 size, float scale);
  void AddText(const SceneObject& element, Vec2 centre, Vec2 size, float scale);
  void AddQuad(const float rect[4], const float local[4], const float color[4], const float shape[4],
               const float mode[4]);

  ShaderProgram program_;
  Font font_;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<GlyphQuad> glyphs_;
};

}  // namespace engine
