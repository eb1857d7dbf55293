// The runner's look switch: ride animation, outfit and vehicle at gates, finale weapon, and
// what its scene start resets.

#include <gtest/gtest.h>

#include <array>

#include "game/racers/Player.h"
#include "game/racers/Tiers.h"
#include "tests/game/racers/RacersFixture.h"
#include "tests/support/CaseName.h"

using testsupport::Num;

namespace {

using racerstest::ObjectList;
using racerstest::RacersFixture;
using racerstest::Shown;

// Exercises the look switch without real gates: the tests write the plan index, the tier and a
// flag straight into the player, run one frame and look at what shows. The ride mode ties the
// tables together, as the same number indexes the triggers here, the outfits and the vehicle
// lists: mode 2 is "Surf", Outfit2 and a surfboard. The tier then picks the entry within a vehicle
// list. Animator triggers pile up over a test in order, while outfits and vehicles reflect the
// current state.
const char* const kTriggers[] = {"Biking", "Gliding", "Surf", "Board"};

class PlayerTest : public RacersFixture {
 protected:
  // Every vehicle of the four ride lists that shows.
  std::vector<std::string> ShownVehicles() const {
    std::vector<std::string> out;
    // Looks through all four lists and not just the current mode's, so a vehicle left showing from
    // an earlier gate is caught.
    for (const ObjectList* list :
         {&playerLook.biking, &playerLook.gliding, &playerLook.surfing, &playerLook.boarding}) {
      for (const std::string& name : Shown(*list)) out.push_back(name);
    }
    return out;
  }

  const ObjectList& VehiclesOf(int mode) const {
    // The order must match kTriggers. The mode is not range-checked, so callers pass 0 to 3.
    const ObjectList* lists[] = {&playerLook.biking, &playerLook.gliding, &playerLook.surfing,
                                 &playerLook.boarding};
    return *lists[mode];
  }

