// What the state dump shows of the racers: every field of each component under its name, in
// declared order and of its kind (integer, float, flag, reference, list), and the shared statics.

#include <gtest/gtest.h>

#include "game/racers/Gate.h"
#include "game/racers/GuidingTrigger.h"
#include "game/racers/LevelEndGate.h"
#include "tests/game/racers/RacersFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/FieldRecord.h"

using testsupport::Num;

namespace {

using racerstest::RacersFixture;

// Compares the self-description of live components and of class statics with lists of "name:kind"
// strings written out here. The parameterized test builds the fixture's scene, adds the three
// trigger components that Build does not make, looks one component up by type name and compares
// its record with the case. The statics test needs no scene and gathers three classes into one
// record. Both compare whole vectors, so adding, dropping, renaming, retyping or moving a
// described field fails until the list here is changed as well.
struct FieldsCase {
  const char* type;
  std::vector<std::string> fields;
};

// GoogleTest prints the parameter through this operator; without it a failing case would show up
// as raw bytes. It has to stay in the namespace of FieldsCase to be found.
std::ostream& operator<<(std::ostream& os, const FieldsCase& c) { return os << c.type; }

class DumpFields : public RacersFixture, public ::testing::WithParamInterface<FieldsCase> {
 protected:
  // The first live component of the type named `type`.
  const engine::Component* Find(const std::string& type) const {
    // The scene holds two Rivals, so the first one found stands for both. The pointer is borrowed
    // from the engine's object.
    for (const auto& o : engine_->Objects()) {
      for (const auto& c : o->Components()) {
        if (c->TypeName() == type) return c.get();
      }
    }
    return nullptr;
  }
};

TEST_P(DumpFields, NamesOrderAndKinds) {
  Build();
  // The three volumes stand at z 40 to 60 while the racers start at z 0, so the next frame brings
  // nobody into them.
  engine::SceneObject* gate = Volume("Gate_Bike(Clone)", {0, 2.5f, 50});
  gate->AddComponent<Gate>();
  Volume("GuidingTrigger", {0, 1.5f, 40})->AddComponent<GuidingTrigger>();
  Volume("LevelEndGate", {0, 1.5f, 60})->AddComponent<LevelEndGate>();
  // Build has already run its own first frame, so the components added since then need this one
  // for their start steps.
  Frame();
  const engine::Component* c = Find(GetParam().type);
  // Stops here on a type name that matches nothing, before the null pointer would be dereferenced
  // below.
  ASSERT_NE(c, nullptr);
  // An empty list is a real expectation: LevelEndGate must describe no fields.
  EXPECT_EQ(testsupport::FieldRecord::Of(*c).Kinds(), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Components, DumpFields,
    ::testing::Values(
        FieldsCase{"PlayerManager", {"playerMove:object", "isStart:bool"}},
        FieldsCase{"Player",
                   {"PlayerCash:object", "ScoreText:component", "isEnterGate:bool", "isEnterLevelEnd:bool",
                    "SkinSelect:objects", "BikingLevelList:objects", "GlidingLevelList:objects",
                    "SurfingLevelList:objects", "BoardingLevelList:objects", "RifleLevelList:objects",
                    "ArcheryLevelList:objects", "animator:component", "enterGate:int", "segmentLevel:int",
                    "MedalCounter:int", "level:int", "SegmentSort:rows"}},
        FieldsCase{"Rivals",
                   {"rayCooldown:int",
                    "rayCounter:int",
                    "RivalsCosmeticsList:objects",
                    "BikingLevelList:objects",
                    "GlidingLevelList:objects",
                    "SurfingLevelList:objects",
                    "BoardingLevelList:objects",
                    "RifleLevelList:objects",
                    "ArcheryLevelList:objects",
                    "rayThrower:component",
                    "player:object",
                    "enterGate:int",
                    "segmentLevel:int",
                    "speed:int",
                    "angle:int",
                    "distanceMoney:float",
                    "distanceRock:float",
                    "luck:int",
                    "moveTime:float",
                    "rivalCashCounter:int",
                    "MedalCounter:int",
                    "rivalMoney:object",
                    "isGateEnter:bool",
                    "isStart:bool",
                    "isEnterLevelEnd:bool",
                    "animator:component",
                    "rivalMoneyList:objects",
                    "randomList:ints",
                    "SegmentSort:rows",
                    "level:int"}},
        FieldsCase{"RivalsManager", {"firstRivals:component", "secondRivals:component"}},
        FieldsCase{"RayThrower", {"origin:object", "satellite:object"}},
        FieldsCase{"Gate",
                   {"roadManager:component", "rivalsManager:component", "player:component",
                    "rivalsSpeedMin:int", "rivalsSpeedMid:int", "rivalsSpeedMax:int", "playerSpeedMin:int",
                    "playerSpeedMid:int", "playerSpeedMax:int", "objs:object"}},
        FieldsCase{"GuidingTrigger",
                   {"LevelObjList:objects", "rivalsManager:component", "roadManager:component",
                    "playerSegment:int", "rival1Segment:int", "rival2Segment:int"}},
        FieldsCase{"LevelEndGate", {}}),
    testsupport::NameBy([](const FieldsCase& c) { return std::string(c.type); }));

TEST(DumpStatics, SharedCountersAndSpeedKeepTheirKinds) {
  // The names carry their class as a prefix, so one record can hold all three. The order of the
  // calls gives the order expected below.
  testsupport::FieldRecord r;
  PlayerManager::DescribeStatics(r);
  Player::DescribeStatics(r);
  Gate::DescribeStatics(r);
  EXPECT_EQ(r.Kinds(), (std::vector<std::string>{"PlayerManager.speed:float", "Player.CashCounter:int",
                                                 "Gate.SegmentCounter:int"}));
}

}  // namespace
