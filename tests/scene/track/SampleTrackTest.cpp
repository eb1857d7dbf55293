// The sample scene's track as the builder lays it out from the scene's templates: the plan row
// per level, money and rocks by index, the placement patterns and their lanes.

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scene/Scenes.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Loads the sample scene at chosen levels and seeds, then reads the placed objects back by name
// and position. SampleTrack fixes the scene that the shared fixture loads; the tests then compare
// the 67 pieces with a plan row, a layout letter or a placement pattern. PatternCheck keeps its
// counts across pieces and seeds, so one test can show that each pattern occurs.
const char* const kRidePiece[] = {"BikeRoad(Clone)", "GlideRoad(Clone)", "SurfRoad(Clone)",
                                  "BoardRoad(Clone)"};
// Same order as kRidePiece: one mode number picks both a stretch's piece and the gate that leads
// into it.
const char* const kRideGate[] = {"Gate_Bike(Clone)", "Gate_Glide(Clone)", "Gate_Surf(Clone)",
                                 "Gate_Board(Clone)"};

// Matches on the name prefix, so ride gates and level-end gates both count.
std::vector<SceneObject*> Gates(const std::vector<SceneObject*>& placed) {
  std::vector<SceneObject*> out;
  for (SceneObject* o : placed) {
    if (o->Name().starts_with("Gate_")) out.push_back(o);
  }
  return out;
}

// The sample scene's track: the builder with the scene's own pieces, pickups and gates.
class SampleTrack : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    // Load asks for kSampleScene by name, so the scenes have to be registered before a test calls
    // it.
    scene::RegisterScenes(*engine_);
  }
  RoadManager& Load(int level, uint32_t seed = 1) {
    return TrackFixture::Load(level, seed, scene::kSampleScene);
  }
};

// The rows repeat every five levels: 5 expects the row of 0, while 13 and -2 both expect the row
// of 3.
TEST_F(SampleTrack, PlanRowPicksStretchesAndGatesByLevel) {
  struct Case {
    int level;
    std::array<int, 4> modes;
    const char* levelEndGate;
  };
  const Case cases[] = {
      {0, {2, 0, 1, 3}, "Gate_Archer(Clone)"},  // "Level" absent
      {1, {1, 3, 0, 2}, "Gate_Rifle(Clone)"},
      {2, {3, 2, 0, 1}, "Gate_Archer(Clone)"},
      {3, {0, 3, 0, 2}, "Gate_Rifle(Clone)"},
      {4, {2, 1, 0, 3}, "Gate_Rifle(Clone)"},
      {5, {2, 0, 1, 3}, "Gate_Archer(Clone)"},
      {13, {0, 3, 0, 2}, "Gate_Rifle(Clone)"},
      // A negative stored level takes the row of its non-negative remainder instead of
      // indexing outside the table.
      {-2, {0, 3, 0, 2}, "Gate_Rifle(Clone)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    RoadManager& roads = Load(c.level);
    ASSERT_EQ(roads.RoadList.size(), 67u);
    std::map<int, std::string> gates;
    for (int i = 0; i < 67; ++i) {
      Road& piece = Piece(roads, i);
      // Pieces 0 to 13 are for running, then each mode covers 13 pieces: piece 26 gives 12 / 13 =
      // 0, piece 27 gives 13 / 13 = 1, and piece 65 gives 51 / 13 = 3.
      std::string expected = i < 14    ? "RunningRoad(Clone)"
                             : i == 66 ? "LevelEndRoad(Clone)"
                                       : kRidePiece[c.modes[(i - 14) / 13]];
      EXPECT_EQ(piece.GetObject().Name(), expected) << "piece " << i;
      for (SceneObject* gate : Gates(Placed(piece))) {
        // The map holds one name per piece, so a second gate would overwrite the first unnoticed
        // without this check.
        EXPECT_FALSE(gates.count(i)) << "second gate on piece " << i;
        gates[i] = gate->Name();
        EXPECT_EQ(gate->Position(), piece.GatePositions->Position()) << "piece " << i;
      }
    }
    // A gate stands on the last piece of a stretch and names the mode of the next one: the gate on
    // 13 belongs to the stretch that starts at 14.
    std::map<int, std::string> expectedGates{{13, kRideGate[c.modes[0]]},
                                             {26, kRideGate[c.modes[1]]},
                                             {39, kRideGate[c.modes[2]]},
                                             {52, kRideGate[c.modes[3]]},
                                             {65, c.levelEndGate}};
    EXPECT_EQ(gates, expectedGates);
  }
}

TEST_F(SampleTrack, MoneyAndRocksFollowTheIndexRules) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RoadManager& roads = Load(2, seed);
    int moneyPlacements = 0, rockPlacements = 0, placedObjects = 0;
    for (int i = 0; i < 67; ++i) {
      auto placed = Placed(Piece(roads, i));
      placedObjects += static_cast<int>(placed.size());
      size_t money = Named(placed, "CoinRoadPreafab(Clone)").size();
      size_t rocks = Named(placed, "Rock(Clone)").size();
      size_t gates = Gates(placed).size();
      switch (kLayout[i]) {
        case 'm':
          EXPECT_TRUE(money == 2 || money == 3) << "piece " << i;
          EXPECT_EQ(rocks + gates, 0u) << "piece " << i;
          ++moneyPlacements;
          break;
        case 'r':
          EXPECT_EQ(rocks, 2u) << "piece " << i;
          EXPECT_EQ(placed.size(), 2u) << "piece " << i;
          ++rockPlacements;
          break;
        default:
          // Holds for an empty piece (0 equals 0) and for one with a gate, but fails if money or a
          // rock strays here.
          EXPECT_EQ(placed.size(), gates) << "piece " << i;
          break;
      }
    }
    EXPECT_EQ(moneyPlacements, 26);
    EXPECT_EQ(rockPlacements, 25);
    // The bounds follow from the patterns: 26 money pieces hold 2 to 6 objects, 25 rock pieces
    // hold 2, and there are 5 gates. That gives 52 + 50 + 5 = 107 at least and 156 + 50 + 5 = 211
    // at most.
    EXPECT_GE(placedObjects, 107);
    EXPECT_LE(placedObjects, 211);
    // The fourth stretch keeps its second piece free, not the one before the level-end gate.
    EXPECT_TRUE(Placed(Piece(roads, 54)).empty());
    EXPECT_EQ(Named(Placed(Piece(roads, 64)), "Rock(Clone)").size(), 2u);
  }
}

