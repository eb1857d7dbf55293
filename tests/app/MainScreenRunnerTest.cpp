// The main screen as a new player meets it, through the runner binary headless: the first
// screen, switches that persist across launches, a purchase, and the run start on touch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/RunnerProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each Play is a launch of its own, so only what the preferences hold carries over from one call
// to the next within a test.
class MainScreenRunnerTest : public testsupport::RunnerFolderTest {
 protected:
  // Runs a script headless and returns the dump its last line writes.
  json Play(const std::string& script) {
    const fs::path dump = dir_ / ("dump" + std::to_string(runs_) + ".json");
    // Raises runs_ after both names have used it, so the first call writes dump0.json and
    // script0.txt and the second dump1.json and script1.txt. The dump name has to be built first
    // to keep the pair together.
    const fs::path file = dir_ / ("script" + std::to_string(runs_++) + ".txt");
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the runner starts.
    std::ofstream(file) << script << "\ndump " << dump.string() << "\n";
    testsupport::Result r =
        testsupport::RunRunner("--headless --seed 3 " + Prefs() + " --script " + file.string());
    // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
    EXPECT_EQ(r.code, 0) << r.output;
    std::ifstream in(dump);
    if (!in) return json::object();
    return json::parse(in);
  }
  // Returns the first object of that name as a pointer into the dump, so the dump must outlive it.
  static const json* Object(const json& dump, const std::string& name) {
    for (const json& o : dump["objects"]) {
      if (o["name"] == name) return &o;
    }
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }
  // A missing object is reported twice, by Object and again at the end here.
  static json Fields(const json& dump, const std::string& name, const std::string& type) {
    if (const json* o = Object(dump, name)) {
      for (const json& c : (*o)["components"]) {
        if (c["type"] == type) return c["fields"];
      }
    }
    ADD_FAILURE() << name << " has no " << type;
    return json::object();
  }
  static std::string TextOf(const json& dump, const std::string& name) {
    return Fields(dump, name, "Text").value("text", "");
  }
  // A missing object gives false, but Object has already recorded a failure, so an EXPECT_FALSE
  // can't pass on a misspelt name.
  static bool ActiveSelf(const json& dump, const std::string& name) {
    const json* o = Object(dump, name);
    return o && (*o)["activeSelf"].get<bool>();
  }
  // The key must exist, because a const json lookup can't insert a missing one.
  static json Pref(const json& dump, const std::string& key) { return dump["preferences"][key]["value"]; }

  int runs_ = 0;
};

TEST_F(MainScreenRunnerTest, FirstLaunchShowsLevelOneNoMoneyAndTheOpeningShop) {
  json d = Play("wait 0.1");
  EXPECT_EQ(TextOf(d, "LevelText"), "LEVEL 1");
  EXPECT_EQ(TextOf(d, "TotalMoneyText"), "0");
  EXPECT_EQ(TextOf(d, "IncomeMultiplierText"), "1.1");
  EXPECT_EQ(TextOf(d, "HeadStartMultiplierText"), "0.1");
  EXPECT_EQ(TextOf(d, "IncomePriceText"), "150");
  EXPECT_EQ(TextOf(d, "HeadStartPriceText"), "150");
  EXPECT_EQ(d["listenerVolume"], 1.0);
  EXPECT_EQ(d["hapticsEnabled"], true);
  // Pins the number of stored entries, so a further key saved on first launch fails here.
  EXPECT_EQ(d["preferences"].size(), 5u);
}

TEST_F(MainScreenRunnerTest, SwitchesStayOffAcrossLaunches) {
  json d = Play(
      "press OpenSettingsPanelButton\npress OpenSoundButton\npress OpenHapticButton\n"
      "press CloseSettingsPanelButton");
  // A stored 1 means switched off, as the silent second launch below shows.
  EXPECT_EQ(Pref(d, "Sound"), 1);
  EXPECT_EQ(Pref(d, "Haptic"), 1);
  json next = Play("wait 0.1");
  EXPECT_EQ(next["listenerVolume"], 0.0);
  EXPECT_EQ(next["hapticsEnabled"], false);
  EXPECT_TRUE(ActiveSelf(next, "CloseSoundButton"));
  EXPECT_FALSE(ActiveSelf(next, "OpenSoundButton"));
  EXPECT_TRUE(ActiveSelf(next, "CloseHapticButton"));
  EXPECT_FALSE(ActiveSelf(next, "OpenHapticButton"));
}

TEST_F(MainScreenRunnerTest, PurchaseUpdatesEveryTextAndTheStore) {
  // Seeds the store before the launch: 500 less two purchases at 150 leaves the 200 expected
  // below.
  ASSERT_EQ(testsupport::RunRunner(Prefs() + " prefs set TotalMoney 500 int").code, 0);
  json d = Play("press IncomeUpgradeButton\npress HeadStartUpgradeButton");
  EXPECT_EQ(Pref(d, "TotalMoney"), 200);
  EXPECT_EQ(Pref(d, "IncomeLevel"), 1);
  EXPECT_EQ(Pref(d, "HsLevel"), 1);
  EXPECT_EQ(TextOf(d, "TotalMoneyText"), "200");
  EXPECT_EQ(TextOf(d, "IncomeMultiplierText"), "1.2");
  EXPECT_EQ(TextOf(d, "IncomePriceText"), "240");
  EXPECT_EQ(TextOf(d, "HeadStartMultiplierText"), "0.2");
  EXPECT_EQ(TextOf(d, "HeadStartPriceText"), "240");
}

TEST_F(MainScreenRunnerTest, TouchingStartRunsAtOnceAtTheStartSpeed) {
  // The starting position comes from a separate launch, so the distance check relies on PlayerMove
  // standing still until the touch.
  const json before = Play("wait 0.1");
  // Held down: the run must already be going before any release.
  json d = Play("down StartButton\nframes 30");
  EXPECT_FALSE(ActiveSelf(d, "StartButton"));
  EXPECT_FALSE(ActiveSelf(d, "GamePanel"));
  EXPECT_TRUE(ActiveSelf(d, "MedalCounterObj"));
  EXPECT_TRUE(ActiveSelf(d, "RunClip"));
  EXPECT_EQ(Fields(d, "PlayerManager", "PlayerManager")["isStart"], true);
  EXPECT_EQ(d["statics"]["PlayerManager.speed"], 19.0);
  // The touch starts the run in the frame of the down itself; 30 more frames follow.
  const double start = (*Object(before, "PlayerMove"))["position"][2];
  const double now = (*Object(d, "PlayerMove"))["position"][2];
  // 19 x 31 / 60 is about 9.817 units. One frame more or less would shift it by about 0.317, far
  // beyond the tolerance.
  EXPECT_NEAR(now - start, 19.0 * 31 / 60, 1e-3);
}

}  // namespace
