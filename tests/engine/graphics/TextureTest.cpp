// Texture data: the sizes it accepts, the procedural patterns scene content uses, and how a
// material's texture shows in the state dump.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/debug/StateDump.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Texture.h"

using namespace engine;

namespace {

using Texel = std::array<uint8_t, 4>;

// The same two colours in both forms: floats handed to the pattern makers and bytes read back.
// Channels of 0 and 1 map to 0 and 255 without rounding, so the comparisons can be exact.
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Texel kRedTexel{255, 0, 0, 255};
const Texel kBlueTexel{0, 0, 255, 255};

// The default of 255 fills the alpha bytes too, so Bytes(16) is a 2x2 image that is white and
// opaque.
std::vector<uint8_t> Bytes(size_t count, uint8_t value = 255) { return std::vector<uint8_t>(count, value); }

struct SizeCase {
  const char* name;
  int width, height;
  // Given apart from the size, so a case can pair a good size with a wrong buffer or a bad size
  // with a matching one.
  size_t bytes;
};

class TextureSizeRefused : public testing::TestWithParam<SizeCase> {};

TEST_P(TextureSizeRefused, Throws) {
  const SizeCase c = GetParam();
  EXPECT_THROW(TextureData(c.width, c.height, Bytes(c.bytes)), std::invalid_argument);
}

// A 4x4 image needs 4 * 4 * 4 = 64 bytes, so 60, 65 and 48 fail on length. Empty, ZeroWidth and
// the two negative sides of -2 (-2 * -2 * 4 = 16) have buffers that match the product, so a length
// check by itself would let them through; the sides must be checked too. The two oversized cases
// also bring the right byte count, which leaves the kMaxSize limit as the reason to refuse them.
INSTANTIATE_TEST_SUITE_P(Cases, TextureSizeRefused,
                         testing::Values(SizeCase{"OnePixelShort", 4, 4, 60},
                                         SizeCase{"OneByteOver", 4, 4, 65}, SizeCase{"RgbNotRgba", 4, 4, 48},
                                         SizeCase{"Empty", 0, 0, 0}, SizeCase{"ZeroWidth", 0, 4, 0},
                                         SizeCase{"NegativeHeight", 4, -1, 0},
                                         SizeCase{"NegativeBothMatchingProduct", -2, -2, 16},
                                         SizeCase{"WiderThanEveryDeviceSamples", TextureData::kMaxSize + 1, 1,
                                                  (TextureData::kMaxSize + 1) * 4u},
                                         SizeCase{"TallerThanEveryDeviceSamples", 1,
                                                  TextureData::kMaxSize + 1,
                                                  (TextureData::kMaxSize + 1) * 4u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextureData, KeepsWhatItWasGivenAndReadsRowsFromTheTop) {
  // No two pixels are alike, so a swapped row or column would show.
  std::vector<uint8_t> pixels = {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                                 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
  TextureData t(3, 2, pixels, TextureFilter::Nearest);
  EXPECT_EQ(t.Width(), 3);
  EXPECT_EQ(t.Height(), 2);
  EXPECT_EQ(t.Pixels(), pixels);
  EXPECT_EQ(t.Filter(), TextureFilter::Nearest);
  // Pixel (2, 0) starts at byte (0 * 3 + 2) * 4 = 8, and (0, 1) at byte 3 * 4 = 12, the start of
  // the second row.
  EXPECT_EQ(t.Texel(2, 0), (Texel{7, 8, 9, 255}));
  EXPECT_EQ(t.Texel(0, 1), (Texel{10, 11, 12, 255}));
  // Column 3 of row 0 would land on the first pixel of row 1, inside the buffer, so x has to be
  // checked against the width and not just the final index.
  EXPECT_THROW(t.Texel(3, 0), std::out_of_range);
  EXPECT_THROW(t.Texel(0, -1), std::out_of_range);
  EXPECT_EQ(t.SizeText(), "3x2");
  EXPECT_EQ(TextureData(1, 1, Bytes(4)).Filter(), TextureFilter::Linear);
  // The limit is inclusive: kMaxSize passes here, while kMaxSize + 1 is refused above.
  EXPECT_NO_THROW(TextureData(TextureData::kMaxSize, 1, Bytes(TextureData::kMaxSize * 4u)));
}

TEST(TextureData, IsTranslucentWhenAnyPixelIsNotFullyOpaque) {
  EXPECT_FALSE(TextureData(2, 2, Bytes(16)).Translucent());
  std::vector<uint8_t> pixels = Bytes(16);
  // One step below 255 is enough, so the check has no tolerance.
  pixels[15] = 254;  // alpha of the last pixel
  EXPECT_TRUE(TextureData(2, 2, pixels).Translucent());
  // Alpha goes back to opaque first, so that the blue byte is the sole difference from the plain
  // buffer.
  pixels[15] = 255;
  pixels[14] = 0;  // its blue: still opaque
  EXPECT_FALSE(TextureData(2, 2, pixels).Translucent());
}

TEST(CheckerTexture, AlternatesCellsFromTheTopLeft) {
  TextureData t = MakeCheckerTexture(4, 4, 2, kRed, kBlue);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Two cells over 4 pixels are 2 pixels wide. Pixel (2, 1) gives 1 + 0 = 1, blue; (2, 2)
      // gives 1 + 1 = 2, red again.
      bool first = (x / 2 + y / 2) % 2 == 0;
      EXPECT_EQ(t.Texel(x, y), first ? kRedTexel : kBlueTexel) << x << "," << y;
    }
  }
  // No filter was passed, so this is the default of the pattern, unlike the Linear default of
  // TextureData itself.
  EXPECT_EQ(t.Filter(), TextureFilter::Nearest);
  EXPECT_FALSE(t.Translucent());
}

TEST(CheckerTexture, UnevenSizesSplitIntoCellsOfNearlyEqualSize) {
  TextureData t = MakeCheckerTexture(5, 3, 3, kRed, kBlue, TextureFilter::Linear);
  EXPECT_EQ(t.Filter(), TextureFilter::Linear);
  // Columns fall into cells 0 0 1 1 2 (x * 3 / 5), rows into 0 1 2.
  const int columnCell[5] = {0, 0, 1, 1, 2};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Three rows for three cells make y its own row cell. Pixel (4, 1) gives 2 + 1 = 3, odd, so
      // blue.
      EXPECT_EQ(t.Texel(x, y), (columnCell[x] + y) % 2 == 0 ? kRedTexel : kBlueTexel) << x << "," << y;
    }
  }
}

