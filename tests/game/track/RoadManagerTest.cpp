// The track builder over a test scene of marker-only pieces and empty templates: the piece
// chain, the placements drawn from the shared generator in order, and when the level is read.

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/track/TrackFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Pieces that only carry markers, and placed templates with nothing in them: a scene that shows
// the placement rules without any look or behaviour.
struct TestPiece {
  Vec3 position{};
  Vec3 euler{};
  float length = 14;
};

engine::TemplateRef EmptyTemplate(const std::string& name) {
  auto t = std::make_shared<engine::Template>();
  t->name = name;
  return t;
}

engine::TemplateRef MakeTestPiece(const TestPiece& spec) {
  auto t = std::make_shared<engine::Template>();
  t->name = "TestPiece";
  t->position = spec.position;
  t->rotation = engine::Quat::Euler(spec.euler);
  float length = spec.length;
  t->build = [length](SceneObject& root) {
    engine::Engine& e = root.GetEngine();
    auto marker = [&](const std::string& name, Vec3 at) {
      SceneObject* m = e.CreateObject(name, &root);
      m->SetLocalPosition(at);
      return m;
    };
    Road* road = root.AddComponent<Road>();
    road->firstRoadPosition = {1, 2, 3};
    // Lane markers listed out of x order, at a height, to show the list order is what counts.
    for (float x : {4.0f, -4.0f, 0.0f}) road->CoinPositions.push_back(marker("Lane", {x, 0.5f, 6}));
    for (float x : {-3.0f, 0.0f, 3.0f}) road->MedalPositionList.push_back(marker("Medal", {x, 1, 11}));
    road->GatePositions = marker("Gate", {0, 0, length - 1});
    road->SpawnPoint = marker("Spawn", {0, 0, length});
    road->CoinRoadPreafab = EmptyTemplate("Money");
    road->ObstaclePrefab = EmptyTemplate("Rock");
    road->MedalPrefab = EmptyTemplate("Medal");
    road->MedalBundlePrefab = EmptyTemplate("Bundle");
    for (const char* gate : {"G0", "G1", "G2", "G3", "G4", "G5"})
      road->GatePrefab.push_back(EmptyTemplate(gate));
  };
  return t;
}

// Rewrites the stored level in its start step, which runs before the track builder's.
class LevelRewriter : public engine::Component {
  ENGINE_COMPONENT(LevelRewriter)
 public:
  void Start() override { GetEngine().Prefs().SetInt("Level", 2); }
};

class RoadManagerTestScene : public TrackFixture {
 protected:
  void Register(const TestPiece& spec, bool rewriteLevel = false) {
    engine_->RegisterScene("Test", [spec, rewriteLevel](engine::Engine& e) {
      if (rewriteLevel) e.CreateObject("Rewriter")->AddComponent<LevelRewriter>();
      SceneObject* decoy = e.CreateObject("Decoy");
      auto* roads = e.CreateObject("RoadManager")->AddComponent<RoadManager>();
      roads->RoadList = {decoy->AddComponent<Road>()};
      engine::TemplateRef piece = MakeTestPiece(spec);
      roads->runningRoad = roads->surfRoad = roads->glideRoad = roads->bikeRoad = roads->boardRoad =
          roads->levelEndRoad = piece;
    });
  }
};

TEST_F(RoadManagerTestScene, PiecesChainFromTheFixedStartAndKeepTheirRotation) {
  TestPiece spec{{5, 3, 1}, {0, 30, 0}, 20};
  Register(spec);
  RoadManager& roads = Load(0, 1, "Test");
  ASSERT_EQ(roads.RoadList.size(), 67u);
  EXPECT_EQ(Piece(roads, 0).GetObject().Name(), "TestPiece(Clone)");
  EXPECT_EQ(Piece(roads, 0).GetObject().Position(), Vec3(0, 0, 8));
  engine::Quat turn = engine::Quat::Euler(spec.euler);
  for (int i = 0; i < 67; ++i) {
    SceneObject& piece = Piece(roads, i).GetObject();
    EXPECT_EQ(piece.Parent(), nullptr);
    EXPECT_NEAR(std::abs(engine::Quat::Dot(piece.Rotation(), turn)), 1.0f, 1e-6f) << "piece " << i;
    if (i > 0) {
      EXPECT_EQ(piece.Position(), Piece(roads, i - 1).SpawnPoint->Position()) << "piece " << i;
    }
  }
  // The spawn marker turned with its piece, so the run bends away from x = 0.
  EXPECT_GT(Piece(roads, 1).GetObject().Position().x, 5.0f);
}

