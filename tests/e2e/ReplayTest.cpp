// The runner binary plays levels end to end: a seed with the autopilot or with a script replays
// a run exactly, `--levels` reports each level and sums up, and bad level options are refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/RunnerProcess.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Result;
using testsupport::RunRunner;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReplayTest : public testsupport::RunnerFolderTest {
 protected:
  // One run from a fresh installation (the same preferences path each time, since the dump
  // names it); returns the dump's text.
  std::string FreshRun(const std::string& args, const std::string& dumpName) {
    fs::remove(dir_ / "prefs.db");
    fs::remove_all(dir_ / "data");
    const fs::path dump = dir_ / dumpName;
    Result r = RunRunner("--headless " + Prefs() + " --dump " + dump.string() + " " + args);
    EXPECT_EQ(r.code, 0) << r.output;
    return Slurp(dump);
  }
};

TEST_F(ReplayTest, ASeedAndTheAutopilotReplayALevelExactly) {
  const std::string a = FreshRun("--bot --seed 7 --levels 1", "a.json");
  const std::string b = FreshRun("--bot --seed 7 --levels 1", "b.json");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "two runs of seed 7 wrote different dumps";
  // Another seed lays another track and plays it otherwise.
  EXPECT_FALSE(a == FreshRun("--bot --seed 8 --levels 1", "c.json"));
}

TEST_F(ReplayTest, ASeedAndAScriptReplayExactly) {
  const fs::path script = dir_ / "steer.txt";
  std::ofstream(script) << "frames 2\n"
                           "press StartButton\n"
                           "down 540 500\n"
                           "move 900 500\n"
                           "wait 1.5\n"
                           "move 200 500\n"
                           "wait 2\n"
                           "up\n"
                           "wait 1\n";
  const std::string a = FreshRun("--seed 3 --script " + script.string(), "a.json");
  const std::string b = FreshRun("--seed 3 --script " + script.string(), "b.json");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "two runs of seed 3 with one script wrote different dumps";
}

TEST_F(ReplayTest, LevelsPrintALineEachAndASummary) {
  Result r = RunRunner("--headless --seed 5 --levels 2 " + Prefs());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("level 1 row 0: tiers "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("level 2 row 1: tiers "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("summary: 2 levels; payouts mean "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frames a second of wall time"), std::string::npos) << r.output;
  // Not a terminal: no progress line.
  EXPECT_EQ(r.output.find('\r'), std::string::npos);
  // The next run goes on from level 3.
  r = RunRunner("--headless --seed 5 --levels 1 " + Prefs());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("level 3 row 2: "), std::string::npos) << r.output;
}

TEST_F(ReplayTest, BadLevelOptionsAreRefused) {
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--bot-skill 1.5", "--bot-skill needs a number from 0 to 1"},
      {"--bot-skill -0.1", "--bot-skill needs a number from 0 to 1"},
      {"--bot-skill", "--bot-skill needs a number from 0 to 1"},
      {"--levels 0", "--levels needs a level count"},
      {"--levels two", "--levels needs a level count"},
      {"--fps 0", "--fps needs a frame rate"},
      {"--fps 60.5", "--fps needs a frame rate"},
      {"--bot --script s.txt", "--script does not go with --bot or --levels"},
      {"--levels 2 --seconds 3", "--seconds does not go with --levels"},
  };
  for (const Case& c : cases) {
    Result r = RunRunner("--headless " + Prefs() + " " + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
  }
}

}  // namespace
