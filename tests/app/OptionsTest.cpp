// Command-line numbers: plain decimals within stated limits; anything else is a usage error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// One command line and whether it should parse. The name becomes the test's suffix, so it must be
// unique and hold only letters, digits and underscores.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  bool accepted;
};

class ParseOptionsCase : public ::testing::TestWithParam<OptionCase> {};

// Checks acceptance alone; the values that parsing stores are checked by the separate tests
// further down.
TEST_P(ParseOptionsCase, AcceptsPlainNumbersWithinTheirLimitsOnly) {
  Options options;
  // An empty result means success, otherwise it holds the error message, hence the negation in the
  // comparison below.
  std::optional<std::string> error = ParseOptions(GetParam().args, options);
  EXPECT_EQ(!error, GetParam().accepted) << (error ? *error : "accepted");
}

// Many rows sit on or just past a limit: 0 to 1000000 seconds, and 64 to 8192 for a side. The seed
// 4294967295 is the largest 32-bit value; one more would wrap to 0, and 18446744073709551617 would
// wrap to 1 in 64 bits. Leading spaces, a plus sign, hex, inf and nan are listed because strtod
// takes them all, so a parser built on it alone would fail. The last groups cover options that
// depend on others: a shop policy needs the bot, and a JSON file needs headless mode together with
// levels or the bot.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptionsCase,
    ::testing::Values(
        OptionCase{"Seconds", {"--seconds", "2.5"}, true},
        OptionCase{"SecondsZero", {"--seconds", "0"}, true},
        OptionCase{"SecondsAtTheMaximum", {"--seconds", "1000000"}, true},
        OptionCase{"SecondsPastTheMaximum", {"--seconds", "1000000.5"}, false},
        OptionCase{"SecondsThatNeverEnd", {"--seconds", "1e15"}, false},
        OptionCase{"SecondsThatOverflowFrames", {"--seconds", "2e17"}, false},
        OptionCase{"SecondsNearTheLargestDouble", {"--seconds", "1e308"}, false},
        OptionCase{"SecondsInHex", {"--seconds", "0x10"}, false},
        OptionCase{"SecondsWithLeadingSpace", {"--seconds", " 5"}, false},
        OptionCase{"SecondsWithPlus", {"--seconds", "+5"}, false},
        OptionCase{"SecondsInfinite", {"--seconds", "inf"}, false},
        OptionCase{"SecondsNotANumber", {"--seconds", "nan"}, false},
        OptionCase{"SecondsJustAPoint", {"--seconds", "."}, false},
        OptionCase{"SecondsNegative", {"--seconds", "-1"}, false},
        OptionCase{"Seed", {"--seed", "4294967295"}, true},
        OptionCase{"SeedPastTheRange", {"--seed", "4294967296"}, false},
        OptionCase{"SeedWithLeadingSpace", {"--seed", " 5"}, false},
        OptionCase{"SeedInHex", {"--seed", "0x5"}, false},
        OptionCase{"SeedWithTwentyDigits", {"--seed", "18446744073709551617"}, false},
        OptionCase{"MeasureFramesWithLeadingSpace", {"--measure-frames", " 3"}, false},
        OptionCase{"Size", {"--size", "390x844"}, true},
        OptionCase{"SizeAtTheLimits", {"--size", "64x8192"}, true},
        OptionCase{"SizeTooSmall", {"--size", "63x640"}, false},
        OptionCase{"SizeTooLarge", {"--size", "8193x640"}, false},
        OptionCase{"SizeWithoutHeight", {"--size", "390x"}, false},
        OptionCase{"SizeOneNumber", {"--size", "390"}, false},
        OptionCase{"SizeUpperCaseX", {"--size", "390X844"}, false},
        OptionCase{"SizeThreeSides", {"--size", "390x844x2"}, false},
        OptionCase{"SizeSigned", {"--size", "-390x844"}, false},
        OptionCase{"SizeWithSpace", {"--size", "390 x844"}, false},
        OptionCase{"SizeMissing", {"--size"}, false},
        OptionCase{"BotShopPolicy", {"--bot", "--bot-shop", "headstart"}, true},
        OptionCase{"BotShopUnknownPolicy", {"--bot", "--bot-shop", "all"}, false},
        OptionCase{"BotShopWithoutTheBot", {"--bot-shop", "income"}, false},
        OptionCase{"JsonWithHeadlessLevels", {"--headless", "--levels", "2", "--json", "f.jsonl"}, true},
        OptionCase{"JsonWithHeadlessBot", {"--headless", "--bot", "--json", "f.jsonl"}, true},
        OptionCase{"JsonInAWindow", {"--levels", "2", "--json", "f.jsonl"}, false},
        OptionCase{"JsonWithoutLevels", {"--headless", "--json", "f.jsonl"}, false},
        // The skill's range is closed: both ends are skills an autopilot can have.
        OptionCase{"BotSkillZero", {"--bot", "--bot-skill", "0"}, true},
        OptionCase{"BotSkillOne", {"--bot", "--bot-skill", "1"}, true},
        OptionCase{"BotSkillAboveOne", {"--bot", "--bot-skill", "1.001"}, false},
        OptionCase{"BotSkillBelowZero", {"--bot", "--bot-skill", "-0.001"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseOptions, SizeSetsWidthAndHeight) {
  Options options;
  // 960x540 is the default size turned on its side, so ignoring the option or swapping its two
  // numbers would both fail the checks below.
  ASSERT_FALSE(ParseOptions({"--size", "960x540"}, options));
  EXPECT_TRUE(options.sizeGiven);
  EXPECT_EQ(options.width, 960);
  EXPECT_EQ(options.height, 540);
  // A fresh Options, since the first one already carries the parsed size. With no arguments,
  // sizeGiven stays false, which tells the default size from one that was asked for.
  Options defaults;
  ASSERT_FALSE(ParseOptions({}, defaults));
  EXPECT_FALSE(defaults.sizeGiven);
  EXPECT_EQ(defaults.width, 540);
  EXPECT_EQ(defaults.height, 960);
}

// The case table shows only that 0 and 1 are accepted; this shows that they arrive unchanged.
// Exact comparison works because a float holds both values exactly.
TEST(ParseOptions, BotSkillKeepsItsValueAtBothEnds) {
  for (const char* skill : {"0", "1"}) {
    Options options;
    ASSERT_FALSE(ParseOptions({"--bot", "--bot-skill", skill}, options)) << skill;
    EXPECT_EQ(options.botSkill, std::stof(skill));
  }
}

TEST(ParseOptions, UnknownOptionIsQuotedShortAndEscaped) {
  Options options;
  // An escape byte starts a terminal's clear-screen sequence, and the 5000 letters after it make
  // the argument far too long to echo whole.
  std::string bad = "--\x1b[2J" + std::string(5000, 'x');
  std::optional<std::string> error = ParseOptions({bad}, options);
  // Must stop the test on failure, because the lines below dereference the error.
  ASSERT_TRUE(error);
  EXPECT_LT(error->size(), 150u) << *error;
  // The doubled backslash searches for the four visible characters \x1b, not the raw byte. The
  // three letters after the sequence show that the quote is cut somewhere later, not at the
  // escape.
  EXPECT_NE(error->find("'--\\x1b[2Jxxx"), std::string::npos) << *error;
  // 0x20 to 0x7E is printable ASCII, so a line break or tab anywhere in the message fails too.
  for (unsigned char c : *error) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
}

}  // namespace
