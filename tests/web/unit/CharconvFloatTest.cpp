// Floating-point to_chars and from_chars of the web build's C++ library: the shortest text that
// reads back, and the refusals from_chars makes.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

// to_chars writes no terminating zero, so the string is built from the start of the buffer and the
// end pointer it returns. 64 characters are ample for the shortest text of a float.
std::string ToText(float value) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  EXPECT_EQ(error, std::errc());
  return std::string(text, end);
}

// 1 with 0.1 added ten times in single precision: a little above 2.
float TenAdditions() {
  float value = 1.0f;
  // 0.1f is not exactly a tenth and each sum is rounded, so the result misses 2 slightly. Its text
  // needs all eight digits, since "2" would read back as another float.
  for (int i = 0; i < 10; ++i) value += 0.1f;
  return value;
}

struct Shortest {
  float value;
  const char* text;
};
class FloatToChars : public ::testing::TestWithParam<Shortest> {};

TEST_P(FloatToChars, WritesTheShortestDigits) { EXPECT_EQ(ToText(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Values, FloatToChars,
                         ::testing::Values(Shortest{0.0f, "0"}, Shortest{0.1f, "0.1"},
                                           Shortest{0.55f, "0.55"}, Shortest{19.0f, "19"},
                                           Shortest{-2.5f, "-2.5"}, Shortest{TenAdditions(), "2.0000002"},
                                           Shortest{1e-45f, "1e-45"},
                                           Shortest{std::numeric_limits<float>::infinity(), "inf"}));

// Starts at the smallest subnormal and stops before 0x7f800000, the pattern of infinity, so each
// value is finite and positive. The step gives about 28,700 values.
TEST(FloatToCharsSweep, EveryTextReadsBackAsTheSameFloat) {
  // Floats spread over the whole range, bit pattern by bit pattern.
  for (uint32_t bits = 1; bits < 0x7f800000u; bits += 0x00012345u) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    std::string text = ToText(value);
    float back = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    // ASSERT ends the sweep at the first float that fails instead of reporting thousands.
    ASSERT_EQ(error, std::errc()) << text;
    ASSERT_EQ(end, text.data() + text.size()) << text;
    ASSERT_EQ(back, value) << text;
  }
}

// "0.125" needs five characters and only three are there. On this error the end pointer is the
// buffer's end, and the buffer's contents are not to be relied on.
TEST(FloatToChars, TooSmallBufferIsRefused) {
  char text[3];
  auto [end, error] = std::to_chars(text, text + sizeof text, 0.125f);
  EXPECT_EQ(error, std::errc::value_too_large);
  EXPECT_EQ(end, text + sizeof text);
}

struct Parse {
  const char* text;
  std::errc error;
  size_t used;  // characters read
  double value;
};
class DoubleFromChars : public ::testing::TestWithParam<Parse> {};

TEST_P(DoubleFromChars, ReadsExactlyWhatFromCharsReads) {
  const Parse& p = GetParam();
  // No case expects -7, so finding it afterwards shows that nothing was written.
  double value = -7;  // left alone on an error
  const char* text = p.text;
  auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
  EXPECT_EQ(error, p.error) << text;
  if (p.error == std::errc::invalid_argument) {
    EXPECT_EQ(end, text) << text;
  } else {
    // A number out of range is still read to its end: "1e999" uses five characters although it
    // yields no value.
    EXPECT_EQ(end, text + p.used) << text;
  }
  if (p.error == std::errc()) {
    EXPECT_EQ(value, p.value) << text;
  } else {
    EXPECT_EQ(value, -7) << text;
  }
}

// "0x10" gives 0 after one character, because from_chars takes no hex prefix and stops at the x.
// Leading blanks and a plus sign are refused too, unlike with strtod.
INSTANTIATE_TEST_SUITE_P(
    Texts, DoubleFromChars,
    ::testing::Values(Parse{"0.55", std::errc(), 4, 0.55}, Parse{"-3e2", std::errc(), 4, -300},
                      Parse{"1.5xyz", std::errc(), 3, 1.5}, Parse{"0x10", std::errc(), 1, 0},
                      Parse{"", std::errc::invalid_argument, 0, 0},
                      Parse{" 1", std::errc::invalid_argument, 0, 0},
                      Parse{"+1", std::errc::invalid_argument, 0, 0},
                      Parse{"abc", std::errc::invalid_argument, 0, 0},
                      Parse{"1e-310", std::errc(), 6, 1e-310},  // subnormal, still a value
                      Parse{"1e999", std::errc::result_out_of_range, 5, 0},
                      Parse{"1e-999", std::errc::result_out_of_range, 6, 0}));

// The end pointer sets the limit, not the terminating zero: two of the five digits give 12.
TEST(FloatFromChars, StopsAtTheEndOfTheRangeGiven) {
  const char text[] = "12345";
  float value = 0;
  auto [end, error] = std::from_chars(text, text + 2, value);
  EXPECT_EQ(error, std::errc());
  EXPECT_EQ(end, text + 2);
  EXPECT_EQ(value, 12.0f);
}

}  // namespace