// Sorts each placement into its pattern by what it holds, checks that pattern's rules and
// counts how often each pattern turned up.
class PatternCheck {
 public:
  void Money(const Road& piece, const std::vector<SceneObject*>& placed) {
    std::vector<int> lanes;
    for (SceneObject* o : placed) {
      // Single medals have their own markers in MedalPositionList, so they are left out of the
      // lane lookup, which fails for an object on no lane.
      if (o->Name() != "MedalPrefab(Clone)") lanes.push_back(LaneOf(piece, o));
    }
    // The set drops duplicates: lanes 0, 2, 2 leave two entries against three objects.
    EXPECT_EQ(std::set<int>(lanes.begin(), lanes.end()).size(), lanes.size()) << "two objects on one lane";
    auto bundles = Named(placed, "MedalBundlePrefab(Clone)");
    auto medals = Named(placed, "MedalPrefab(Clone)");
    if (placed.size() == 2) {
      ++money[0];
    } else if (placed.size() == 3 && bundles.size() == 1) {
      EXPECT_EQ(placed[2], bundles[0]) << "the bundle takes the lane left after both pickups";
      ++money[1];
    } else if (placed.size() == 6 && medals.size() == 3) {
      // Roads and medals alternate in placement order: index 2 * i is the road on lane i, and the
      // medal after it stands at medal marker i.
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(placed[2 * i]->Name(), "CoinRoadPreafab(Clone)");
        EXPECT_EQ(LaneOf(piece, placed[2 * i]), i);
        EXPECT_EQ(placed[2 * i + 1]->Position(), piece.MedalPositionList[i]->Position());
      }
      ++money[2];
    } else {
      ADD_FAILURE() << "no money pattern holds " << placed.size() << " objects";
    }
  }

  // Rocks either stand exactly on their lane markers or keep only the lane's x and use depths of
  // their own, so lanes are looked up here without comparing depth.
  void Rocks(const Road& piece, const std::vector<SceneObject*>& rocks) {
    ASSERT_EQ(rocks.size(), 2u);
    std::set<int> lanes;
    for (SceneObject* rock : rocks) {
      float x = rock->Position().x;
      EXPECT_TRUE(x == -4 || x == 0 || x == 4) << "a rock off the exact lane x: " << x;
      lanes.insert(LaneOf(piece, rock, false));
    }
    EXPECT_EQ(lanes.size(), 2u) << "two rocks on one lane";
    bool onMarkers = true;
    for (SceneObject* rock : rocks)
      onMarkers &= rock->Position() == piece.CoinPositions[LaneOf(piece, rock, false)]->Position();
    // A multiset ignores which rock came first, so depths 10 and 2 match as well as 2 and 10.
    std::multiset<float> depths{rocks[0]->LocalPosition().z, rocks[1]->LocalPosition().z};
    if (onMarkers) {
      ++rocksSeen[0];
    } else {
      EXPECT_EQ(depths, (std::multiset<float>{2, 10}));
      ++rocksSeen[1];
    }
  }

  int money[3] = {};
  int rocksSeen[2] = {};

 private:
  // Lane index of an object standing at a lane marker's x (and its depth, when `sameDepth`).
  static int LaneOf(const Road& piece, const SceneObject* o, bool sameDepth = true) {
    for (int i = 0; i < 3; ++i) {
      Vec3 m = piece.CoinPositions[i]->Position();
      Vec3 p = o->Position();
      // Exact float comparison is intended: an object slightly off its marker counts as being on
      // no lane.
      if (m.x == p.x && (!sameDepth || m.z == p.z)) return i;
    }
    ADD_FAILURE() << o->Name() << " stands on no lane";
    return -1;
  }
  static std::vector<SceneObject*> Named(const std::vector<SceneObject*>& all, const std::string& name) {
    return TrackFixture::Named(all, name);
  }
};

