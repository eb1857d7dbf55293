// Whole levels in one process, the way `--levels` and `--bot` play them: a fresh installation
// through level 1 to the next level's main screen, and level after level across the plan.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessDriver.h"
#include "app/Levels.h"
#include "engine/analytics/Analytics.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/objects/Medal.h"
#include "game/objects/Money.h"
#include "game/objects/Rock.h"
#include "game/objects/ThrowShoot.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "scene/Scenes.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kSeed = 1234;

class LevelPlayTest : public testing::Test {
 protected:
  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = scene::CreateGameEngine(prefs_);
    engine::Random::InitState(kSeed);
    engine_->LoadSceneNow(scene::kSampleScene);
  }
  void TearDown() override {
    engine_.reset();
    prefs_.reset();
  }

  // Plays as `settings` say until every level is done; a level stuck short of its panel fails.
  std::vector<LevelReport> Play(const LevelsSettings& settings) {
    LevelPlayer player(*engine_, settings);
    while (!player.Finished() && !player.Fault()) {
      player.BeforeFrame(HeadlessDriver::kFrameTime);
      engine_->Frame(HeadlessDriver::kFrameTime);
      player.AfterFrame();
    }
    EXPECT_FALSE(player.Fault()) << *player.Fault();
    return player.Reports();
  }

  // The analytics calls as lines: "analytics progressionEvent start Level00001".
  std::vector<std::string> AnalyticsLines() const {
    std::vector<std::string> lines;
    for (const engine::AnalyticsEvent& e : engine_->GetSystem<engine::Analytics>()->Events()) {
      std::ostringstream s;
      s << engine::AnalyticsSdkName(e.sdk) << " " << engine::AnalyticsOperationName(e.operation);
      switch (e.operation) {
        case engine::AnalyticsOperation::Initialise:
          break;
        case engine::AnalyticsOperation::ProgressionEvent:
          s << " " << engine::ProgressionStatusName(e.status) << " " << e.id;
          break;
        case engine::AnalyticsOperation::DesignEvent:
          s << " " << e.id << " " << e.value;
          break;
        case engine::AnalyticsOperation::LevelStarted:
        case engine::AnalyticsOperation::LevelCompleted:
          s << " " << e.level;
          break;
      }
      lines.push_back(s.str());
    }
    return lines;
  }

  std::string LevelText() const {
    const CanvasManager* canvas = engine_->FindObjectOfType<CanvasManager>();
    return canvas && canvas->LevelText ? canvas->LevelText->text : "(no level text)";
  }

  testsupport::TempFolder temp_{"levels"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
};

std::vector<std::string> Keys(const engine::Preferences& prefs) {
  std::vector<std::string> keys;
  for (const auto& e : prefs.List()) keys.push_back(e.key);
  return keys;
}

TEST_F(LevelPlayTest, AFreshInstallationPlaysLevelOneWithTheAutopilotAndMovesOnToLevelTwo) {
  const std::vector<LevelReport> reports =
      Play(LevelsSettings{.levels = 1, .bot = true, .skill = 1.0f, .seed = kSeed});
  ASSERT_EQ(reports.size(), 1u);
  const LevelReport& r = reports[0];
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.planRow, 0);
  // Four ride gates and the level-end gate.
  ASSERT_EQ(r.tiers.size(), 5u);
  EXPECT_GE(r.placing, 1);
  EXPECT_LE(r.placing, 3);
  ASSERT_TRUE(r.zone) << "a sharp autopilot hits the board";
  EXPECT_GT(r.medals, 0) << "the autopilot steers for medals";
  EXPECT_EQ(r.payout, r.medals * *r.zone);  // income 1: the zone times the medals

  // The stored keys: the first-play values, the switches, the banked payout and the next level.
  EXPECT_EQ(Keys(*prefs_), (std::vector<std::string>{"FirstPlay", "Haptic", "HsMultiplier",
                                                     "IncomeMultiplier", "Level", "Sound", "TotalMoney"}));
  EXPECT_EQ(prefs_->GetInt("FirstPlay"), 1);
  EXPECT_EQ(prefs_->GetFloat("HsMultiplier"), 0.0f);
  EXPECT_EQ(prefs_->GetFloat("IncomeMultiplier"), 1.0f);
  EXPECT_EQ(prefs_->GetInt("Sound"), 0);
  EXPECT_EQ(prefs_->GetInt("Haptic"), 0);
  EXPECT_EQ(prefs_->GetInt("Level"), 1);
  EXPECT_EQ(prefs_->GetInt("TotalMoney"), r.payout);
  EXPECT_EQ(r.balance, r.payout);

  int tierPoints = 0;
  for (int t : r.tiers) tierPoints += t + 1;
  auto number = [](float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  };
  EXPECT_EQ(AnalyticsLines(),
            (std::vector<std::string>{
                "analytics initialise",
                "analytics progressionEvent start Level00001",
                "publisher levelStarted 0",
                "analytics designEvent LevelComplete:00001:MedalCount " + number(r.medals),
                "analytics designEvent LevelComplete:00001:Aim " + number(*r.zone),
                "analytics designEvent LevelComplete:00001:UpgradeLvl " + number(tierPoints),
                "analytics progressionEvent complete Level00001",
                "publisher levelCompleted 0",
                "analytics initialise",
                "analytics progressionEvent start Level00002",
                "publisher levelStarted 1",
            }));
  EXPECT_EQ(LevelText(), "LEVEL 2");
}

