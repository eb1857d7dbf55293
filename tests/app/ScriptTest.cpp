// Script files: numbers are plain decimals within the game-time limit, errors quote at most a
// short escaped piece of the line, and only a readable file is a script.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Script.h"
#include "tests/support/TempFolder.h"

namespace {

struct LineCase {
  const char* name;
  std::string line;
  bool accepted;
};

class ScriptLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScriptLine, AcceptsPlainNumbersWithinTheLimitOnly) {
  ScriptParseResult result = ParseScript(GetParam().line + "\n", "s.txt");
  EXPECT_EQ(!result.error, GetParam().accepted) << (result.error ? *result.error : "accepted");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptLine,
    ::testing::Values(
        LineCase{"Wait", "wait 0.25", true}, LineCase{"WaitAtTheMaximum", "wait 1000000", true},
        LineCase{"WaitPastTheMaximum", "wait 1000000.001", false},
        LineCase{"WaitThatNeverEnds", "wait 1e15", false},
        LineCase{"WaitThatEndsAtOnce", "wait 1e308", false}, LineCase{"WaitInHex", "wait 0x10", false},
        LineCase{"WaitInfinite", "wait inf", false}, LineCase{"Frames", "frames 600", true},
        LineCase{"FramesAtTheMaximum", "frames 60000000", true},
        LineCase{"FramesPastTheMaximum", "frames 60000001", false},
        LineCase{"FramesOverflowingACount", "frames 2e17", false},
        LineCase{"FramesPastEveryInteger", "frames 1e300", false},
        LineCase{"MovePlain", "move -10.5 20", true}, LineCase{"MoveWithExponent", "move 1e3 20", false},
        LineCase{"MoveInHex", "move 0x10 20", false},
        LineCase{"MoveFarOffTheCanvas", "move -1000000 1000000", true},
        LineCase{"MovePastAFloat", "move " + std::string(300, '9') + " 20", false},
        LineCase{"DownPastTheLimit", "down 20 -1000000.5", false},
        // White space of any kind makes a blank line, not a command without words.
        LineCase{"VerticalTabLineIsBlank", "\v", true}, LineCase{"FormFeedLineIsBlank", " \f\t", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Script, ErrorsQuoteAShortEscapedPieceOfTheLine) {
  const std::string lines[] = {std::string(50 * 1024 * 1024, 'w'),
                               std::string("\x01\x02\xff\x1b[31m") + "junk",
                               "wait " + std::string(10000, '9') + "x"};
  for (const std::string& line : lines) {
    ScriptParseResult result = ParseScript("frames 1\n" + line + "\n", "s.txt");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->rfind("s.txt:2: ", 0), 0u) << result.error->substr(0, 200);
    EXPECT_LT(result.error->size(), 200u) << result.error->substr(0, 200);
    for (unsigned char c : *result.error) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << result.error->substr(0, 200);
  }
}

// Scripts saved by other editors: a leading UTF-8 byte-order mark, and lines ending in CR LF or
// in CR alone, read as the same commands on the same lines.
TEST(Script, AByteOrderMarkAndAnyLineEndReadTheSame) {
  for (const std::string& text :
       {std::string("\xEF\xBB\xBFwait 1\nframes 2\n\npress Go\n"),
        std::string("wait 1\r\nframes 2\r\n\r\npress Go\r\n"), std::string("wait 1\rframes 2\r\rpress Go\r"),
        std::string("\xEF\xBB\xBFwait 1\rframes 2\r\n\npress Go")}) {
    ScriptParseResult result = ParseScript(text, "s.txt");
    ASSERT_FALSE(result.error) << *result.error;
    ASSERT_EQ(result.commands.size(), 3u);
    EXPECT_EQ(result.commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(result.commands[0].number, 1.0);
    EXPECT_EQ(result.commands[1].number, 2.0);
    EXPECT_EQ(result.commands[2].text, "Go");
    EXPECT_EQ(result.commands[2].line, 4);
  }
  // A mark anywhere but at the start is no white space.
  EXPECT_TRUE(ParseScript("wait 1\n\xEF\xBB\xBFwait 1\n", "s.txt").error);
}

TEST(Script, AFolderOrAMissingFileIsNoScript) {
  const testsupport::TempFolder temp("script-folder");
  const std::string folder = temp.Path().string();
  const std::pair<std::string, const char*> cases[] = {{folder, "is a directory"},
                                                       {folder + "/absent.txt", "no such file"}};
  for (const auto& [path, cause] : cases) {
    ScriptParseResult result = LoadScript(path);
    ASSERT_TRUE(result.error) << path;
    EXPECT_NE(result.error->find(cause), std::string::npos) << *result.error;
    EXPECT_TRUE(result.commands.empty());
  }
}

}  // namespace
