// Moving on to the next level and the analytics reports of a level, across scene reloads.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "engine/analytics/MemoryRecorder.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

// These tests play through scene loads and compare the analytics events that an in-memory recorder
// captures. One recorder is attached in SetUp, before a test calls Load, so events from both sides
// of a reload gather in one sequence, which Lines turns into text. PressNext shows the level-end
// panel, taps the button and runs the frame that brings in the new scene. The level and balance
// cross the reload in the preferences, seeded before Load, while the payout crosses it in the
// static ThrowShoot::TotalMoney, set after Load.
constexpr int kIntMax = std::numeric_limits<int>::max();

using engine::AnalyticsOperation;
using engine::AnalyticsSdk;
using engine::ProgressionStatus;

// One report as a line of text, so a whole sequence compares at once.
std::string Line(const engine::AnalyticsEvent& e) {
  // Wrapping the blank in std::string keeps each + a string operation even where the name
  // functions return plain character pointers.
  std::string s =
      engine::AnalyticsSdkName(e.sdk) + std::string(" ") + engine::AnalyticsOperationName(e.operation);
  switch (e.operation) {
    case AnalyticsOperation::Initialise:
      break;
    case AnalyticsOperation::ProgressionEvent:
      s += std::string(" ") + engine::ProgressionStatusName(e.status) + " " + e.id;
      break;
    case AnalyticsOperation::DesignEvent:
      s += " " + e.id + " " + std::to_string(e.value);
      break;
    case AnalyticsOperation::LevelStarted:
    case AnalyticsOperation::LevelCompleted:
      // The suffix makes an exact comparison fail when a level report carries parameters that the
      // expected line does not mention.
      s += " " + std::to_string(e.level) + (e.parameters.empty() ? "" : " with parameters");
      break;
  }
  return s;
}

class NextLevelTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    recorder_ = std::make_shared<engine::MemoryRecorder>();
    // Attached before the first Load, so the initialise and start reports of that scene are
    // captured too.
    Reports().Attach(recorder_);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& e : recorder_->Events()) out.push_back(Line(e));
    return out;
  }
  // The next button's tap, then the frame in which the new scene starts.
  void PressNext() {
    // The panel is shown by hand, since these tests do not play a level to its end.
    Canvas().LevelEndPanel->SetActive(true);
    Tap(Canvas().NextButton);
    Frame();
  }
  std::shared_ptr<engine::MemoryRecorder> recorder_;
};

// Levels are stored counting from zero, but the text and the id count from one. Completing stored
// level 3 reports "Level00004", stores 4 and then shows "LEVEL 5".
struct Payout {
  const char* name;
  int level, money, payout;
  int levelAfter, moneyAfter;
  const char* levelText;
  const char* levelId;  // of the level completed
  friend void PrintTo(const Payout& c, std::ostream* os) { *os << c.name; }
};

class PayoutTest : public NextLevelTest, public ::testing::WithParamInterface<Payout> {};

TEST_P(PayoutTest, NextBanksThePayoutAndRaisesTheLevel) {
  const Payout& p = GetParam();
  Prefs().SetInt("Level", p.level);
  Prefs().SetInt("TotalMoney", p.money);
  Load();
  ThrowShoot::TotalMoney = p.payout;
  // Drops the reports made by Load, so that index 0 below is the completion of the level.
  recorder_->Clear();
  const int loads = engine_->SceneLoadCount();
  PressNext();
  EXPECT_EQ(engine_->SceneLoadCount(), loads + 1);
  EXPECT_EQ(Prefs().GetInt("Level"), p.levelAfter);
  EXPECT_EQ(Prefs().GetInt("TotalMoney"), p.moneyAfter);
  EXPECT_EQ(Canvas().LevelText->text, p.levelText);
  EXPECT_EQ(Canvas().TotalMoneyText->text, std::to_string(p.moneyAfter));
  // A fatal check, because the two lines after it index into the list. It asks for at least two
  // since the new scene adds its own reports behind them.
  ASSERT_GE(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0], std::string("analytics progressionEvent complete ") + p.levelId);
  EXPECT_EQ(Lines()[1], "publisher levelCompleted " + std::to_string(p.level));
}