// Without the autopilot the runner runs untouched; the driver only touches start and presses
// next. Five levels in a row take every row of the plan, and each banks its payout.
// A level that stops short of the next one fails within bounded game time instead of playing on
// for ever: here the next button is gone once the panel shows, so nothing can move on.
TEST_F(LevelPlayTest, ALevelThatNeverMovesOnFailsWithinBoundedGameTime) {
  for (bool bot : {false, true}) {
    SCOPED_TRACE(bot ? "autopilot" : "start and next pressed");
    engine_->LoadSceneNow(scene::kSampleScene);
    LevelPlayer player(*engine_,
                       LevelsSettings{.levels = 1, .bot = bot, .seed = kSeed, .maxLevelSeconds = 120});
    const double start = engine_->TimeExact();
    // Past the bound by far, so that a missing bound fails here rather than hanging.
    for (int frame = 0; frame < 60 * 600 && !player.Finished() && !player.Fault(); ++frame) {
      player.BeforeFrame(HeadlessDriver::kFrameTime);
      engine_->Frame(HeadlessDriver::kFrameTime);
      player.AfterFrame();
      if (player.PanelShown()) {
        if (auto* canvas = engine_->FindObjectOfType<CanvasManager>(); canvas && canvas->NextButton) {
          canvas->NextButton->GetObject().SetActive(false);
        }
      }
    }
    ASSERT_TRUE(player.Fault());
    EXPECT_TRUE(player.PanelShown());
    EXPECT_NE(
        player.Fault()->find("showed its level-end panel but did not move on to the next level in 120 s"),
        std::string::npos)
        << *player.Fault();
    EXPECT_LE(engine_->TimeExact() - start, 121.0);
    EXPECT_TRUE(player.Reports().empty());
  }
}

// The autopilot's drag carries the runner into the lane it chose: with one medal left on the
// track, in a side lane ahead, a sharp autopilot has the runner in that lane before it gets there.
TEST_F(LevelPlayTest, TheAutopilotsDragCarriesTheRunnerToTheLaneItChose) {
  for (float lane : {4.0f, -4.0f}) {
    SCOPED_TRACE(lane);
    engine_->LoadSceneNow(scene::kSampleScene);
    LevelPlayer player(*engine_, LevelsSettings{.levels = 1, .bot = true, .skill = 1.0f, .seed = kSeed});
    auto frame = [&] {
      player.BeforeFrame(HeadlessDriver::kFrameTime);
      engine_->Frame(HeadlessDriver::kFrameTime);
      player.AfterFrame();
    };
    frame();
    const Player* runner = engine_->FindObjectOfType<Player>();
    const PlayerManager* manager = engine_->FindObjectOfType<PlayerManager>();
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < 600 && !manager->isStart; ++i) frame();
    ASSERT_TRUE(manager->isStart) << "the autopilot touched start";
    const engine::Vec3 at = runner->GetObject().Position();
    ASSERT_NEAR(at.x, 0.0f, 0.01f) << "the run starts in the middle lane";
    // Everything on the track out of sight but one medal, 20 ahead in the chosen lane.
    engine::SceneObject* medal = nullptr;
    for (const auto& o : engine_->Objects()) {
      if (!o->GetComponent<Money>() && !o->GetComponent<Medal>() && !o->GetComponent<Rock>()) continue;
      if (!medal && o->GetComponent<Medal>()) {
        medal = o.get();
      } else {
        o->SetActive(false);
      }
    }
    ASSERT_NE(medal, nullptr);
    medal->SetPosition({lane, medal->Position().y, at.z + 20.0f});
    for (int i = 0; i < 45; ++i) frame();
    EXPECT_NEAR(runner->GetObject().Position().x, lane, 0.5f);
    EXPECT_LT(runner->GetObject().Position().z, at.z + 20.0f) << "in the lane before the medal";
  }
}

