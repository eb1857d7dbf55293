#pragma once
// Images for materials: plain RGBA8 pixel data, validated once when made, shared between
// materials through std::shared_ptr<const TextureData>. Textures always wrap by repeating,
// so a scaled material tiles its pattern along a long road.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextureFilter { Nearest, Linear };

class TextureData {
 public:
  // Largest side every GL ES 3.0 device can sample.
  static constexpr int kMaxSize = 2048;

  // Rows run from the top of the image down, four bytes (r, g, b, a) a pixel. Throws
  // std::invalid_argument unless both sides are in 1..kMaxSize and the pixel count matches.
  TextureData(int width, int height, std::vector<uint8_t> pixels,
              TextureFilter filter = TextureFilter::Linear);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  TextureFilter Filter() const { return filter_; }
  // True when some pixel is not fully opaque (the material then draws blended).
  bool Translucent() const { return translucent_; }
  // The pixel at column x, row y from the top.
  std::array<uint8_t, 4> Texel(int x, int y) const;
  // "WxH", as the state dump shows it.
  std::string SizeText() const;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  TextureFilter filter_;
  bool translucent_ = false;
};

enum class StripeDirection { Vertical, Horizontal };

// A checkerboard of `cells` by `cells` squares, `a` in the top left cell. Throws
// std::invalid_argument when a cell would be narrower than one pixel.
TextureData MakeCheckerTexture(int width, int height, int cells, Color a, Color b,
                               TextureFilter filter = TextureFilter::Nearest);
// `stripes` bands of equal width alternating from `a`: vertical bands run top to bottom and
// start at the left, horizontal ones start at the top. Throws like the checker.
TextureData MakeStripeTexture(int width, int height, int stripes, Color a, Color b,
                              StripeDirection direction = StripeDirection::Vertical,
                              TextureFilter filter = TextureFilter::Nearest);

}  // namespace engine
