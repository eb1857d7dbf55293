#pragma once
// A TrueType font baked once into an alpha atlas (printable ASCII and Latin-1) with
// stb_truetype, and the layout of text lines in pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Gl.h"

namespace engine {

// One glyph placed on the screen: pixel rectangle (y up) and atlas coordinates.
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

class Font {
 public:
  Font() = default;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Loads the first font file found among the usual DejaVu places (or $RUNNER_FONT); false
  // with the cause when none can be read.
  bool Load(std::string& error);
  // Bakes from TrueType data in memory (tests, other fonts).
  bool LoadFromMemory(const std::vector<unsigned char>& ttf, std::string& error);
  // Uploads the atlas as a texture (needs a GL context).
  void Upload();
  GLuint Texture() const { return texture_; }

  // Width in pixels of one line at `pixelSize`.
  float LineWidth(const std::string& utf8, float pixelSize) const;
  // Glyph quads for one line whose baseline starts at (x, baseline).
  void Layout(const std::string& utf8, float pixelSize, float x, float baseline,
              std::vector<GlyphQuad>& out) const;
  // Distance from the baseline to the middle of capital letters, at `pixelSize`.
  float CapMiddle(float pixelSize) const { return capHeight_ * 0.5f * pixelSize / kBakeSize; }
  float LineHeight(float pixelSize) const { return lineGap_ * pixelSize / kBakeSize; }
  bool Loaded() const { return !glyphs_.empty(); }

 private:
  static constexpr float kBakeSize = 72.0f;
  static constexpr int kAtlasSize = 1024;
  struct Glyph {
    float x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, xoff2, yoff2, advance;
  };
  const Glyph* Find(uint32_t codepoint) const;

  std::vector<Glyph> glyphs_;  // codepoints 32..255
  std::vector<unsigned char> atlas_;
  float capHeight_ = 0;
  float lineGap_ = 0;
  GLuint texture_ = 0;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace engine