TEST_F(LevelPlayTest, FiveLevelsInARowCoverEveryPlanRowAndBankEachPayout) {
  const std::vector<LevelReport> reports = Play(LevelsSettings{.levels = 5, .bot = false, .seed = kSeed});
  ASSERT_EQ(reports.size(), 5u);
  std::set<int> rows;
  int balance = 0;
  for (size_t i = 0; i < reports.size(); ++i) {
    const LevelReport& r = reports[i];
    SCOPED_TRACE(FormatLevelLine(r));
    EXPECT_EQ(r.level, static_cast<int>(i) + 1);
    rows.insert(r.planRow);
    EXPECT_EQ(r.tiers.size(), 5u);
    EXPECT_GE(r.placing, 1);
    balance += r.payout;
    EXPECT_EQ(r.balance, balance);
  }
  EXPECT_EQ(rows, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(prefs_->GetInt("Level"), 5);
  EXPECT_EQ(prefs_->GetInt("TotalMoney"), balance);
  EXPECT_EQ(LevelText(), "LEVEL 6");
}

// The autopilot at its default skill, three levels in one process: the sanitizer build runs
// this too, so every path of a played level is checked for memory and undefined-behaviour faults.
TEST_F(LevelPlayTest, TheAutopilotPlaysThreeLevelsInARow) {
  const std::vector<LevelReport> reports = Play(LevelsSettings{.levels = 3, .bot = true, .seed = kSeed});
  ASSERT_EQ(reports.size(), 3u);
  for (const LevelReport& r : reports) {
    SCOPED_TRACE(FormatLevelLine(r));
    EXPECT_EQ(r.tiers.size(), 5u);
    EXPECT_GE(r.placing, 1);
    if (r.zone)
      EXPECT_EQ(r.payout, r.medals * *r.zone);
    else
      EXPECT_EQ(r.payout, 0);
  }
  EXPECT_EQ(LevelText(), "LEVEL 4");
}

struct TierCase {
  int storedLevel;  // picks the plan row and so the finale weapon
  int carried;      // money every racer carries into each gate
  int tier;
  float fieldOfView;  // the scope's zoom for that tier
};

class EveryTierTest : public LevelPlayTest, public testing::WithParamInterface<TierCase> {};

bool Shown(const std::vector<engine::Ref<engine::SceneObject>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)] &&
         list[static_cast<size_t>(index)]->ActiveInHierarchy();
}

// The track's pickups alone rarely carry a racer past tier 0, so the counts are held at a
// tier's money here: the whole level, gates, hand-overs, finish and finale, must still play
// out with every part the scene gives that tier.
TEST_P(EveryTierTest, ALevelPlaysThroughAtEveryTier) {
  const TierCase& c = GetParam();
  prefs_->SetInt("Level", c.storedLevel);
  engine_->LoadSceneNow(scene::kSampleScene);
  // Plan rows 1, 3 and 4 end with the rifle, rows 0 and 2 with the bow.
  const bool rifle = c.storedLevel % 5 == 1 || c.storedLevel % 5 >= 3;
  auto weapons = [rifle](const auto& racer) -> const auto& {
    return rifle ? racer.RifleLevelList : racer.ArcheryLevelList;
  };
  LevelPlayer player(*engine_, LevelsSettings{.levels = 1, .bot = false, .seed = kSeed});
  bool checkedFinale = false;
  while (!player.Finished() && !player.Fault()) {
    player.BeforeFrame(HeadlessDriver::kFrameTime);
    Player::CashCounter = c.carried;
    if (auto* rm = engine_->FindObjectOfType<RivalsManager>()) {
      for (Rivals* r : {rm->firstRivals.Get(), rm->secondRivals.Get()}) {
        if (r) r->rivalCashCounter = c.carried;
      }
    }
    engine_->Frame(HeadlessDriver::kFrameTime);
    player.AfterFrame();
    if (player.PanelShown() && !checkedFinale) {
      checkedFinale = true;
      const Player* runner = engine_->FindObjectOfType<Player>();
      ASSERT_NE(runner, nullptr);
      EXPECT_EQ(runner->segmentLevel, c.tier);
      EXPECT_TRUE(Shown(weapons(*runner), c.tier)) << "the runner's weapon of tier " << c.tier;
      const RivalsManager* rm = engine_->FindObjectOfType<RivalsManager>();
      ASSERT_NE(rm, nullptr);
      for (const Rivals* r : {rm->firstRivals.Get(), rm->secondRivals.Get()}) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->segmentLevel, c.tier);
        EXPECT_TRUE(Shown(weapons(*r), c.tier)) << r->GetObject().Name() << "'s weapon of tier " << c.tier;
      }
      const engine::SceneObject* shootCamera = engine_->FindWithTag("ShootCamera");
      ASSERT_NE(shootCamera, nullptr);
      const auto* zoomed = shootCamera->GetComponent<engine::Camera>();
      ASSERT_NE(zoomed, nullptr);
      EXPECT_FLOAT_EQ(zoomed->fieldOfView, c.fieldOfView);
    }
  }
  ASSERT_FALSE(player.Fault()) << *player.Fault();
  EXPECT_TRUE(checkedFinale);
  ASSERT_EQ(player.Reports().size(), 1u);
  EXPECT_EQ(player.Reports()[0].tiers, std::vector<int>(5, c.tier));
  EXPECT_EQ(LevelText(), "LEVEL " + std::to_string(c.storedLevel + 2));
}

