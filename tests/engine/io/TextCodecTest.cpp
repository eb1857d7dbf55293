// Decoding file bytes to UTF-8, UTF-8 checks and repairs, and quoting text for messages.

#include <gtest/gtest.h>

#include <string>

#include "engine/io/TextCodec.h"

namespace {

using engine::TextCodec;

// Builds the string from a list of bytes, so it can hold NULs, at which a plain literal would end.
// The UTF-16 cases need them.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string text;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

// The byte order mark picks the encoding and is dropped; without one the bytes are taken as UTF-8.
// FF FE 3D D8 80 DE gives the units D83D and DE80, and 10000 + (3D << 10) + 280 makes 1F680 in
// hexadecimal. Damage never fails the call: in UTF-8 each bad byte of these cases becomes one
// U+FFFD, so C0 AF ED A0 80 gives five, and in UTF-16 a lone surrogate or an odd last byte gives
// one.
TEST_P(Decode, GivesUtf8WithoutTheBom) { EXPECT_EQ(TextCodec::Decode(GetParam().bytes), GetParam().text); }

// U+00E9 is C3 A9, U+1F680 is F0 9F 9A 80 (surrogates D83D DE80), U+FFFD is EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(
        DecodeCase{"PlainUtf8", "{\"a\":1}", "{\"a\":1}"},
        DecodeCase{"Utf8Bom", Bytes({0xEF, 0xBB, 0xBF, '{', '}'}), "{}"},
        DecodeCase{"Utf8BomOnly", Bytes({0xEF, 0xBB, 0xBF}), ""},
        DecodeCase{"InvalidUtf8Replaced", Bytes({'a', 0xFF, 'b', 0xC3}),
                   "a\xEF\xBF\xBD"
                   "b\xEF\xBF\xBD"},
        DecodeCase{"OverlongAndSurrogateReplaced", Bytes({0xC0, 0xAF, 0xED, 0xA0, 0x80}),
                   "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        DecodeCase{"Utf16LittleEndian", Bytes({0xFF, 0xFE, '{', 0, 0xE9, 0, '}', 0}), "{\xC3\xA9}"},
        DecodeCase{"Utf16BigEndian", Bytes({0xFE, 0xFF, 0, '{', 0, 0xE9, 0, '}'}), "{\xC3\xA9}"},
        DecodeCase{"Utf16BigEndianAboveLatin", Bytes({0xFE, 0xFF, 0x20, 0xAC, 0x4E, 0x2D}),
                   "\xE2\x82\xAC\xE4\xB8\xAD"},
        DecodeCase{"Utf16LittleEndianPair", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x80, 0xDE}), "\xF0\x9F\x9A\x80"},
        DecodeCase{"Utf16BigEndianPair", Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x80}), "\xF0\x9F\x9A\x80"},
        DecodeCase{"Utf16LoneSurrogate", Bytes({0xFE, 0xFF, 0xDE, 0x80, 0, 'x'}), "\xEF\xBF\xBDx"},
        DecodeCase{"Utf16HighSurrogateAtTheEnd", Bytes({0xFF, 0xFE, 'x', 0, 0x3D, 0xD8}), "x\xEF\xBF\xBD"},
        DecodeCase{"Utf16OddTrailingByte", Bytes({0xFF, 0xFE, 'x', 0, 'y'}), "x\xEF\xBF\xBD"},
        DecodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextCodec, Utf8CheckMatchesRepair) {
  // F4 8F BF BF is U+10FFFF, the highest code point. EF BF BD is the replacement character itself,
  // which is valid input and no sign of damage.
  const std::string valid[] = {"", "Level", "\xC3\xA9t\xC3\xA9", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBD"};
  // A byte never used, a character cut short, two overlong forms, a surrogate, U+110000 just past
  // the last code point, and a five-byte form.
  const std::string invalid[] = {"\xFF",
                                 "a\xC3",
                                 "\xC0\x80",
                                 "\xE0\x80\x80",
                                 "\xED\xA0\x80",
                                 "\xF4\x90\x80\x80",
                                 "\xF8\x88\x80\x80\x80"};
  for (const std::string& text : valid) {
    EXPECT_TRUE(TextCodec::IsValidUtf8(text)) << TextCodec::Quote(text);
    // Valid text must come back unchanged, so repairing a text twice gives the same result as
    // repairing it once.
    EXPECT_EQ(TextCodec::ToValidUtf8(text), text);
  }
  for (const std::string& text : invalid) {
    EXPECT_FALSE(TextCodec::IsValidUtf8(text)) << TextCodec::Quote(text);
    EXPECT_TRUE(TextCodec::IsValidUtf8(TextCodec::ToValidUtf8(text))) << TextCodec::Quote(text);
  }
}

struct QuoteCase {
  const char* name;
  std::string text;
  std::string quoted;
};

class Quote : public ::testing::TestWithParam<QuoteCase> {};

// Quoted text is printable ASCII: control bytes and all bytes from 7F up become \x and two hex
// digits, even where they form a valid character such as C3 A9. The backslash is escaped too, as
// \x5c, so that text containing a typed "\x09" cannot be confused with an escaped tab.
TEST_P(Quote, ShowsAtMostEightyBytesEscaped) {
  EXPECT_EQ(TextCodec::Quote(GetParam().text), GetParam().quoted);
}

// Exactly 80 bytes are shown whole with no suffix. For longer text the dots and size follow the
// closing quote, and the size is that of the whole text, 50 * 1024 * 1024 = 52428800, not of the
// part left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, Quote,
    ::testing::Values(QuoteCase{"Plain", "wait 1e15", "'wait 1e15'"}, QuoteCase{"Empty", "", "''"},
                      QuoteCase{"ControlAndHighBytes", Bytes({'a', 0, '\t', 0x1B, 0x7F, 0xC3, 0xA9}),
                                "'a\\x00\\x09\\x1b\\x7f\\xc3\\xa9'"},
                      QuoteCase{"Backslash", "a\\b", "'a\\x5cb'"},
                      QuoteCase{"ExactlyEighty", std::string(80, 'x'), "'" + std::string(80, 'x') + "'"},
                      QuoteCase{"HugeLineIsCut", std::string(50 * 1024 * 1024, 'x'),
                                "'" + std::string(80, 'x') + "'... (52428800 bytes)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
