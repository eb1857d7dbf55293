// The runner binary end to end: flags, scripts, dumps and bad input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "engine/io/Preferences.h"
#include "tests/support/CaseName.h"
#include "tests/support/RunnerProcess.h"

using testsupport::Num;

namespace fs = std::filesystem;

namespace {

using testsupport::Result;
using testsupport::RunCommand;
using testsupport::RunRunner;

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error, so callers check the exit code first or parse the text as JSON,
// which fails on empty input.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RunnerTest : public testsupport::RunnerFolderTest {
 protected:
  // Replaces any file of that name. The temporary stream closes at the end of its statement, so
  // the text is on disk before the path is handed to a runner process.
  fs::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
};

TEST_F(RunnerTest, DumpIsValidJsonWithObjectsAndPreferences) {
  fs::path dump = dir_ / "out.json";
  // Stored by a separate process, so the dump can show the value only if the game run reads it
  // back from the file.
  ASSERT_EQ(RunRunner(Prefs() + " prefs set Level 3 int").code, 0);
  Result r = RunRunner("--headless --seconds 1 " + Prefs() + " --dump " + dump.string());
  ASSERT_EQ(r.code, 0) << r.output;
  auto j = nlohmann::json::parse(Slurp(dump));
  EXPECT_EQ(j["scene"], "SampleScene");
  // One starting frame plus 60 frames for the one second of game time.
  EXPECT_EQ(j["frame"], 61);
  EXPECT_TRUE(j["objects"].is_array());
  EXPECT_EQ(j["preferences"]["Level"]["value"], 3);
  EXPECT_EQ(j["preferences"]["Level"]["type"], "int");
}

// Both runs use the same store, so the test also needs the first run to leave nothing there that
// would alter the second dump.
TEST_F(RunnerTest, SameSeedGivesTheSameDump) {
  fs::path a = dir_ / "a.json", b = dir_ / "b.json";
  ASSERT_EQ(RunRunner("--headless --seed 9 --seconds 0.5 " + Prefs() + " --dump " + a.string()).code, 0);
  ASSERT_EQ(RunRunner("--headless --seed 9 --seconds 0.5 " + Prefs() + " --dump " + b.string()).code, 0);
  EXPECT_EQ(Slurp(a), Slurp(b));
}

TEST_F(RunnerTest, ScriptRunsAndDumps) {
  fs::path dump = dir_ / "mid.json";
  // The comment and the blank line must use up no frames, or the count checked below would be off.
  fs::path script = Write("s.txt", "# warm up\nframes 3\n\nwait 0.5\ndump " + dump.string() + "\n");
  Result r = RunRunner("--headless --seconds 0 " + Prefs() + " --script " + script.string());
  ASSERT_EQ(r.code, 0) << r.output;
  // The starting frame, the 3 frames asked for, and 0.5 s at 60 frames a second, which is 30:
  // frame 34 in all. With --seconds 0 the script alone moves the game on.
  EXPECT_EQ(nlohmann::json::parse(Slurp(dump))["frame"], 1 + 3 + 30);
}

