// Two runners at once on one preferences store: every payout, level and purchase of both is kept.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/RunnerProcess.h"

namespace {

using testsupport::RunCommand;
using testsupport::RunRunner;

class SharedStoreTest : public testsupport::RunnerFolderTest {
 protected:
  // Runs the runner twice at once with `args` each, each printing into its own file.
  void RunTwo(const std::string& a, const std::string& b) {
    const std::string runner = RUNNER_BINARY;
    const std::string cmd = runner + " " + a + " > " + (dir_ / "a.txt").string() + " 2>&1 & " + runner + " " +
                            b + " > " + (dir_ / "b.txt").string() + " 2>&1 & wait";
    RunCommand(cmd);
  }
  int Pref(const std::string& key) const {
    return std::stoi(RunRunner(Prefs() + " prefs get " + key).output);
  }
  std::string Text(const std::string& name) const {
    std::ifstream in(dir_ / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Sum of the "payout N" figures of a --levels run's level lines, and how many there were.
std::pair<long, int> Payouts(const std::string& output) {
  long sum = 0;
  int levels = 0;
  const std::regex levelLine(R"(level \d+ .*, payout (\d+), balance .*)");
  std::istringstream lines(output);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_match(line, m, levelLine)) continue;
    sum += std::stol(m[1]);
    ++levels;
  }
  return {sum, levels};
}

TEST_F(SharedStoreTest, TwoRunnersBankEveryPayoutAndEveryLevel) {
  ASSERT_EQ(RunRunner(Prefs() + " prefs set Level 0 int").code, 0);
  // The same seed keeps the two in step, so their level ends meet as often as they can.
  // Nothing bought, so the balance is the payouts alone (purchases at once: the next test).
  const std::string args = "--headless --bot --bot-shop none --levels 30 --seed 5 " + Prefs();
  RunTwo(args, args);
  const auto [sumA, levelsA] = Payouts(Text("a.txt"));
  const auto [sumB, levelsB] = Payouts(Text("b.txt"));
  ASSERT_EQ(levelsA, 30) << Text("a.txt");
  ASSERT_EQ(levelsB, 30) << Text("b.txt");
  EXPECT_EQ(Pref("Level"), 60);
  EXPECT_EQ(Pref("TotalMoney"), sumA + sumB);
}

TEST_F(SharedStoreTest, TwoRunnersPressingTheShopAtOnceAreEachCharged) {
  ASSERT_EQ(RunRunner(Prefs() + " prefs set TotalMoney 2000000000 int").code, 0);
  std::ofstream script(dir_ / "shop.txt");
  for (int i = 0; i < 300; ++i) script << "press IncomeUpgradeButton\npress HeadStartUpgradeButton\n";
  script.close();
  const std::string args = "--headless --seconds 0 --script " + (dir_ / "shop.txt").string() + " " + Prefs();
  RunTwo(args, args);
  EXPECT_EQ(Pref("IncomeLevel"), 600) << Text("a.txt") << Text("b.txt");
  EXPECT_EQ(Pref("HsLevel"), 600);
  // 600 purchases of each: 150 + 240 + 380 + 600 + 950 + 1500 + 2500 + 4000 + 6400, then 9000 each.
  const int each = 16720 + 591 * 9000;
  EXPECT_EQ(Pref("TotalMoney"), 2000000000 - 2 * each);
}

}  // namespace
