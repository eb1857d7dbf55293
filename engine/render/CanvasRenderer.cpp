/*
 * Rebuilds the interface as a triangle list on the CPU each frame and draws it with one shader.
 * Render walks the draw order; AddElement maps each element to screen pixels; AddImage and AddText
 * turn it into quads that AddQuad appends to vertices_. The order of that list is the painting
 * order, so later elements cover earlier ones. Init has to succeed first, since it makes the
 * program, the font texture and the vertex layout that Render binds.
 */
#include "engine/render/CanvasRenderer.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// The values reach kFragment as floats in mode.x and are compared there with literal numbers, so
// both must change together. kCircle is not tested by number: it takes the shader's last branch,
// shared with kRing.
enum Kind { kText = 0, kRectangle = 1, kRounded = 2, kCircle = 3, kRing = 4 };

// Maps pixels to clip space: on a target 800 wide, x = 600 becomes 600 / 800 * 2 - 1 = 0.5. Shape
// and mode are flat because a quad's vertices all carry the same values.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aMode;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vShape;
flat out vec4 vMode;
void main() {
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are signed distances in pixels, so edges stay smooth at any scale.
const char* const kFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShape;
flat in vec4 vMode;
uniform sampler2D uAtlas;
out vec4 outColor;
const float kTau = 6.28318530718;
void main() {
  int kind = int(vMode.x + 0.5);
  if (kind == 0) {
    outColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vLocal).r);
    return;
  }
  vec2 p = vLocal;
  vec2 h = vShape.xy;
  float d;
  if (kind == 1) {
    vec2 q = abs(p) - h;
    d = max(q.x, q.y);
  } else if (kind == 2) {
    float r = min(vShape.z, min(h.x, h.y));
    vec2 q = abs(p) - h + r;
    d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  } else {
    float outer = min(h.x, h.y);
    d = length(p) - outer;
    if (kind == 4) {
      float inner = outer * vShape.w;
      d = abs(length(p) - (outer + inner) * 0.5) - (outer - inner) * 0.5;
    }
  }
  float alpha = clamp(0.5 - d, 0.0, 1.0);
  int fill = int(vMode.y + 0.5);
  float amount = vMode.z;
  if (fill == 1) {
    float t = fract(atan(p.x, p.y) / kTau + 1.0);
    if (vMode.w < 0.5) t = 1.0 - t;
    if (amount < 1.0 && t > amount) alpha = 0.0;
  } else if (fill == 2) {
    if ((p.x + h.x) > amount * 2.0 * h.x) alpha = 0.0;
  } else if (fill == 3) {
    if ((p.y + h.y) > amount * 2.0 * h.y) alpha = 0.0;
  }
  if (alpha <= 0.0) discard;
  outColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

Kind KindOf(ImageShape shape) {
  switch (shape) {
    case ImageShape::Rectangle:
      return kRectangle;
    case ImageShape::Rounded:
      return kRounded;
    case ImageShape::Circle:
      return kCircle;
    case ImageShape::Ring:
      return kRing;
  }
  // Reached only by a value outside the listed shapes.
  return kRectangle;
}

// These codes are the ones kFragment tests in mode.y; 0 leaves the shape whole.
float FillCode(FillMethod method) {
  switch (method) {
    case FillMethod::None:
      return 0;
    case FillMethod::Radial:
      return 1;
    case FillMethod::Horizontal:
      return 2;
    case FillMethod::Vertical:
      return 3;
  }
  return 0;
}

// A final newline adds no line: "a\n" gives one line, while "a\n\nb" gives three.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  // Keeps the result non-empty, so lines.size() - 1 in AddText cannot wrap around.
  if (lines.empty()) lines.emplace_back();
  return lines;
}
}  // namespace

// Needs the GL context to be current. The names are still 0 if Init stopped at the shader.
CanvasRenderer::~CanvasRenderer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool CanvasRenderer::Init(std::string& error, std::string& warning) {
  if (!program_.Build(kVertex, kFragment)) {
    error = "canvas: " + program_.Error();
    return false;
  }
  if (font_.Load(warning)) font_.Upload();
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  // The vertex array records the buffer bound at each glVertexAttribPointer call, so both are
  // bound before the attributes are set.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  auto attribute = [](GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
  };
  // Index and size must agree with the layout locations in kVertex and the array lengths in
  // Vertex.
  attribute(0, 2, offsetof(Vertex, position));
  attribute(1, 4, offsetof(Vertex, color));
  attribute(2, 2, offsetof(Vertex, local));
  attribute(3, 4, offsetof(Vertex, shape));
  attribute(4, 4, offsetof(Vertex, mode));
  glBindVertexArray(0);
  return true;
}

void CanvasRenderer::AddQuad(const float rect[4], const float local[4], const float color[4],
                             const float shape[4], const float mode[4]) {
  // Each pair picks an x and a y out of {x0, y0, x1, y1}: for a rect of {10, 20, 30, 40}, {2, 1}
  // is the corner (30, 20). The two triangles share the diagonal from {0, 1} to {2, 3}.
  const int corners[6][2] = {{0, 1}, {2, 1}, {2, 3}, {0, 1}, {2, 3}, {0, 3}};
  for (const auto& c : corners) {
    Vertex v;
    v.position[0] = rect[c[0]];
    v.position[1] = rect[c[1]];
    v.local[0] = local[c[0]];
    v.local[1] = local[c[1]];
    std::copy_n(color, 4, v.color);
    std::copy_n(shape, 4, v.shape);
    std::copy_n(mode, 4, v.mode);
    vertices_.push_back(v);
  }
}