TEST_F(RunnerTest, BadInputExitsWithAClearMessage) {
  fs::path notDb = Write("notes.txt", "these are not preferences\n");
  std::string before = Slurp(notDb);
  fs::path badScript = Write("bad.txt", "frames 2\nwait soon\n");
  fs::path dump = dir_ / "never.json";
  // Each wait is below the limit of 1000000 s, but together they ask for 1200000 s, so the check
  // has to add up the whole script.
  fs::path longScript = Write("long.txt", "wait 600000\nwait 600000\n");
  // Exit code 2 goes with a bad flag, value or script, including a folder given as the script;
  // code 1 goes with a store or output path that cannot be used.
  struct Case {
    std::string args;
    int code;
    std::string message;
  } cases[] = {
      {"--bogus", 2, "usage: runner"},
      {"--seed -4", 2, "--seed"},
      {"--seconds", 2, "--seconds"},
      {"--headless " + Prefs() + " --script " + badScript.string() + " --dump " + dump.string(), 2,
       "bad.txt:2:"},
      {"--headless --seconds 0 --prefs " + notDb.string(), 1, notDb.string()},
      {"--prefs " + notDb.string() + " prefs list", 1, notDb.string()},
      {"--headless --seconds 0 --prefs /proc/nowhere/prefs.db", 1, "/proc/nowhere"},
      {"--headless --seconds 1e15", 2, "--seconds"},
      {"--headless --seconds 0x10", 2, "--seconds"},
      {"--headless " + Prefs() + " --script " + dir_.string(), 2, "is a directory"},
      {"--headless " + Prefs() + " --script " + longScript.string(), 2, "more than 1000000 s of game time"},
      {"--headless " + Prefs() + " --seconds 0 --dump " + dump.string() + ".d/x.json", 1, "does not exist"},
      {"--headless " + Prefs() + " --seconds 0 --screenshot " + dump.string() + ".d/x.png", 1,
       "does not exist"},
  };
  // EXPECT keeps the loop going after a mismatch, and the printed arguments tell which case
  // failed.
  for (const Case& c : cases) {
    Result r = RunRunner(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  // Checked after the loop, so it covers both the game run and the prefs command that were pointed
  // at this file.
  EXPECT_EQ(Slurp(notDb), before) << "a file that is not a database is never touched";
  EXPECT_FALSE(fs::exists(dump)) << "a bad script stops before anything runs";
  EXPECT_FALSE(fs::exists(dump.string() + ".d")) << "a missing output folder is not made";
}

TEST_F(RunnerTest, RunsWithoutASeedDrawTheirOwnTrackAndShowTheSeedToReplayIt) {
  // The seed text is appended straight after other arguments, so it must be empty or start with a
  // space. The lambda returns a value, which rules out ASSERT inside it; its checks use EXPECT.
  auto run = [&](const std::string& name, const std::string& seed) {
    fs::path dump = dir_ / name;
    Result r = RunRunner("--headless --seconds 0 " + Prefs() + seed + " --dump " + dump.string());
    EXPECT_EQ(r.code, 0) << r.output;
    nlohmann::json j = nlohmann::json::parse(Slurp(dump));
    // The closing line names the same seed as the dump.
    EXPECT_NE(r.output.find(", seed " + std::to_string(j["seed"].get<uint32_t>()) + "\n"), std::string::npos)
        << r.output;
    return j;
  };
  nlohmann::json first = run("first.json", "");
  nlohmann::json second = run("second.json", "");
  EXPECT_NE(first["seed"], second["seed"]);
  EXPECT_NE(first["objects"], second["objects"]) << "two launches laid out the same track";
  // Feeds the seed read from the first dump back in, and the objects must come out the same as in
  // that first, unseeded run.
  nlohmann::json replay = run("replay.json", " --seed " + std::to_string(first["seed"].get<uint32_t>()));
  EXPECT_EQ(replay["objects"], first["objects"]);
}

TEST_F(RunnerTest, FailedDumpOrScreenshotLeavesNothingBehind) {
  // A folder already sits at the output path, so the output file cannot take that name.
  fs::create_directories(dir_ / "taken");
  // The two entries differ in mode too: the dump runs headless, while the screenshot runs without
  // that flag and may find no GL context.
  for (const char* output : {" --headless --dump ", " --screenshot "}) {
    Result r = RunRunner("--seconds 0 " + Prefs() + output + (dir_ / "taken").string());
    EXPECT_EQ(r.code, 1) << output << r.output;
    // Without a GL context the screenshot fails before it writes; either way nothing is left.
    if (r.output.find("no screenshot") == std::string::npos) {
      EXPECT_NE(r.output.find("is a directory"), std::string::npos) << output << r.output;
    }
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "taken"));
  // Looks beside the target as well, where a half-finished output under a temporary name would
  // remain.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST_F(RunnerTest, DamagedStoreStopsTheGameAndIsLeftAsItIs) {
  fs::path prefs = dir_ / "prefs.db";
  {
    // The store is closed at the end of this scope, before the file is cut and its bytes are
    // recorded.
    auto store = engine::Preferences::Open(prefs.string());
    store->Batch([&] {
      // Long keys make the file big enough that losing half of it loses stored entries.
      for (int i = 0; i < 300; ++i) store->SetInt("key" + std::to_string(i) + std::string(40, 'k'), i);
    });
  }
  fs::resize_file(prefs, fs::file_size(prefs) / 2);
  std::string before = Slurp(prefs);
  Result r = RunRunner("--headless --seconds 0 " + Prefs());
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find(prefs.string()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("damaged"), std::string::npos) << r.output;
  EXPECT_EQ(Slurp(prefs), before);
}

// The script parses, since any name is allowed after press; the failure comes only when the
// command runs and finds no such element. It still exits with code 2, as a script that does not
// parse would.
TEST_F(RunnerTest, PressOfAMissingElementNamesTheLine) {
  fs::path script = Write("press.txt", "frames 1\npress NoSuchButton\n");
  Result r = RunRunner("--headless " + Prefs() + " --script " + script.string());
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
}

// However much head start was bought, the runner reaches the finish, the finale plays and the
// payout is banked: a runner fast enough to cross the finish within one physics step included.
TEST_F(RunnerTest, ALevelEndsAtAnyHeadStart) {
  // The values climb from 700 to a thousand million, far enough that the last can cross the finish
  // within a single physics step.
  for (const char* headStart : {"700", "5000", "1000000000"}) {
    SCOPED_TRACE(headStart);
    // Each round needs a fresh store, or the level banked by the round before would carry over and
    // the check for level 1 would fail.
    fs::remove(dir_ / "prefs.db");
    ASSERT_EQ(RunRunner(Prefs() + " prefs set HsMultiplier " + std::string(headStart) + " float").code, 0);
    // No --seconds here: the run is bounded by --levels 1, so it has to reach the end of a level
    // to exit with code 0.
    Result r = RunRunner("--headless --levels 1 --seed 1 " + Prefs());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("level 1 row 0:"), std::string::npos) << r.output;
    // The fresh store had no Level, so a stored 1 shows that exactly one finish was saved.
    // Comparing the whole output also shows that get printed nothing else.
    EXPECT_EQ(RunRunner(Prefs() + " prefs get Level").output, "1\n");
  }
}