TEST(CheckerTexture, ConvertsColoursToRoundedBytesAndKeepsAlpha) {
  TextureData t = MakeCheckerTexture(2, 2, 2, {1, 0.5f, 0, 0.25f}, {2, -1, 0.2f, 1});
  // 0.5 * 255 = 127.5 becomes 128 and 0.25 * 255 = 63.75 becomes 64; cutting off the fraction
  // would give 127 and 63.
  EXPECT_EQ(t.Texel(0, 0), (Texel{255, 128, 0, 64}));
  EXPECT_EQ(t.Texel(1, 0), (Texel{255, 0, 51, 255}));  // out-of-range channels clamp
  EXPECT_TRUE(t.Translucent());
}

TEST(CheckerTexture, RefusesCellsSmallerThanAPixelOrNone) {
  // The cell count applies to both sides: 5 cells fit the width of 8 but not the height of 4. Four
  // cells, one pixel high, are the most that fit, as the last line shows.
  EXPECT_THROW(MakeCheckerTexture(8, 4, 5, kRed, kBlue), std::invalid_argument);
  EXPECT_THROW(MakeCheckerTexture(8, 8, 0, kRed, kBlue), std::invalid_argument);
  EXPECT_THROW(MakeCheckerTexture(0, 8, 1, kRed, kBlue), std::invalid_argument);
  EXPECT_NO_THROW(MakeCheckerTexture(8, 4, 4, kRed, kBlue));
}

TEST(StripeTexture, VerticalBandsStartAtTheLeftAndHorizontalOnesAtTheTop) {
  TextureData v = MakeStripeTexture(6, 2, 3, kRed, kBlue);
  for (int y = 0; y < 2; ++y) {
    // Three bands over 6 pixels are 2 wide, so columns 2 and 3 are blue in both rows.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(v.Texel(x, y), (x / 2) % 2 == 0 ? kRedTexel : kBlueTexel) << x;
  }
  TextureData h = MakeStripeTexture(2, 4, 4, kRed, kBlue, StripeDirection::Horizontal);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_EQ(h.Texel(x, y), y % 2 == 0 ? kRedTexel : kBlueTexel) << y;
  }
}

TEST(StripeTexture, RefusesMoreStripesThanPixelsAcrossThem) {
  // The limit is the side the stripes are counted along: the width of 4 for vertical ones, the
  // height of 64 for horizontal ones. The third check swaps the sides, so the horizontal case
  // fails in turn.
  EXPECT_THROW(MakeStripeTexture(4, 64, 5, kRed, kBlue), std::invalid_argument);
  EXPECT_NO_THROW(MakeStripeTexture(4, 64, 5, kRed, kBlue, StripeDirection::Horizontal));
  EXPECT_THROW(MakeStripeTexture(64, 4, 5, kRed, kBlue, StripeDirection::Horizontal), std::invalid_argument);
  EXPECT_THROW(MakeStripeTexture(4, 4, 0, kRed, kBlue), std::invalid_argument);
}

TEST(MaterialTexture, DumpShowsItsSizeOrNoneAfterTheColour) {
  Engine engine;
  auto* plain = engine.CreateObject("Plain")->AddComponent<MeshRenderer>();
  auto* road = engine.CreateObject("Road")->AddComponent<MeshRenderer>();
  road->material.texture = std::make_shared<TextureData>(MakeStripeTexture(64, 32, 4, kRed, kBlue));
  road->material.textureScale = {1, 20};
  EXPECT_EQ(plain->material.textureScale, (Vec2{1, 1}));
  EXPECT_EQ(plain->material.texture, nullptr);

  // The ordered variant keeps the keys as they stand in the text; plain json would sort them and
  // the order check below would prove nothing.
  auto dump = nlohmann::ordered_json::parse(StateDump::ToJson(engine));
  const auto& plainFields = dump["objects"][0]["components"][0]["fields"];
  const auto& roadFields = dump["objects"][1]["components"][0]["fields"];
  EXPECT_EQ(plainFields["texture"], "none");
  EXPECT_EQ(roadFields["texture"], "64x32");
  std::vector<std::string> keys;
  for (const auto& [key, value] : roadFields.items()) keys.push_back(key);
  // The whole list is compared, so this also pins that textureScale stays out of the dump even
  // when it is set to something other than 1, 1.
  EXPECT_EQ(keys, (std::vector<std::string>{"shape", "size", "offset", "color", "texture"}));
}

}  // namespace
