// The main screen's scene start, the sound and haptics switches, the settings panel, the run
// start on the start button's touch, and the back key.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/haptics/Haptics.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/support/FieldRecord.h"

namespace {

using MainScreenTest = FlowFixture;

// The whole store is compared, so an extra key fails as well as an absent one: a first start
// writes no Level, TotalMoney or upgrade level. A switch value of 0 means on, which is why the
// volume is 1 and haptics are enabled.
TEST_F(MainScreenTest, FreshInstallationWritesTheFirstPlayKeysAndFillsTheScreen) {
  Load();
  CanvasManager& c = Canvas();
  EXPECT_EQ(StoreContents(), (std::map<std::string, Stored>{{"FirstPlay", Int(1)},
                                                            {"Haptic", Int(0)},
                                                            {"HsMultiplier", Float(0.0f)},
                                                            {"IncomeMultiplier", Float(1.0f)},
                                                            {"Sound", Int(0)}}));
  EXPECT_EQ(c.LevelText->text, "LEVEL 1");
  EXPECT_EQ(c.TotalMoneyText->text, "0");
  EXPECT_EQ(c.VersionText->text, "v " + engine::Application::Version());
  // The shop shows the multiplier the next purchase would give, 0.1 above the stored one: 1.0
  // gives "1.1" here, and a head start of 0.0 gives "0.1".
  EXPECT_EQ(c.IncomeMultiplierText->text, "1.1");
  EXPECT_EQ(c.HeadStartMultiplierText->text, "0.1");
  EXPECT_EQ(c.IncomePriceText->text, "150");
  EXPECT_EQ(c.HeadStartPriceText->text, "150");
  EXPECT_EQ(engine::AudioListener::Volume(*engine_), 1.0f);
  EXPECT_TRUE(engine_->GetSystem<engine::Haptics>()->Enabled());
  // The switch buttons sit in the hidden settings panel: their own flags say which one shows.
  EXPECT_TRUE(c.OpenSoundButton->GetObject().ActiveSelf());
  EXPECT_FALSE(c.CloseSoundButton->GetObject().ActiveSelf());
  EXPECT_TRUE(c.OpenHapticButton->GetObject().ActiveSelf());
  EXPECT_FALSE(c.CloseHapticButton->GetObject().ActiveSelf());
  // Main screen: the panel and the start and shop buttons shown, nothing of the run.
  EXPECT_TRUE(Shown(c.GamePanel));
  EXPECT_TRUE(Shown(c.StartButton));
  EXPECT_FALSE(Shown(c.SettingsPanel));
  EXPECT_FALSE(Shown(c.MedalCounterObj));
  EXPECT_FALSE(Shown(c.RunClip));
  EXPECT_FALSE(c.playerManager->isStart);
}

// Pins both the names and their order, so adding, renaming or moving a described field of
// CanvasManager needs the same change in this list. Fields that the fixture's scene leaves unset,
// such as MoneyMoveTarget and LevelBG, are listed too.
TEST_F(MainScreenTest, DescribesEveryFieldInDeclaredOrder) {
  Load();
  EXPECT_EQ(testsupport::FieldRecord::Of(Canvas()).Names(),
            (std::vector<std::string>{"LevelEndPanel",
                                      "NextButton",
                                      "MoneyMoveTarget",
                                      "MedalPos",
                                      "xPos",
                                      "ScopePos",
                                      "ScopeBG",
                                      "MoneyBG",
                                      "MoneyBGIcon",
                                      "MoneyBGText",
                                      "x",
                                      "Target",
                                      "SettingsPanel",
                                      "OpenSettingsPanelButton",
                                      "CloseSettingsPanelButton",
                                      "OpenHapticButton",
                                      "CloseHapticButton",
                                      "OpenSoundButton",
                                      "CloseSoundButton",
                                      "VersionText",
                                      "GamePanel",
                                      "StartButton",
                                      "HeadStartUpgradeButton",
                                      "IncomeUpgradeButton",
                                      "MedalCounterObj",
                                      "MedalCounterText",
                                      "TotalMoneyText",
                                      "LevelText",
                                      "LevelBG",
                                      "HeadStartMultiplierText",
                                      "HeadStartPriceText",
                                      "IncomePriceText",
                                      "IncomeMultiplierText",
                                      "PriceList",
                                      "playerManager",
                                      "rivalsManager",
                                      "player",
                                      "RunClip",
                                      "levelClosed"}));
}

TEST_F(MainScreenTest, StoredProgressFillsTheTexts) {
  // Marks the store as already played; the start of a fresh one writes IncomeMultiplier 1 and
  // HsMultiplier 0, the keys this test sets itself.
  Prefs().SetInt("FirstPlay", 1);
  Prefs().SetInt("Level", 41);
  Prefs().SetInt("TotalMoney", 2345);
  Prefs().SetInt("IncomeLevel", 3);
  Prefs().SetFloat("IncomeMultiplier", 1.3f);
  Prefs().SetInt("HsLevel", 12);
  Prefs().SetFloat("HsMultiplier", 1.2f);
  Load();
  CanvasManager& c = Canvas();
  // The stored level counts from zero and the text from one, so 41 reads as "LEVEL 42".
  EXPECT_EQ(c.LevelText->text, "LEVEL 42");
  EXPECT_EQ(c.TotalMoneyText->text, "2345");
  EXPECT_EQ(c.IncomeMultiplierText->text, "1.4");
  EXPECT_EQ(c.IncomePriceText->text, "600");
  EXPECT_EQ(c.HeadStartMultiplierText->text, "1.3");
  // Prices do not grow by a fixed 150 per level: that would give 1950 at level 12, not 9000.
  EXPECT_EQ(c.HeadStartPriceText->text, "9000");
}

TEST_F(MainScreenTest, BadStoredValuesStillGiveASaneScreen) {
  Prefs().SetInt("FirstPlay", 1);
  // The largest int: adding one for the text must happen in a wider type, or it would overflow
  // instead of giving 2147483648.
  Prefs().SetInt("Level", 2147483647);
  Prefs().SetInt("IncomeLevel", -5);
  Prefs().SetFloat("IncomeMultiplier", std::numeric_limits<float>::infinity());
  Prefs().SetInt("HsMultiplier", 3);  // an int where a float belongs reads as absent
  Load();
  CanvasManager& c = Canvas();
  EXPECT_EQ(c.LevelText->text, "LEVEL 2147483648");
  // A negative upgrade level gets the price of a first purchase.
  EXPECT_EQ(c.IncomePriceText->text, "150");
  // An infinite multiplier counts as 0, not as the 1.0 that a first start stores, so the text is 0
  // + 0.1.
  EXPECT_EQ(c.IncomeMultiplierText->text, "0.1");
  EXPECT_EQ(c.HeadStartMultiplierText->text, "0.1");
}

// One switch of the settings panel. The button in `press` shows while the effect is on, and
// pressing it turns the effect off and stores 1 under `key`; the button in `shownAfter` undoes
// that and stores 0.
struct SwitchCase {
  const char* name;
  const char* key;
  const char* press;       // the button shown before the press
  const char* shownAfter;  // the button shown after it
  // Lets GoogleTest print the case by its name instead of as raw bytes.
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class SwitchTest : public FlowFixture, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  // Searches the current canvas, so it also works after a reload. An unknown name records a
  // failure but still has to return some button, so the test runs on with the sound one.
  engine::Button& ButtonNamed(const std::string& name) {
    CanvasManager& c = Canvas();
    for (auto* b : {&c.OpenSoundButton, &c.CloseSoundButton, &c.OpenHapticButton, &c.CloseHapticButton}) {
      if ((*b)->GetObject().Name() == name) return **b;
    }
    ADD_FAILURE() << name;
    return *c.OpenSoundButton;
  }
  // The sound and haptics effects as one pair: volume, haptics switch.
  std::pair<float, bool> Effects() const {
    // Both effects are compared together, so a switch that also changed the other effect would
    // fail.
    return {engine::AudioListener::Volume(*engine_), engine_->GetSystem<engine::Haptics>()->Enabled()};
  }
};

TEST_P(SwitchTest, TurningOffPersistsAcrossAReloadAndTurningOnRestores) {
  const SwitchCase& p = GetParam();
  const bool sound = std::string(p.key) == "Sound";
  Load();
  // The switches sit inside the settings panel, which has to be open before a tap can reach them.
  Tap(Canvas().OpenSettingsPanelButton);
  ASSERT_TRUE(Shown(Canvas().SettingsPanel));
  Tap(ButtonNamed(p.press).GetObject());
  EXPECT_EQ(Prefs().GetInt(p.key), 1);
  EXPECT_EQ(Effects(), sound ? std::make_pair(0.0f, true) : std::make_pair(1.0f, false));
  EXPECT_FALSE(ButtonNamed(p.press).GetObject().ActiveSelf());
  EXPECT_TRUE(Shown(ButtonNamed(p.shownAfter).GetObject()));

  // A reload reads the key and runs the same switch again: still off.
  Load();
  EXPECT_EQ(Prefs().GetInt(p.key), 1);
  EXPECT_EQ(Effects(), sound ? std::make_pair(0.0f, true) : std::make_pair(1.0f, false));
  // The reload leaves the settings panel closed, so Shown would be false for both buttons; their
  // own flags tell which one is chosen.
  EXPECT_TRUE(ButtonNamed(p.shownAfter).GetObject().ActiveSelf());
  EXPECT_FALSE(ButtonNamed(p.press).GetObject().ActiveSelf());

  // Opens the panel of the newly built scene; Canvas() is called again because the earlier screen
  // is gone.
  Tap(Canvas().OpenSettingsPanelButton);
  Tap(ButtonNamed(p.shownAfter).GetObject());
  EXPECT_EQ(Prefs().GetInt(p.key), 0);
  EXPECT_EQ(Effects(), std::make_pair(1.0f, true));
  EXPECT_TRUE(Shown(ButtonNamed(p.press).GetObject()));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    ::testing::Values(SwitchCase{"Sound", "Sound", "OpenSoundButton", "CloseSoundButton"},
                      SwitchCase{"Haptics", "Haptic", "OpenHapticButton", "CloseHapticButton"}),
    [](const auto& info) { return std::string(info.param.name); });

// FirstPlay is not set here, and the stored switches still count: the first start keeps them
// instead of resetting them to 0. Both 7 and -1 mean off and come back as 1.
TEST_F(MainScreenTest, AnyNonZeroSwitchValueStartsOffAndIsWrittenBackAsOne) {
  Prefs().SetInt("Sound", 7);
  Prefs().SetInt("Haptic", -1);
  Load();
  EXPECT_EQ(Prefs().GetInt("Sound"), 1);
  EXPECT_EQ(Prefs().GetInt("Haptic"), 1);
  EXPECT_EQ(engine::AudioListener::Volume(*engine_), 0.0f);
  EXPECT_FALSE(engine_->GetSystem<engine::Haptics>()->Enabled());
}

TEST_F(MainScreenTest, SettingsPanelHidesTheMainButtonsAndTheirPressesDoNothing) {
  // Enough for an upgrade at 150, so an unchanged total later shows that the press was not taken,
  // rather than that the money was short.
  Prefs().SetInt("TotalMoney", 1000);
  Load();
  CanvasManager& c = Canvas();
  Tap(c.OpenSettingsPanelButton);
  EXPECT_TRUE(Shown(c.SettingsPanel));
  for (auto* b :
       {&c.HeadStartUpgradeButton, &c.IncomeUpgradeButton, &c.OpenSettingsPanelButton, &c.StartButton}) {
    EXPECT_FALSE(Shown(*b)) << (*b)->GetObject().Name();
  }
  // Where the hidden buttons were, the panel's backdrop takes the finger.
  Tap(c.IncomeUpgradeButton);
  // Tap aims at the button's rectangle even while it is hidden, so this finger lands on the
  // backdrop in front of that place.
  Tap(c.StartButton);
  EXPECT_EQ(Prefs().GetInt("TotalMoney"), 1000);
  EXPECT_FALSE(c.playerManager->isStart);

  Tap(c.CloseSettingsPanelButton);
  EXPECT_FALSE(Shown(c.SettingsPanel));
  for (auto* b :
       {&c.HeadStartUpgradeButton, &c.IncomeUpgradeButton, &c.OpenSettingsPanelButton, &c.StartButton}) {
    EXPECT_TRUE(Shown(*b)) << (*b)->GetObject().Name();
  }
}

TEST_F(MainScreenTest, TouchingStartSetsTheRunGoingAtOnceAndTheReleaseDoesNothingMore) {
  Load();
  CanvasManager& c = Canvas();
  engine::SceneObject& runner = c.player->GetObject();
  ASSERT_TRUE(c.StartButton->GetObject().GetComponent<engine::EventTrigger>());
  // No click handler is attached, so the run can only come from the event trigger checked above.
  EXPECT_EQ(c.StartButton->onClick.Count(), 0);

  // The finger stays down through this frame: everything checked up to the release must follow
  // from the touch alone.
  Touch(c.StartButton);
  Frame();
  EXPECT_TRUE(runner.GetComponent<engine::DragToMove>()->Enabled());
  EXPECT_TRUE(c.playerManager->isStart);
  EXPECT_TRUE(c.rivalsManager->firstRivals->isStart);
  EXPECT_TRUE(c.rivalsManager->secondRivals->isStart);
  // The casts give the three racers one common type, which the braced list needs.
  for (engine::Component* racer : {static_cast<engine::Component*>(c.player.Get()),
                                   static_cast<engine::Component*>(c.rivalsManager->firstRivals.Get()),
                                   static_cast<engine::Component*>(c.rivalsManager->secondRivals.Get())}) {
    // Comparing the whole list also checks that the trigger was set exactly once.
    EXPECT_EQ(racer->GetComponent<engine::Animator>()->Triggers(), std::vector<std::string>{"Start"})
        << racer->GetObject().Name();
  }
  EXPECT_FALSE(Shown(c.StartButton));
  EXPECT_FALSE(Shown(c.GamePanel));
  EXPECT_FALSE(Shown(c.OpenSettingsPanelButton));
  EXPECT_TRUE(Shown(c.RunClip));
  EXPECT_TRUE(Shown(c.MedalCounterObj));
  // The level and money texts stay.
  EXPECT_TRUE(Shown(c.LevelText));
  EXPECT_TRUE(Shown(c.TotalMoneyText));

  // The button is hidden by now, so the release must neither count as a click nor trigger the
  // animation again.
  Fingers().Up(0);
  Frame();
  EXPECT_EQ(c.player->GetComponent<engine::Animator>()->Triggers().size(), 1u);
  EXPECT_EQ(c.StartButton->ClickCount(), 0);
}

TEST_F(MainScreenTest, TwoFingersOnStartInOneFrameStartOnce) {
  Load();
  CanvasManager& c = Canvas();
  // Both touches are taken in the same frame, before a test could see the button hide. If the
  // second finger started the run again, the list below would hold "Start" twice.
  Touch(c.StartButton, 1);
  Touch(c.StartButton, 2);
  Frame();
  EXPECT_EQ(c.player->GetComponent<engine::Animator>()->Triggers(), std::vector<std::string>{"Start"});
}

// `frames` holds the length in seconds of each frame after the touch; the lengths are uneven in
// some cases, so that a fixed step per frame would fail.
struct RunCase {
  const char* name;
  float headStart;
  std::vector<float> frames;
  friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

class RunTest : public FlowFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunTest, RunnerAdvancesBySpeedTimesFrameTime) {
  const RunCase& p = GetParam();
  Prefs().SetInt("FirstPlay", 1);
  Prefs().SetFloat("HsMultiplier", p.headStart);
  Load();
  // The base speed is 19 and the head start is added to it: 0.3 gives 19.3. The comparison is
  // exact, so the game has to arrive at the very same float.
  const float speed = p.headStart + 19.0f;
  EXPECT_EQ(PlayerManager::speed, speed);
  CanvasManager& c = Canvas();
  engine::SceneObject& carrier = *c.playerManager->playerMove;
  // Nothing moves before the start.
  Frame(0.5f);
  // At the base speed, half a second would already have moved the carrier 9.5 units.
  EXPECT_EQ(carrier.Position().z, 0.0f);
  // The touch is taken by the first frame of the loop, so that frame must both start the run and
  // move the carrier by its full length.
  Touch(c.StartButton);
  float expected = 0;
  for (float dt : p.frames) {
    const engine::Vec3 before = carrier.Position();
    Frame(dt);
    const engine::Vec3 after = carrier.Position();
    // Each step is checked by itself, because an error in one frame could be hidden by another in
    // the total.
    EXPECT_FLOAT_EQ(after.z - before.z, dt * speed);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    expected += dt * speed;
  }
  // Rounding adds up over the frames, hence the tolerance. With head start 2 the speed is 21, and
  // frames of 0.1 and 1/60 give 2.1 + 0.35 = 2.45.
  EXPECT_NEAR(carrier.Position().z, expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RunTest,
                         ::testing::Values(RunCase{"NoHeadStart", 0.0f, {1.0f / 60, 1.0f / 60, 1.0f / 60}},
                                           RunCase{"HeadStart03", 0.3f, {1.0f / 30, 1.0f / 144, 0.05f}},
                                           RunCase{"HeadStart2", 2.0f, {0.1f, 1.0f / 60}}),
                         [](const auto& info) { return std::string(info.param.name); });

// States the speed as a plain number, apart from the sum that RunTest works out for itself.
TEST_F(MainScreenTest, HeadStartOfPointThreeRunsAtNineteenPointThree) {
  Prefs().SetInt("FirstPlay", 1);
  Prefs().SetFloat("HsMultiplier", 0.3f);
  Load();
  EXPECT_FLOAT_EQ(PlayerManager::speed, 19.3f);
}

TEST_F(MainScreenTest, BackKeyClosesSettingsThenQuitsFromTheMainScreen) {
  Load();
  CanvasManager& c = Canvas();
  Tap(c.OpenSettingsPanelButton);
  Fingers().PressBack();
  Frame();
  EXPECT_FALSE(Shown(c.SettingsPanel));
  EXPECT_TRUE(Shown(c.StartButton));
  // One press does one thing: closing the panel must not also ask to quit.
  EXPECT_FALSE(Fingers().QuitRequested());
  // The press counts in one frame only.
  Frame();
  EXPECT_FALSE(Fingers().QuitRequested());
  Fingers().PressBack();
  Frame();
  EXPECT_TRUE(Fingers().QuitRequested());
}

TEST_F(MainScreenTest, BackKeyDoesNothingDuringTheRunAndTheLevelEnd) {
  Load();
  CanvasManager& c = Canvas();
  Touch(c.StartButton);
  Frame();
  Fingers().Up(0);
  // The release and the back press arrive in the same frame, with the run already going.
  Fingers().PressBack();
  Frame();
  EXPECT_FALSE(Fingers().QuitRequested());
  // Shows the panel directly instead of playing a run to its end; the back key has to be ignored
  // in this state as well.
  c.LevelEndPanel->SetActive(true);
  Fingers().PressBack();
  Frame();
  EXPECT_FALSE(Fingers().QuitRequested());
  EXPECT_TRUE(Shown(c.LevelEndPanel));
  // The back key must not move the player on to the next level: the key was never stored, and it
  // still reads as 0.
  EXPECT_EQ(Prefs().GetInt("Level"), 0);
}

}  // namespace