// The event log follows the store: beside --prefs PATH, so a run with a store of its own needs no
// user data folder, and touches none.
TEST_F(RunnerTest, TheEventLogGoesBesideAnExplicitStore) {
  fs::path own = dir_ / "own";
  fs::create_directories(own);
  Result r = RunRunner("--headless --seconds 0.1 --prefs " + (own / "p.db").string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(own / "events.jsonl"));
  // The folder where the log goes when no store is named, as the test with an unwritable log below
  // relies on.
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "the user data folder is left alone";
}

// HOME that is relative or names no folder is refused (never passed over, never made); with
// --prefs no user data folder is needed at all.
TEST_F(RunnerTest, AnUnusableHomeIsRefusedUnlessTheStoreIsGiven) {
  const std::string runner = RUNNER_BINARY;
  // XDG_DATA_HOME is removed so that HOME alone decides the user data folder. The cd makes the
  // relative names, rel and p.db, resolve inside the test folder, where the checks below look for
  // them.
  const std::string cd = "cd " + dir_.string() + " && env -u XDG_DATA_HOME ";
  struct Case {
    std::string home;
    std::string said;
  } cases[] = {{"rel", "HOME is 'rel', not an absolute path"},
               {(dir_ / "gone").string(),
                "HOME is '" + (dir_ / "gone").string() + "', which is not an existing folder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home);
    // Error text is merged into the output, since the refusal is looked for there.
    Result refused = RunCommand(cd + "HOME=" + c.home + " " + runner + " --headless --seconds 0.1 2>&1");
    EXPECT_EQ(refused.code, 1) << refused.output;
    EXPECT_NE(refused.output.find(c.said), std::string::npos) << refused.output;
    // The same unusable HOME with a store named: the run must now succeed, which shows that HOME
    // is consulted only when the store's place has to be worked out.
    Result given =
        RunCommand(cd + "HOME=" + c.home + " " + runner + " --headless --seconds 0.1 --prefs p.db 2>&1");
    EXPECT_EQ(given.code, 0) << given.output;
    // Neither the refused run nor the successful one may create the folder that HOME names.
    EXPECT_FALSE(fs::exists(dir_ / "rel"));
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
    EXPECT_TRUE(fs::exists(dir_ / "events.jsonl"));
  }
}

TEST_F(RunnerTest, AnEventLogThatCannotBeWrittenIsToldOnceAndTheGamePlays) {
  // Makes the parent folders too, so the only obstacle is that the log's own name is taken by a
  // folder.
  fs::create_directories(dir_ / "data" / "runner" / "events.jsonl");  // a folder where the log goes
  // Runs without Prefs(), so the store and its log fall back to the user data folder prepared
  // above.
  Result r = RunRunner("--headless --seconds 1");
  EXPECT_EQ(r.code, 0) << r.output;
  const std::string warning =
      "runner: warning: analytics log '" + (dir_ / "data" / "runner" / "events.jsonl").string();
  const size_t first = r.output.find(warning);
  EXPECT_NE(first, std::string::npos) << r.output;
  // Searches again from one character past the first hit, so any repeat of the warning is found.
  // If there was no first hit, npos + 1 wraps round to 0 and the check above has already failed.
  EXPECT_EQ(r.output.find(warning, first + 1), std::string::npos) << "told once";
}

// A dump into a pipe or terminal cannot be written as a file of its own: refused before playing.
TEST_F(RunnerTest, ADumpThatCannotBeWrittenIsRefusedBeforeTheRun) {
  Result r = RunRunner("--headless --seconds 1 " + Prefs() + " --dump /dev/stdout");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("runner: '/dev/stdout': not a regular file"), std::string::npos) << r.output;
  // The store would have been created by playing, so its absence shows that the output path was
  // checked first.
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db")) << "nothing was played";
}

