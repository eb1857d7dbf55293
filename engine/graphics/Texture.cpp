/*
 * Builds RGBA8 images and checks them. Both pattern makers validate the sides and the band count,
 * then give Pattern a rule that picks one of two colours for a pixel. Pattern writes the bytes row
 * by row and hands them to the TextureData constructor, which checks the size and looks for
 * transparency once.
 */
#include "engine/graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
// Clamping first makes out-of-range channels saturate instead of wrapping in the cast. A channel
// of 0.5 becomes 127.5, which rounds to 128.
uint8_t Byte(float channel) {
  return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void CheckSide(int side, const char* name) {
  if (side < 1 || side > TextureData::kMaxSize) {
    throw std::invalid_argument(std::string("texture ") + name + " must be 1.." +
                                std::to_string(TextureData::kMaxSize) + ", got " + std::to_string(side));
  }
}

// With no more bands than pixels, Band gives every band at least one pixel.
void CheckBands(int bands, int pixels) {
  if (bands < 1 || bands > pixels) {
    throw std::invalid_argument("texture pattern of " + std::to_string(bands) + " bands does not fit " +
                                std::to_string(pixels) + " pixels");
  }
}

// Fills a width x height image, choosing `a` or `b` for each pixel.
template <class PickA>
TextureData Pattern(int width, int height, Color a, Color b, TextureFilter filter, PickA pickA) {
  CheckSide(width, "width");
  CheckSide(height, "height");
  const std::array<uint8_t, 4> ca{Byte(a.r), Byte(a.g), Byte(a.b), Byte(a.a)};
  const std::array<uint8_t, 4> cb{Byte(b.r), Byte(b.g), Byte(b.b), Byte(b.a)};
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto& c = pickA(x, y) ? ca : cb;
      pixels.insert(pixels.end(), c.begin(), c.end());
    }
  }
  return TextureData(width, height, std::move(pixels), filter);
}

// Which of `bands` equal bands across `size` pixels the pixel at `at` falls in.
int Band(int at, int bands, int size) { return at * bands / size; }
}  // namespace

TextureData::TextureData(int width, int height, std::vector<uint8_t> pixels, TextureFilter filter)
    : width_(width), height_(height), pixels_(std::move(pixels)), filter_(filter) {
  // The sides are checked before the casts below, where a negative side would turn into a huge
  // count. The byte count is then read from pixels_, because the parameter has already been moved
  // from.
  CheckSide(width, "width");
  CheckSide(height, "height");
  size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (pixels_.size() != expected) {
    throw std::invalid_argument("texture of " + SizeText() + " needs " + std::to_string(expected) +
                                " bytes, got " + std::to_string(pixels_.size()));
  }
  // Alpha is the fourth byte of each pixel, hence the start at 3. The scan stops at the first
  // value below 255.
  for (size_t i = 3; i < pixels_.size() && !translucent_; i += 4) translucent_ = pixels_[i] != 255;
}

std::array<uint8_t, 4> TextureData::Texel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("texel outside the texture");
  // In a texture 4 pixels wide, x = 1 and y = 2 give (2 * 4 + 1) * 4 = 36.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

std::string TextureData::SizeText() const { return std::to_string(width_) + "x" + std::to_string(height_); }

TextureData MakeCheckerTexture(int width, int height, int cells, Color a, Color b, TextureFilter filter) {
  CheckSide(width, "width");
  CheckSide(height, "height");
  // The smaller side decides, since the same number of cells runs along both axes.
  CheckBands(cells, std::min(width, height));
  // An even sum of column and row band picks `a`, so neighbouring cells alternate. Band's integer
  // division spreads leftover pixels: 10 pixels in 3 bands give widths 4, 3 and 3.
  return Pattern(width, height, a, b, filter,
                 [&](int x, int y) { return (Band(x, cells, width) + Band(y, cells, height)) % 2 == 0; });
}

TextureData MakeStripeTexture(int width, int height, int stripes, Color a, Color b, StripeDirection direction,
                              TextureFilter filter) {
  CheckSide(width, "width");
  CheckSide(height, "height");
  bool vertical = direction == StripeDirection::Vertical;
  // Only the side that the stripes cross limits their number.
  CheckBands(stripes, vertical ? width : height);
  return Pattern(width, height, a, b, filter, [&](int x, int y) {
    return (vertical ? Band(x, stripes, width) : Band(y, stripes, height)) % 2 == 0;
  });
}

}  // namespace engine