  // What a gate leaves for the runner: the next plan entry, the tier and the flag.
  void PassGate(int tier) {
    // The first call after Build goes from -1 to 0. Later calls walk along the plan row, and the
    // fifth reaches the weapon entry.
    player->enterGate += 1;
    player->segmentLevel = tier;
    player->isEnterGate = true;
    Frame();
  }
};

TEST_F(PlayerTest, SceneStartResetsTheCountAndReadsTheLevel) {
  // Set before Build, so the 0 expected below must come from the scene start.
  Player::CashCounter = 12;
  Build(7);
  EXPECT_EQ(Player::CashCounter, 0);
  EXPECT_EQ(player->enterGate, -1);
  EXPECT_EQ(player->segmentLevel, -1);
  EXPECT_EQ(player->Level(), 7);
  EXPECT_TRUE(Shown(playerLook.outfits).empty());
  EXPECT_TRUE(ShownVehicles().empty());
}

// Levels whose plan rows are 0 to 4, a level past the table (7, row 2) and a negative stored
// level (row 2, as the track builder takes it).
class RideSwitch : public PlayerTest, public ::testing::WithParamInterface<int> {};

// The ride mode at each of the four gates, by level, written out from the level plan.
std::array<int, 4> GateModes(int level) {
  // The plan has five rows and levels wrap around: 7 - 5 and -3 + 5 both give row 2, which is why
  // those levels share a case.
  switch (level) {
    case 0:
      return {2, 0, 1, 3};
    case 1:
      return {1, 3, 0, 2};
    case 2:
    case 7:
    case -3:
      return {3, 2, 0, 1};
    case 3:
      return {0, 3, 0, 2};
    case 4:
      return {2, 1, 0, 3};
  }
  // A level added to the suite without a row here fails with this message, and does not pass or
  // fail on the zeros returned below.
  ADD_FAILURE() << "no plan written out for level " << level;
  return {};
}

TEST_P(RideSwitch, EachGateShowsExactlyOneOutfitAndOneVehicle) {
  const int level = GetParam();
  Build(level);
  const std::array<int, 4> row = GateModes(level);
  std::vector<std::string> triggers;
  for (int gate = 0; gate < 4; ++gate) {
    // Changes the tier from gate to gate. The 5 keeps the sum from going negative at level -3,
    // where the first gate gives (0 - 3 + 5) % 3 = 2; a negative remainder could not index a
    // vehicle list.
    const int tier = (gate + level + 5) % 3;
    PassGate(tier);
    const int mode = row[gate];
    triggers.push_back(kTriggers[mode]);
    // The whole history is compared, so a trigger fired twice or for the wrong mode fails at the
    // gate where it happens.
    EXPECT_EQ(Triggers(*runner), triggers) << "gate " << gate;
    EXPECT_EQ(Shown(playerLook.outfits), std::vector<std::string>{"Outfit" + std::to_string(mode)});
    EXPECT_EQ(ShownVehicles(), std::vector<std::string>{VehiclesOf(mode)[tier]->Name()});
    EXPECT_FALSE(player->isEnterGate);
  }
  // The level-end gate (entry 4, a weapon code) changes neither outfit nor vehicle.
  const std::vector<std::string> outfit = Shown(playerLook.outfits);
  const std::vector<std::string> vehicle = ShownVehicles();
  PassGate(0);
  EXPECT_EQ(Triggers(*runner), triggers);
  EXPECT_EQ(Shown(playerLook.outfits), outfit);
  EXPECT_EQ(ShownVehicles(), vehicle);
  // Reaching the weapon entry shows no weapon by itself; that waits for isEnterLevelEnd.
  EXPECT_TRUE(Shown(playerLook.rifle).empty());
  EXPECT_TRUE(Shown(playerLook.archery).empty());
}

INSTANTIATE_TEST_SUITE_P(PlanRows, RideSwitch, ::testing::Values(0, 1, 2, 3, 4, 7, -3),
                         testsupport::NameBy([](int c) { return "Level" + Num(c); }));

// Spells the expected names out as literals, so this case does not depend on GateModes or
// kTriggers being right.
TEST_F(PlayerTest, FirstGateOfRowZeroIsSurfing) {
  Build(0);
  PassGate(1);
  EXPECT_EQ(Triggers(*runner), std::vector<std::string>{"Surf"});
  EXPECT_EQ(Shown(playerLook.outfits), std::vector<std::string>{"Outfit2"});
  EXPECT_EQ(ShownVehicles(), std::vector<std::string>{"Surfboard1"});
}

TEST_F(PlayerTest, TierOutsideTheListsSwitchesOutfitButKeepsTheVehicle) {
  Build(0);
  PassGate(2);              // surfing, tier 2
  PassGate(Tiers::kCount);  // biking with a tier past the table, which names no vehicle
  EXPECT_EQ(Triggers(*runner), (std::vector<std::string>{"Surf", "Biking"}));
  // The outfit follows the mode and not the tier, so it changes even though the tier names no
  // vehicle. The surfboard from the first gate stays visible.
  EXPECT_EQ(Shown(playerLook.outfits), std::vector<std::string>{"Outfit0"});
  EXPECT_EQ(ShownVehicles(), std::vector<std::string>{"Surfboard2"});
}

TEST_F(PlayerTest, GateEntryPastThePlanRowChangesNothing) {
  Build(0);
  PassGate(0);
  // A plan row has entries 0 to 4, so 5 is the first index past it. The tier also changes to 1, so
  // a switch made by mistake would show Surfboard1.
  player->enterGate = 5;
  player->segmentLevel = 1;
  player->isEnterGate = true;
  Frame();
  // The flag is cleared even when nothing is switched, so the request is not tried again in the
  // next frame.
  EXPECT_FALSE(player->isEnterGate);
  EXPECT_EQ(Triggers(*runner), std::vector<std::string>{"Surf"});
  EXPECT_EQ(ShownVehicles(), std::vector<std::string>{"Surfboard0"});
}

struct WeaponCase {
  int level;
  int tier;
  const char* rifle;  // shown rifle, or "" for none
  const char* bow;
};

class FinaleWeapon : public PlayerTest, public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(FinaleWeapon, ShowsTheWeaponOfThePlanRowAndTier) {
  Build(GetParam().level);
  // The gate index stays at -1 here: the weapon depends on the level's plan row and the tier, not
  // on how many gates were passed.
  player->segmentLevel = GetParam().tier;
  player->isEnterLevelEnd = true;
  Frame();
  EXPECT_FALSE(player->isEnterLevelEnd);
  auto names = [](const char* n) { return *n ? std::vector<std::string>{n} : std::vector<std::string>{}; };
  EXPECT_EQ(Shown(playerLook.rifle), names(GetParam().rifle));
  EXPECT_EQ(Shown(playerLook.archery), names(GetParam().bow));
  EXPECT_TRUE(Shown(playerLook.outfits).empty()) << "the weapon switch touches nothing else";
  EXPECT_TRUE(ShownVehicles().empty());
}

// Levels 0 and 2 end with a bow, 1 and 3 with a rifle, and level 6 wraps to row 1. Tiers -1 and
// Tiers::kCount lie just outside the list at either end and show no weapon.
INSTANTIATE_TEST_SUITE_P(Rows, FinaleWeapon,
                         ::testing::Values(WeaponCase{0, 0, "", "Bow0"}, WeaponCase{1, 2, "Rifle2", ""},
                                           WeaponCase{3, 1, "Rifle1", ""}, WeaponCase{2, 2, "", "Bow2"},
                                           WeaponCase{6, 0, "Rifle0", ""}, WeaponCase{1, -1, "", ""},
                                           WeaponCase{1, Tiers::kCount, "", ""}),
                         testsupport::NameBy([](const WeaponCase& c) {
                           // Level 1 appears three times, so the tier has to be part of the name;
                           // GoogleTest requires unique test names.
                           return "Level" + Num(c.level) + "Tier" + Num(c.tier);
                         }));

TEST_F(PlayerTest, BothFlagsInOneFrameSwitchRideThenShowTheWeapon) {
  Build(1);
  // Entry 0 of row 1 is gliding, and the one tier of 2 picks both Glider2 and Rifle2.
  player->enterGate = 0;
  player->segmentLevel = 2;
  player->isEnterGate = true;
  player->isEnterLevelEnd = true;
  Frame();
  EXPECT_FALSE(player->isEnterGate);
  EXPECT_FALSE(player->isEnterLevelEnd);
  EXPECT_EQ(Triggers(*runner), std::vector<std::string>{"Gliding"});
  EXPECT_EQ(ShownVehicles(), std::vector<std::string>{"Glider2"});
  EXPECT_EQ(Shown(playerLook.rifle), std::vector<std::string>{"Rifle2"});
}

}  // namespace
