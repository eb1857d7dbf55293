/*
 * Drives RunPrefsCommand in-process, passing arguments as a vector and catching both output
 * streams as text, so exit code, output and errors can be checked without starting the runner. A
 * table of cases covers argument parsing, value formats and messages; each case may first run
 * setup commands that fill the store its own command then works on. The remaining tests look past
 * the command's text at the file itself: what Preferences reads back, and whether a missing,
 * empty, damaged or foreign file is created or changed. State passes between the commands of one
 * test only through the database at path_, which no test shares with another.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/PrefsCommand.h"
#include "engine/io/Preferences.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The streams are kept apart so that a test can demand an empty out on failure, whatever went to
// err.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// gtest builds a new fixture for each test, so every test and table case starts in its own folder
// with no database file.
class PrefsCommandTest : public testing::Test {
 protected:
  Result Run(const Args& args) {
    // Fresh streams for each call: a result holds the text of that one command, even after several
    // setup commands.
    std::ostringstream out;
    std::ostringstream err;
    int code = RunPrefsCommand(args, path_, out, err);
    return {code, out.str(), err.str()};
  }

  // Must stay declared before dir_ and path_: members are initialized in declaration order, and
  // both of those are built from temp_.
  testsupport::TempFolder temp_{"prefs-cli"};
  fs::path dir_ = temp_.Path();
  std::string path_ = temp_.File("prefs.db");
};

struct CliCase {
  // Becomes the last part of the gtest name, so it must be unique in the table and use only
  // characters gtest accepts there.
  const char* name;
  std::vector<Args> setup;  // run first, each must succeed
  Args args;
  int code;
  const char* out;  // exact
  const char* err;  // substring; "" for no output at all
};

// Compared as a substring, so the command may print a specific error message around it.
const char* const kUsage = "usage: runner prefs list | get KEY | set KEY VALUE int|float";

class PrefsCommandCaseTest : public PrefsCommandTest, public testing::WithParamInterface<CliCase> {};

TEST_P(PrefsCommandCaseTest, GivesExitCodeAndOutput) {
  const CliCase& c = GetParam();
  // ASSERT leaves the test at the first failed setup command, so the checked command never runs
  // against a half-filled store. The message reads args[0], so a setup entry needs at least one
  // word.
  for (const auto& args : c.setup) ASSERT_EQ(Run(args).code, 0) << args[0];
  Result result = Run(c.args);
  EXPECT_EQ(result.code, c.code);
  EXPECT_EQ(result.out, c.out);
  // An empty err needs its own branch: find("") matches any text at position 0, so the substring
  // check would pass even if the command had printed a warning.
  if (*c.err == '\0') {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
  }
  // Exit code 2 stands for a rejected command line and has to come with the usage text too; code
  // 1, as for an absent key, does not ask for it.
  if (c.code == 2) {
    EXPECT_NE(result.err.find(kUsage), std::string::npos) << result.err;
  }
}

// Expected floats are the stored float at up to nine significant digits, without trailing zeros:
// 0.1 becomes 0.100000001, while 0.5 and 2 are exact and stay short. IntLimits stores both ends of
// the int range and IntOverflow goes one past the top, 2147483648. GetAbsentPrintsNothing stores
// "Level" and asks for "level", so keys must be case-sensitive. The literal in KeyNotUtf8 is split
// after \xff because the following e is a hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsCommandCaseTest,
    testing::Values(
        CliCase{"ListEmpty", {}, {"list"}, 0, "", ""},
        CliCase{"SetInt", {}, {"set", "Level", "-12", "int"}, 0, "Level int -12\n", ""},
        CliCase{"SetFloatShowsStoredValue",
                {},
                {"set", "HsMultiplier", "0.1", "float"},
                0,
                "HsMultiplier float 0.100000001\n",
                ""},
        CliCase{"SetWholeNumberAsFloat",
                {},
                {"set", "IncomeMultiplier", "2", "float"},
                0,
                "IncomeMultiplier float 2\n",
                ""},
        CliCase{"GetIntPrintsTheValueAlone", {{"set", "Level", "4", "int"}}, {"get", "Level"}, 0, "4\n", ""},
        CliCase{"GetFloatPrintsTheValueAlone",
                {{"set", "IncomeMultiplier", "1.1", "float"}},
                {"get", "IncomeMultiplier"},
                0,
                "1.10000002\n",
                ""},
        CliCase{"GetAbsentPrintsNothing",
                {{"set", "Level", "4", "int"}},
                {"get", "level"},
                1,
                "",
                "'level' is not set (reads 0)"},
        CliCase{"GetAbsentFromNoFile", {}, {"get", "Level"}, 1, "", "'Level' is not set"},
        CliCase{"SetReplacesOtherType",
                {{"set", "Sound", "1", "int"}, {"set", "Sound", "0.5", "float"}},
                {"get", "Sound"},
                0,
                "0.5\n",
                ""},
        CliCase{"ListSortedWithTypes",
                {{"set", "TotalMoney", "120", "int"},
                 {"set", "HsMultiplier", "0.2", "float"},
                 {"set", "Level", "3", "int"}},
                {"list"},
                0,
                "HsMultiplier float 0.200000003\nLevel int 3\nTotalMoney int 120\n",
                ""},
        CliCase{"IntLimits",
                {{"set", "a", "-2147483648", "int"}},
                {"set", "b", "2147483647", "int"},
                0,
                "b int 2147483647\n",
                ""},
        CliCase{"BadTypeWord", {}, {"set", "Level", "1", "double"}, 2, "", "type must be int or float"},
        CliCase{
            "TypeWordIsCaseSensitive", {}, {"set", "Level", "1", "Int"}, 2, "", "type must be int or float"},
        CliCase{"IntWithTrailingText", {}, {"set", "Level", "5x", "int"}, 2, "", "'5x' is not an int"},
        CliCase{"IntWithFraction", {}, {"set", "Level", "1.5", "int"}, 2, "", "'1.5' is not an int"},
        CliCase{"IntWithSpace", {}, {"set", "Level", " 5", "int"}, 2, "", "is not an int"},
        CliCase{"IntEmpty", {}, {"set", "Level", "", "int"}, 2, "", "'' is not an int"},
        CliCase{"IntOverflow", {}, {"set", "Level", "2147483648", "int"}, 2, "", "is not an int"},
        CliCase{
            "FloatWord", {}, {"set", "HsMultiplier", "abc", "float"}, 2, "", "'abc' is not a finite float"},
        CliCase{"FloatNaN", {}, {"set", "HsMultiplier", "nan", "float"}, 2, "", "is not a finite float"},
        CliCase{"FloatInfinity", {}, {"set", "HsMultiplier", "inf", "float"}, 2, "", "is not a finite float"},
        CliCase{
            "FloatOutOfRange", {}, {"set", "HsMultiplier", "1e39", "float"}, 2, "", "is not a finite float"},
        CliCase{"FloatTrailingText",
                {},
                {"set", "HsMultiplier", "0.1f", "float"},
                2,
                "",
                "is not a finite float"},
        // Numbers are plain decimals here too.
        CliCase{"FloatWithExponent",
                {},
                {"set", "IncomeMultiplier", "1e+30", "float"},
                2,
                "",
                "'1e+30' is not a finite float written as a plain decimal"},
        CliCase{
            "FloatInHex", {}, {"set", "IncomeMultiplier", "0x1p3", "float"}, 2, "", "is not a finite float"},
        CliCase{"EmptyKey", {}, {"set", "", "1", "int"}, 2, "", "keys are non-empty UTF-8 text"},
        CliCase{"KeyNotUtf8",
                {},
                {"set",
                 "Lev\xff"
                 "el",
                 "1", "int"},
                2,
                "",
                "'Lev\\xffel' is not a key"},
        CliCase{"BinaryValueQuotedEscaped",
                {},
                {"set", "Level", "1\x1b[2J", "int"},
                2,
                "",
                "'1\\x1b[2J' is not an int"},
        CliCase{"NoCommand", {}, {}, 2, "", kUsage},
        CliCase{"UnknownCommand", {}, {"reset"}, 2, "", "unknown command 'reset'"},
        CliCase{"GetWithoutKey", {}, {"get"}, 2, "", "wrong number of arguments for get"},
        CliCase{"SetWithoutType", {}, {"set", "Level", "1"}, 2, "", "wrong number of arguments for set"},
        CliCase{"ListWithExtra", {}, {"list", "Level"}, 2, "", "wrong number of arguments for list"}),
    [](const testing::TestParamInfo<CliCase>& info) { return std::string(info.param.name); });

// Opens the store through the engine after the commands have returned, so the values must have
// reached the file. The float is compared exactly: the text 1.10000002 has to parse to the very
// float that 1.0f + 0.1f gives, which shows that nine digits carry a float through text unchanged.
TEST_F(PrefsCommandTest, SetValuesAreWhatTheGameReads) {
  ASSERT_EQ(Run({"set", "Level", "9", "int"}).code, 0);
  ASSERT_EQ(Run({"set", "IncomeMultiplier", "1.10000002", "float"}).code, 0);
  auto prefs = engine::Preferences::Open(path_);
  EXPECT_EQ(prefs->GetInt("Level"), 9);
  EXPECT_EQ(prefs->GetFloat("IncomeMultiplier"), 1.0f + 0.1f);
}

// All three commands run on a path with no file. The absent file reads as an empty store, and the
// bad value must be turned down without leaving a new database behind.
TEST_F(PrefsCommandTest, ReadsAndRejectedWritesCreateNoDatabase) {
  EXPECT_EQ(Run({"list"}).code, 0);
  EXPECT_EQ(Run({"get", "Level"}).code, 1);
  EXPECT_EQ(Run({"set", "Level", "x", "int"}).code, 2);
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(PrefsCommandTest, ReadsOfAnEmptyFileFindNothingAndLeaveItEmpty) {
  // Opening for output creates the file and closing it at once leaves it at zero bytes, a
  // different starting point from no file at all.
  std::ofstream(path_).close();
  EXPECT_EQ(Run({"list"}).code, 0);
  Result get = Run({"get", "Level"});
  EXPECT_EQ(get.code, 1);
  EXPECT_EQ(get.out, "");
  EXPECT_EQ(fs::file_size(path_), 0u);
  // One entry means the reads left no side file, such as a journal, next to the empty one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // A write makes it a store.
  EXPECT_EQ(Run({"set", "Level", "2", "int"}).code, 0);
  EXPECT_EQ(Run({"get", "Level"}).out, "2\n");
}

TEST_F(PrefsCommandTest, DamagedStoreIsRefusedByEveryCommandAndLeftAsItIs) {
  {
    // The inner scope closes this handle before the file is cut, so the cut applies to a finished
    // store and no open connection can write to it later.
    auto prefs = engine::Preferences::Open(path_);
    prefs->Batch([&] {
      // The 40 extra characters per key bring the key text alone to about 14,000 bytes, so cutting
      // the file in half removes real content and not just spare room.
      for (int i = 0; i < 300; ++i) prefs->SetInt("key-" + std::to_string(i) + std::string(40, 'k'), i);
    });
  }
  fs::resize_file(path_, fs::file_size(path_) / 2);
  std::ifstream in(path_, std::ios::binary);
  std::string before((std::istreambuf_iterator<char>(in)), {});
  // The set command is in the list because a write must not repair or replace the damaged store
  // either.
  for (const Args& args : {Args{"list"}, Args{"get", "Level"}, Args{"set", "Level", "1", "int"}}) {
    Result result = Run(args);
    EXPECT_EQ(result.code, 1) << args[0];
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(path_), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("damaged"), std::string::npos) << result.err;
  }
  std::ifstream after(path_, std::ios::binary);
  // Compares every byte after all three commands, so a change by any one of them shows.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before);
}

TEST_F(PrefsCommandTest, ForeignFileFailsWithItsPath) {
  // The temporary stream is destroyed at the end of the statement, which flushes the text to disk
  // before the first command opens the file.
  std::ofstream(path_) << "not a database\n";
  for (const Args& args : {Args{"list"}, Args{"get", "Level"}, Args{"set", "Level", "1", "int"}}) {
    Result result = Run(args);
    EXPECT_EQ(result.code, 1) << args[0];
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(path_), std::string::npos) << result.err;
  }
}

}  // namespace