void CanvasRenderer::AddImage(const SceneObject& element, Vec2 centre, Vec2 size, float scale) {
  const Image* image = element.GetComponent<Image>();
  if (!image || !image->Enabled() || image->color.a <= 0.0f) return;
  // The fill amount counts only with a fill method; without one the image is drawn whole.
  if (image->fillMethod != FillMethod::None && image->FillAmount() <= 0.0f) return;
  // One pixel of margin so the smoothed edge is not cut.
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  float rect[4] = {centre.x - hx - 1, centre.y - hy - 1, centre.x + hx + 1, centre.y + hy + 1};
  // Local coordinates grow by the same margin while shape keeps the true half size, so they stay
  // in pixels. A 100 x 40 image spans -51..51 by -21..21.
  float local[4] = {-hx - 1, -hy - 1, hx + 1, hy + 1};
  // The last value is the ring's inner radius as a fraction of the outer: a thickness of 0.25
  // gives 0.75, so an outer radius of 40 has an inner one of 30.
  float shape[4] = {hx, hy, image->cornerRadius * scale, 1.0f - std::clamp(image->ringThickness, 0.0f, 1.0f)};
  // Radial fill starts at the top: 0.25 clockwise shows the quarter from top to right. Horizontal
  // fill grows from the left, vertical from the bottom.
  float mode[4] = {static_cast<float>(KindOf(image->shape)), FillCode(image->fillMethod), image->FillAmount(),
                   image->clockwise ? 1.0f : 0.0f};
  // Reads four floats from r onwards, so the colour's members must stay adjacent in r, g, b, a
  // order.
  AddQuad(rect, local, &image->color.r, shape, mode);
}

void CanvasRenderer::AddText(const SceneObject& element, Vec2 centre, Vec2 size, float scale) {
  const Text* text = element.GetComponent<Text>();
  if (!text || !text->Enabled() || text->text.empty() || !font_.Loaded() || text->color.a <= 0.0f) return;
  // The absolute value keeps the size positive for an element with a negative vertical scale.
  float px = text->fontSize * scale * std::fabs(element.LossyScale().y);
  if (px < 1.0f) return;
  std::vector<std::string> lines = SplitLines(text->text);
  float lineHeight = font_.LineHeight(px);
  // The block of lines is centred vertically on the element, each line on its cap middle.
  float firstBaseline =
      centre.y + lineHeight * static_cast<float>(lines.size() - 1) * 0.5f - font_.CapMiddle(px);
  float shape[4] = {0, 0, 0, 0};
  float mode[4] = {static_cast<float>(kText), 0, 1, 1};
  for (size_t i = 0; i < lines.size(); ++i) {
    // Each line is measured and aligned by itself; a line wider than the element is neither
    // wrapped nor clipped.
    float width = font_.LineWidth(lines[i], px);
    float x = text->alignment == TextAlignment::Left    ? centre.x - size.x * 0.5f
              : text->alignment == TextAlignment::Right ? centre.x + size.x * 0.5f - width
                                                        : centre.x - width * 0.5f;
    // Layout appends, so without this the earlier lines' glyphs would be added again.
    glyphs_.clear();
    font_.Layout(lines[i], px, x, firstBaseline - lineHeight * static_cast<float>(i), glyphs_);
    for (const GlyphQuad& g : glyphs_) {
      float rect[4] = {g.x0, g.y0, g.x1, g.y1};
      float local[4] = {g.u0, g.v0, g.u1, g.v1};
      AddQuad(rect, local, &text->color.r, shape, mode);
    }
  }
}

// The image goes in before the text, which puts the text on top.
void CanvasRenderer::AddElement(const SceneObject& element, const CanvasScaler& scaler) {
  const UiRect* rect = element.GetComponent<UiRect>();
  if (!rect || !rect->Enabled()) return;
  Vec2 centre = scaler.CanvasToScreen(rect->CanvasPosition());
  Vec2 size = rect->ScaledSize() * scaler.Scale();
  AddImage(element, centre, size, scaler.Scale());
  AddText(element, centre, size, scaler.Scale());
}

void CanvasRenderer::Render(const Engine& engine, int width, int height, RenderStats& stats) {
  const UiSystem* ui = engine.GetSystem<UiSystem>();
  if (!ui || width < 1 || height < 1) return;
  CanvasScaler scaler(Vec2{static_cast<float>(width), static_cast<float>(height)});
  vertices_.clear();
  for (const SceneObject* element : ui->DrawOrder()) AddElement(*element, scaler);
  if (vertices_.empty()) return;
  stats.canvasQuads += static_cast<int>(vertices_.size() / 6);
  program_.Use();
  glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_.Texture());
  glUniform1i(program_.Uniform("uAtlas"), 0);
  glBindVertexArray(vao_);
  // Binding the vertex array does not restore this binding, and glBufferData writes through it.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  // Without depth testing the list order alone decides what covers what.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that drawing over an opaque target keeps it opaque: 0.5
  // over 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++stats.drawCalls;
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace engine