INSTANTIATE_TEST_SUITE_P(Tiers, EveryTierTest,
                         testing::Values(TierCase{0, 5, 0, 12.0f}, TierCase{1, 20, 1, 8.0f},
                                         TierCase{2, 30, 2, 4.0f}, TierCase{4, 27, 2, 4.0f}),
                         [](const auto& info) {
                           return "Row" + std::to_string(info.param.storedLevel % 5) + "Tier" +
                                  std::to_string(info.param.tier);
                         });

// The autopilot's shop: on the main screen it buys by its policy while the balance pays, then
// starts. 1000 to spend; prices 150, 240, 380, 600 per upgrade.
struct ShopCase {
  const char* name;
  ShopPolicy shop;
  int incomeLevel;
  int headStartLevel;
  int spent;
};

void PrintTo(const ShopCase& c, std::ostream* os) { *os << c.name; }

class BotShopTest : public LevelPlayTest, public testing::WithParamInterface<ShopCase> {};

TEST_P(BotShopTest, BuysWhileTheBalancePaysThenRuns) {
  const ShopCase& c = GetParam();
  prefs_->SetInt("TotalMoney", 1000);
  engine_->LoadSceneNow(scene::kSampleScene);
  const std::vector<LevelReport> reports =
      Play(LevelsSettings{.levels = 1, .bot = true, .seed = kSeed, .shop = c.shop});
  ASSERT_EQ(reports.size(), 1u);
  const LevelReport& r = reports[0];
  SCOPED_TRACE(FormatLevelLine(r));
  EXPECT_EQ(prefs_->GetInt("IncomeLevel"), c.incomeLevel);
  EXPECT_EQ(prefs_->GetInt("HsLevel"), c.headStartLevel);
  EXPECT_EQ(r.incomeBought, c.incomeLevel);
  EXPECT_EQ(r.headStartBought, c.headStartLevel);
  EXPECT_EQ(r.balance, 1000 - c.spent + r.payout);
  // Bought on this main screen, the head start shows from the next level on.
  EXPECT_FLOAT_EQ(r.startSpeed, 19.0f);
  EXPECT_EQ(r.tiers.size(), 5u) << "the run started and ended after the purchases";
}

INSTANTIATE_TEST_SUITE_P(
    Policies, BotShopTest,
    testing::Values(ShopCase{"None", ShopPolicy::None, 0, 0, 0},
                    // 150 + 240 + 380 = 770; 600 is more than the 230 left.
                    ShopCase{"Income", ShopPolicy::Income, 3, 0, 770},
                    ShopCase{"HeadStart", ShopPolicy::HeadStart, 0, 3, 770},
                    // Income 150, head start 150, income 240, head start 240 = 780; 380 > 220.
                    ShopCase{"Cheapest", ShopPolicy::Cheapest, 2, 2, 780}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelFiguresTest, AJsonLineHoldsEveryRacersCountsAndTiers) {
  LevelReport r;
  r.level = 3;
  r.planRow = 2;
  r.startSpeed = 19.1f;
  r.tiers = {2, 1};
  r.carried = {30, 17};
  r.rivalTiers[0] = {0};
  r.rivalCarried[0] = {4};
  r.placing = 1;
  r.zone = 10;
  r.payout = 70;
  r.balance = 500;
  r.headStartBought = 1;
  EXPECT_EQ(
      FormatLevelJson(r, 0.8f, ShopPolicy::Cheapest),
      R"({"level":3,"planRow":2,"skill":0.8,"shop":"cheapest","startSpeed":19.1,)"
      R"("carried":{"Player":[30,17],"Rivals1":[4],"Rivals2":[]},)"
      R"("tiers":{"Player":[2,1],"Rivals1":[0],"Rivals2":[]},"place":1,"medals":0,"zone":10,"payout":70,)"
      R"("balance":500,"bought":{"income":0,"headStart":1},"frames":0})");
  r.zone.reset();
  EXPECT_NE(FormatLevelJson(r, 0.8f, ShopPolicy::None).find(R"("zone":null)"), std::string::npos) << "a miss";
}

}  // namespace