TEST_F(SampleTrack, EveryPatternTurnsUpAndKeepsItsLanes) {
  PatternCheck check;
  // The counts add up over all six seeds, 6 * 26 = 156 money and 6 * 25 = 150 rock placements, and
  // the fixed seeds keep the run repeatable.
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RoadManager& roads = Load(4, seed);
    for (int i = 0; i < 67; ++i) {
      SCOPED_TRACE("piece " + std::to_string(i));
      if (kLayout[i] == 'm') check.Money(Piece(roads, i), Placed(Piece(roads, i)));
      if (kLayout[i] == 'r') check.Rocks(Piece(roads, i), Placed(Piece(roads, i)));
    }
  }
  for (int count : check.money) EXPECT_GT(count, 0);
  for (int count : check.rocksSeen) EXPECT_GT(count, 0);
}

TEST_F(SampleTrack, UnusedOperationsPlaceOnTheirPiece) {
  RoadManager& roads = Load(0);
  Road& piece = Piece(roads, 12);
  // Piece 12 must start empty, because the checks below tell new objects apart by their index
  // alone.
  ASSERT_TRUE(Placed(piece).empty());
  std::set<std::pair<float, float>> lanes;
  for (const auto& lane : piece.CoinPositions) lanes.insert({lane->Position().x, lane->Position().z});

  const struct {
    const char* name;
    void (RoadManager::*place)(int);
  } singleRocks[] = {{"biking", &RoadManager::InstantiateBikingObstacle},
                     {"surfing", &RoadManager::InstantiateSurfingObstacle},
                     {"gliding", &RoadManager::InstantiateGlidingObstacle},
                     {"boarding", &RoadManager::InstantiateBoardingObstacle}};
  size_t before = 0;
  // Each call adds one rock and removes none, so the newest object is last. Two rocks may share a
  // lane here, since only standing on some lane is required.
  for (const auto& op : singleRocks) {
    SCOPED_TRACE(op.name);
    (roads.*op.place)(12);
    auto placed = Placed(piece);
    ASSERT_EQ(placed.size(), before + 1);
    before = placed.size();
    EXPECT_EQ(placed.back()->Name(), "Rock(Clone)");
    Vec3 p = placed.back()->Position();
    EXPECT_TRUE(lanes.count({p.x, p.z}));
  }

  roads.InstantiateMedal(12);
  auto placed = Placed(piece);
  // With four rocks already there, the medals take indices 4 to 6, in the order of their markers.
  ASSERT_EQ(placed.size(), before + 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(placed[before + i]->Name(), "MedalPrefab(Clone)");
    EXPECT_EQ(placed[before + i]->Position(), piece.MedalPositionList[i]->Position());
  }
}

}  // namespace