// The track a stored level lays out, checked piece by piece against the level plan by the
// dump checker beside the track tests; every row of the plan, each under two seeds.
class TrackDumpTest : public RunnerTest, public testing::WithParamInterface<int> {};

// The level is stored once and both seeds then start from it. With --seconds 0 the dump holds the
// track as laid out, before the run moves on. The checker is a Python script, so python3 must be
// on the PATH; its exit code is the verdict and its output explains a failure.
TEST_P(TrackDumpTest, DumpedTrackFollowsThePlan) {
  const int level = GetParam();
  ASSERT_EQ(RunRunner(Prefs() + " prefs set Level " + std::to_string(level) + " int").code, 0);
  for (int seed : {1, 2}) {
    fs::path dump = dir_ / ("track" + std::to_string(seed) + ".json");
    Result run = RunRunner(Prefs() + " --headless --seed " + std::to_string(seed) + " --seconds 0 --dump " +
                           dump.string());
    // ASSERT stops here because the checker has no valid dump to read if the run failed.
    ASSERT_EQ(run.code, 0) << run.output;
    Result check = RunCommand("python3 " + std::string(RUNNER_SOURCE_DIR) +
                              "/tests/scene/track/check_track_dump.py " + dump.string() + " 2>&1");
    EXPECT_EQ(check.code, 0) << check.output;
  }
}

// The number is the stored Level and also forms the test name, so a failure reads as, for example,
// Level7.
INSTANTIATE_TEST_SUITE_P(PlanRows, TrackDumpTest, testing::Values(0, 1, 2, 3, 4, 7),
                         testsupport::NameBy([](int c) { return "Level" + Num(c); }));

TEST(ScriptParse, CommandsAndErrors) {
  auto ok =
      ParseScript("wait 1.5\nframes 4\npress Start Button\ndown 10 20\nmove 30 -5\nup\ndump x.json\n", "s");
  ASSERT_FALSE(ok.error);
  ASSERT_EQ(ok.commands.size(), 7u);
  // A name runs to the end of its line, so the space inside it is kept.
  EXPECT_EQ(ok.commands[2].text, "Start Button");
  EXPECT_FLOAT_EQ(ok.commands[4].y, -5.0f);
  EXPECT_EQ(ok.commands[6].line, 7);
  for (const char* bad : {"jump 3", "wait", "wait -1", "frames 1.5", "down 1", "up now", "dump", "press"}) {
    auto r = ParseScript(std::string("frames 1\n") + bad + "\n", "s");
    ASSERT_TRUE(r.error) << bad;
    // rfind with position 0 can match only at the start, so this asks that the message begin with
    // the script's name and line.
    EXPECT_EQ(r.error->rfind("s:2:", 0), 0u) << *r.error;
    // The valid first line is dropped as well, so a caller never gets part of a script to run.
    EXPECT_TRUE(r.commands.empty());
  }
}

}  // namespace