// The last two cases sit at the edge of int. A balance of kIntMax - 10 plus 35 would overflow, so
// it stops at kIntMax. The level stops there as well, yet its text and id still add one, giving
// 2147483648, which needs a type wider than int.
INSTANTIATE_TEST_SUITE_P(
    Levels, PayoutTest,
    ::testing::Values(Payout{"FirstLevelPaysThirtyFive", 0, 0, 35, 1, 35, "LEVEL 2", "Level00001"},
                      Payout{"MissKeepsTheBalance", 3, 500, 0, 4, 500, "LEVEL 5", "Level00004"},
                      Payout{"BalanceStopsAtTheLargestInt", 9, kIntMax - 10, 35, 10, kIntMax, "LEVEL 11",
                             "Level00010"},
                      Payout{"LevelStopsAtTheLargestInt", kIntMax, 10, 5, kIntMax, 15, "LEVEL 2147483648",
                             "Level2147483648"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both fingers go down on the button and lift in the same frame, so two releases compete for one
// scene. Banking twice would leave level 2 and a balance of 70 instead of 1 and 35.
TEST_F(NextLevelTest, TwoFingersLiftedTogetherOnNextBankOnce) {
  Load();
  ThrowShoot::TotalMoney = 35;
  Canvas().LevelEndPanel->SetActive(true);
  Touch(Canvas().NextButton, 1);
  Touch(Canvas().NextButton, 2);
  Frame();
  Fingers().Up(1);
  Fingers().Up(2);
  Frame();
  Frame();
  EXPECT_EQ(Prefs().GetInt("Level"), 1);
  EXPECT_EQ(Prefs().GetInt("TotalMoney"), 35);
  int completions = 0;
  // The comparison adds as 0 or 1, so the sum counts the completion reports.
  for (const auto& e : recorder_->Events()) completions += e.operation == AnalyticsOperation::LevelCompleted;
  EXPECT_EQ(completions, 1);
}

TEST_F(NextLevelTest, NextIsOncePerSceneAndAgainInTheNextOne) {
  Load();
  ThrowShoot::TotalMoney = 10;
  // Two direct calls before the frame that loads the new scene: only the first one banks, so the
  // balance is 10 and not 20.
  Canvas().NextScene();
  Canvas().NextScene();
  Frame();
  EXPECT_EQ(Prefs().GetInt("Level"), 1);
  EXPECT_EQ(Prefs().GetInt("TotalMoney"), 10);
  // The payout survives the reload as a static; the new scene banks it again on its own next.
  Canvas().NextScene();
  Frame();
  EXPECT_EQ(Prefs().GetInt("Level"), 2);
  EXPECT_EQ(Prefs().GetInt("TotalMoney"), 20);
}

// Comparing the full list also rules out extra reports. The completion pair must come before the
// next scene's initialise, and the same level appears as Level00001 in one sdk and as 0 in the
// other.
TEST_F(NextLevelTest, ReportsOfTwoLevelsInOrder) {
  Load();
  ThrowShoot::TotalMoney = 0;
  PressNext();
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "analytics initialise",
                         "analytics progressionEvent start Level00001",
                         "publisher levelStarted 0",
                         "analytics progressionEvent complete Level00001",
                         "publisher levelCompleted 0",
                         "analytics initialise",
                         "analytics progressionEvent start Level00002",
                         "publisher levelStarted 1",
                     }));
}

TEST_F(NextLevelTest, SixDigitLevelIdsKeepEveryDigit) {
  Prefs().SetInt("Level", 123455);
  Load();
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"analytics initialise", "analytics progressionEvent start Level123456",
                                      "publisher levelStarted 123455"}));
}

// These operations format the number they receive without adding one: 7 gives Level00007. The step
// from the stored level to the one-based id therefore belongs to their caller.
TEST_F(NextLevelTest, AnalyticsInitOperationsUseTheLevelAsGiven) {
  Load();
  recorder_->Clear();
  AnalyticsInit& a = *engine_->FindObjectOfType<AnalyticsInit>();
  a.LevelStart(7);
  a.LevelComplete(0);
  a.LevelFail(100000);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"analytics progressionEvent start Level00007",
                                               "analytics progressionEvent complete Level00000",
                                               "analytics progressionEvent fail Level100000"}));
}

// Padding counts digits only, so a minus sign comes on top of the five: -3 becomes "-00003".
// Longer numbers are never cut.
TEST(LevelIds, PadToFiveDigitsAndKeepLongerNumbers) {
  // The numbers are 64-bit because 2147483648, the id after the largest int level, does not fit an
  // int.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "00000"},     {1, "00001"},         {42, "00042"},
      {99999, "99999"}, {100000, "100000"},   {2147483648, "2147483648"},
      {-3, "-00003"},   {-123456, "-123456"},
  };
  for (auto [n, digits] : cases) EXPECT_EQ(AnalyticsInit::D5(n), digits) << n;
  EXPECT_EQ(AnalyticsInit::LevelId(1), "Level00001");
  EXPECT_EQ(AnalyticsInit::DesignEventId(1, AnalyticsInit::kMedalCountSuffix),
            "LevelComplete:00001:MedalCount");
  EXPECT_EQ(AnalyticsInit::DesignEventId(123456, AnalyticsInit::kAimSuffix), "LevelComplete:123456:Aim");
  EXPECT_EQ(AnalyticsInit::DesignEventId(12, AnalyticsInit::kUpgradeLvlSuffix),
            "LevelComplete:00012:UpgradeLvl");
}

}  // namespace
