/*
 * Bakes a range of glyphs from one TrueType font into a single-channel atlas and lays out UTF-8
 * lines as quads that point into it. Load picks a file and LoadFromMemory packs the glyphs and
 * keeps their metrics; Upload, which needs that atlas, then makes the GL texture. LineWidth and
 * Layout both go through DecodeUtf8 and Find and scale the same baked advances, so a measured
 * width agrees with where Layout moves the pen.
 */
#include "engine/render/Font.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
// Glyphs are stored at codepoint - kFirst, and the range must keep containing '?', which Find
// falls back on.
constexpr uint32_t kFirst = 32, kLast = 255;

// An empty file counts as unreadable, so Load moves on to the next path.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}
}  // namespace

// Malformed input is never rejected: a bad byte becomes U+FFFD and decoding resumes at the byte
// after it.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1 and C3 & 1F = 3; the loop
    // then makes 3 << 6 | 29 = E9.
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

Font::~Font() {
  if (texture_) glDeleteTextures(1, &texture_);
}

// RUNNER_FONT comes first. The first readable file settles the result: if it cannot be used, later
// paths are not tried.
bool Font::Load(std::string& error) {
  std::vector<std::string> paths;
  if (const char* env = std::getenv("RUNNER_FONT")) paths.emplace_back(env);
  paths.insert(paths.end(), {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
  std::vector<unsigned char> data;
  for (const std::string& p : paths) {
    if (ReadFile(p, data)) return LoadFromMemory(data, error);
  }
  error = "no DejaVu font found (install fonts-dejavu-core or set RUNNER_FONT)";
  return false;
}

// No pointer into `ttf` is kept, so the caller may free it afterwards.
bool Font::LoadFromMemory(const std::vector<unsigned char>& ttf, std::string& error) {
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = "the font file is not TrueType";
    return false;
  }
  atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
  stbtt_pack_context pack;
  // The padding of 2 texels keeps linear filtering from picking up neighbouring glyphs.
  if (!stbtt_PackBegin(&pack, atlas_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
    error = "cannot start packing the font atlas";
    return false;
  }
  int ok = stbtt_PackFontRange(&pack, ttf.data(), 0, kBakeSize, static_cast<int>(kFirst),
                               static_cast<int>(packed.size()), packed.data());
  stbtt_PackEnd(&pack);
  if (!ok) {
    error = "the font atlas is too small";
    return false;
  }
  glyphs_.clear();
  for (const stbtt_packedchar& p : packed) {
    glyphs_.push_back({static_cast<float>(p.x0), static_cast<float>(p.y0), static_cast<float>(p.x1),
                       static_cast<float>(p.y1), p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance});
  }
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // The descent is negative below the baseline, so subtracting it adds to the height.
  lineGap_ = static_cast<float>(ascent - descent + gap) * scale;
  int x0, y0, x1, y1;
  // Without a box for 'H', the cap height is estimated as 0.7 of the ascent.
  capHeight_ = stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1)
                   ? static_cast<float>(y1) * scale
                   : static_cast<float>(ascent) * scale * 0.7f;
  return true;
}

void Font::Upload() {
  if (atlas_.empty()) return;
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are one byte per texel without padding, which the default alignment of 4 would misread
  // for some widths.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, atlas_.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

const Font::Glyph* Font::Find(uint32_t codepoint) const {
  if (glyphs_.empty()) return nullptr;
  // Control codes and anything outside the baked range, U+FFFD included, show as '?'.
  if (codepoint < kFirst || codepoint > kLast || (codepoint >= 127 && codepoint < 160)) codepoint = '?';
  return &glyphs_[codepoint - kFirst];
}

float Font::LineWidth(const std::string& utf8, float pixelSize) const {
  float width = 0;
  for (uint32_t cp : DecodeUtf8(utf8)) {
    if (const Glyph* g = Find(cp)) width += g->advance;
  }
  return width * pixelSize / kBakeSize;
}

void Font::Layout(const std::string& utf8, float pixelSize, float x, float baseline,
                  std::vector<GlyphQuad>& out) const {
  float s = pixelSize / kBakeSize;
  float inv = 1.0f / static_cast<float>(kAtlasSize);
  for (uint32_t cp : DecodeUtf8(utf8)) {
    const Glyph* g = Find(cp);
    if (!g) continue;
    // A glyph without a box, such as a space, adds no quad but still moves the pen.
    if (g->x1 > g->x0) {
      // Baked offsets grow downwards and screen y upwards, so yoff2 gives the lower edge, paired
      // with the atlas row y1.
      out.push_back({x + g->xoff * s, baseline - g->yoff2 * s, x + g->xoff2 * s, baseline - g->yoff * s,
                     g->x0 * inv, g->y1 * inv, g->x1 * inv, g->y0 * inv});
    }
    x += g->advance * s;
  }
}

}  // namespace engine