// The placements each seed gives, worked out apart from the engine: a separate implementation
// of the shared generator (splitmix64 seeding, xoshiro128**, draws by rejection) drawing in the
// order the placement rules give, with the seeded shuffle, piece by piece. A token per piece:
// "m" pattern lanes (the shuffled lane list), "r" pattern depths (n: 2 then 10, f: 10 then 2)
// lanes, "." nothing.
const std::pair<uint32_t, const char*> kDrawnPlacements[] = {
    {7u,
     ". m2120 r0f102 m1102 r0n102 m2012 r1f021 m2012 r1n120 m2201 r0n120 m2021 . . . m1201 r1n021 m1012 "
     "r1f120 "
     "m0021 r1n021 m2102 r0f210 m0201 r0n012 . . . r0n102 m0021 r0n210 m0201 r1n201 m0012 r0n120 m2012 "
     "r1n210 m1120 "
     ". . . m1201 r1n201 m2021 r0n120 m2012 r0n201 m1102 r0n012 m1120 r0n012 . . . . m0201 r1f021 m1120 "
     "r0f201 m1102 "
     "r1f210 m2102 r0f102 m0210 r1n120 . ."},
    {8u,
     ". m2012 r1n210 m2102 r0n210 m0201 r0n201 m1102 r1f021 m0210 r1f201 m1210 . . . m1201 r1f120 m0021 "
     "r1n201 "
     "m0210 r1n012 m2021 r0n021 m0012 r0f102 . . . r1n210 m1210 r1n021 m2210 r0n012 m0021 r1n102 m0021 "
     "r1n120 m1021 "
     ". . . m1012 r0f201 m1102 r0f012 m1021 r0f210 m1210 r0f120 m1210 r0f012 . . . . m1120 r0f201 m2021 "
     "r0n201 m2210 "
     "r1n201 m1120 r1f120 m0120 r0f210 . ."},
};

TEST_F(RoadManagerTestScene, PlacementsReplayTheSharedDrawsInOrder) {
  Register({});
  for (const auto& [seed, table] : kDrawnPlacements) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::string> tokens;
    std::istringstream words(table);
    for (std::string token; words >> token;) tokens.push_back(token);
    ASSERT_EQ(tokens.size(), 67u);
    RoadManager& roads = Load(0, seed, "Test");
    for (int i = 0; i < 66; ++i) {
      const std::string& token = tokens[static_cast<size_t>(i)];
      ASSERT_EQ(token[0], kLayout[i]) << "piece " << i;
      Road& piece = Piece(roads, i);
      auto lane = [&](char k) { return piece.CoinPositions[static_cast<size_t>(k - '0')]->Position(); };
      struct Expect {
        std::string name;
        Vec3 position;
        bool local;
      };
      std::vector<Expect> expected;
      if (token[0] == 'm') {
        const char pattern = token[1];
        const std::string lanes = token.substr(2);
        for (int k = 0; k < 3; ++k) {
          if (pattern == '2') {
            expected.push_back({"Money(Clone)", lane(static_cast<char>('0' + k)), false});
            expected.push_back(
                {"Medal(Clone)", piece.MedalPositionList[static_cast<size_t>(k)]->Position(), false});
          } else if (k < 2 || pattern == '1') {
            expected.push_back(
                {k < 2 ? "Money(Clone)" : "Bundle(Clone)", lane(lanes[static_cast<size_t>(k)]), false});
          }
        }
      } else if (token[0] == 'r') {
        const bool staggered = token[1] == '1';
        const float depths[2] = {token[2] == 'n' ? 2.0f : 10.0f, token[2] == 'n' ? 10.0f : 2.0f};
        for (int k = 0; k < 2; ++k) {
          Vec3 at = lane(token[static_cast<size_t>(3 + k)]);
          if (staggered) at.z = depths[k];
          expected.push_back({"Rock(Clone)", at, staggered});
        }
      }
      std::vector<SceneObject*> placed;
      for (SceneObject* o : Placed(piece)) {
        if (!o->Name().starts_with("G")) placed.push_back(o);
      }
      ASSERT_EQ(placed.size(), expected.size()) << "piece " << i;
      for (size_t k = 0; k < placed.size(); ++k) {
        EXPECT_EQ(placed[k]->Name(), expected[k].name) << "piece " << i << " object " << k;
        Vec3 at = expected[k].local ? placed[k]->LocalPosition() : placed[k]->Position();
        EXPECT_EQ(at, expected[k].position) << "piece " << i << " object " << k;
      }
    }
  }
}

TEST_F(RoadManagerTestScene, BuildDropsTheListSetOnTheScene) {
  Register({});
  RoadManager& roads = Load(0, 1, "Test");
  ASSERT_EQ(roads.RoadList.size(), 67u);
  for (const auto& piece : roads.RoadList) EXPECT_EQ(piece->GetObject().Name(), "TestPiece(Clone)");
}

TEST_F(RoadManagerTestScene, LevelIsReadInTheEarlyStep) {
  Register({}, true);
  RoadManager& roads = Load(3, 1, "Test");
  // Row 3 (biking, boarding, biking, surfing, rifle), not the rewritten level's row 2.
  const std::pair<int, const char*> gates[] = {
      {13, "G0(Clone)"}, {26, "G3(Clone)"}, {39, "G0(Clone)"}, {52, "G2(Clone)"}, {65, "G4(Clone)"}};
  for (const auto& [index, name] : gates) {
    auto placed = Placed(Piece(roads, index));
    ASSERT_FALSE(placed.empty()) << "piece " << index;
    EXPECT_EQ(placed.back()->Name(), name) << "piece " << index;
  }
}

}  // namespace
