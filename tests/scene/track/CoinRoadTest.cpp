// Coin roads in the real "SampleScene": each bundle of a road is a pickup of its own that the
// runner collects one by one, a rival's ray sees the bundles of a road, and a runner that holds
// the lanes with money reaches the top tier at a gate.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/DragToMove.h"
#include "engine/io/Preferences.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/flow/CanvasManager.h"
#include "game/objects/Money.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/racers/Tiers.h"
#include "game/track/Road.h"
#include "game/track/RoadManager.h"
#include "scene/Scenes.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::SceneObject;

constexpr const char* kRoad = "CoinRoadPreafab(Clone)";
constexpr const char* kBundle = "MoneyBundlePrefab(Clone)";

class CoinRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = scene::CreateGameEngine(prefs_);
    prefs_->SetInt("Level", 0);
    engine::Random::InitState(5);
    engine_->LoadSceneNow(scene::kSampleScene);
    Frame();
    player_ = engine_->FindObjectOfType<Player>();
    roads_ = engine_->FindObjectOfType<RoadManager>();
    ASSERT_NE(player_, nullptr);
    ASSERT_NE(roads_, nullptr);
  }

  void TearDown() override {
    engine_.reset();
    prefs_.reset();
  }

  void Frame() { engine_->Frame(1.0f / 60.0f); }

  // The coin roads placed on a piece, in creation order.
  std::vector<SceneObject*> RoadsOn(int piece) const {
    std::vector<SceneObject*> out;
    for (SceneObject* child : roads_->RoadList.at(piece)->GetObject().Children()) {
      if (child->Name() == kRoad) out.push_back(child);
    }
    return out;
  }

  static std::vector<engine::Ref<SceneObject>> Bundles(SceneObject& road) {
    std::vector<engine::Ref<SceneObject>> out;
    for (SceneObject* child : road.Children()) {
      if (child->Name() == kBundle) out.push_back(child);
    }
    return out;
  }

  SceneObject& Carrier() const { return *player_->GetObject().Parent(); }

  testsupport::TempFolder temp_{"coin-road"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
  Player* player_ = nullptr;
  RoadManager* roads_ = nullptr;
};

TEST_F(CoinRoadTest, TheRunnerCollectsARoadBundleByBundle) {
  std::vector<SceneObject*> roads = RoadsOn(1);
  ASSERT_FALSE(roads.empty());
  SceneObject& road = *roads.front();
  std::vector<engine::Ref<SceneObject>> bundles = Bundles(road);
  ASSERT_EQ(bundles.size(), 6u);
  for (const auto& b : bundles) {
    ASSERT_NE(b->GetComponent<Money>(), nullptr) << "every bundle is a pickup";
    EXPECT_FLOAT_EQ(b->Position().x, road.Position().x) << "the road runs along its lane";
  }
  // Spaced along the lane, two units apart, nearest first.
  for (size_t i = 1; i < bundles.size(); ++i) {
    EXPECT_NEAR(bundles[i]->Position().z - bundles[i - 1]->Position().z, 2.0f, 1e-4f);
  }

  const float laneX = road.Position().x;
  const float from = bundles.front()->Position().z - 3.0f;
  const float to = bundles.back()->Position().z + 2.0f;
  ASSERT_EQ(Player::CashCounter, 0);
  int taken = 0;
  for (float z = from; z <= to; z += 0.25f) {
    Carrier().SetPosition({0, 0, z});
    player_->GetObject().SetPosition({laneX, 0, z});
    Frame();
    const int gone =
        static_cast<int>(std::count_if(bundles.begin(), bundles.end(), [](const auto& b) { return !b; }));
    ASSERT_GE(gone, taken) << "a taken bundle never comes back";
    taken = gone;
    // The bundles go nearest first, one count and one stacked object each.
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(!bundles[static_cast<size_t>(i)], i < taken) << "bundle " << i << " at z " << z;
    EXPECT_EQ(Player::CashCounter, taken);
    EXPECT_EQ(roads_->moneyList.size(), static_cast<size_t>(std::max(0, taken - 1)));
    EXPECT_EQ(player_->PlayerCash->ActiveSelf(), taken > 0);
  }
  EXPECT_EQ(taken, 6);
  // The sixth pickup made the fifth copy, five steps above the bottom object.
  ASSERT_EQ(roads_->moneyList.size(), 5u);
  EXPECT_NEAR(roads_->moneyList.back()->LocalPosition().y, player_->PlayerCash->LocalPosition().y + 5 * 0.07f,
              1e-4f);
}

TEST_F(CoinRoadTest, ARivalsRaySeesTheBundlesOfARoadOneAfterAnother) {
  std::vector<SceneObject*> roads = RoadsOn(3);
  ASSERT_FALSE(roads.empty());
  SceneObject& road = *roads.front();
  std::vector<engine::Ref<SceneObject>> bundles = Bundles(road);
  ASSERT_EQ(bundles.size(), 6u);
  auto* physics = engine_->GetSystem<engine::Physics>();
  ASSERT_NE(physics, nullptr);
  // A rival's ray along the lane at the height its rays start, from a little before the road.
  const engine::Vec3 origin{road.Position().x, 0.7f, bundles.front()->Position().z - 3.0f};
  for (size_t i = 0; i < bundles.size(); ++i) {
    physics->SyncTransforms();
    auto hit = physics->Raycast(origin, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit) << "bundle " << i;
    EXPECT_EQ(hit->object, bundles[i].Get()) << "the nearest unclaimed bundle";
    EXPECT_EQ(hit->object->Name(), kBundle);
    // A rival that claims the bundle removes the box its rays hit; the next one shows.
    engine_->Destroy(hit->object->GetComponent<engine::BoxCollider>());
    Frame();
  }
  physics->SyncTransforms();
  auto after = physics->Raycast(origin, {0, 0, 1}, 12.0f);
  EXPECT_TRUE(!after || after->object->Name() != kBundle) << "every bundle of the road is claimed";
}

// The runner holds the lane of the next coin road ahead whenever steering is on; the first
// stretch holds six money placements of six bundles each, enough for the top tier. The rivals
// stay at the start, so that none of the money is theirs.
TEST_F(CoinRoadTest, ALaneHolderOnTheRoadsReachesTheTopTier) {
  engine_->FindObjectOfType<CanvasManager>()->StartGame();
  auto* rivals = engine_->FindObjectOfType<RivalsManager>();
  ASSERT_NE(rivals, nullptr);
  rivals->firstRivals->isStart = false;
  rivals->secondRivals->isStart = false;
  SceneObject& runner = player_->GetObject();
  auto* drag = runner.GetComponent<engine::DragToMove>();
  ASSERT_NE(drag, nullptr);
  std::vector<SceneObject*> roads;
  for (int piece = 0; piece < 66; ++piece) {
    for (SceneObject* r : RoadsOn(piece)) roads.push_back(r);
  }
  std::vector<int> tiers, counts;
  int lastGate = player_->enterGate;
  for (int frame = 0; frame < 60 * 60 && tiers.size() < 5; ++frame) {
    const float z = runner.Position().z;
    if (drag->Enabled()) {
      // The nearest road with a bundle still ahead, the runner's own lane first on a tie.
      SceneObject* best = nullptr;
      for (SceneObject* r : roads) {
        const auto ahead = Bundles(*r);
        if (std::none_of(ahead.begin(), ahead.end(),
                         [&](const auto& b) { return b->Position().z > z - 0.5f; }))
          continue;
        if (best && r->Position().z > best->Position().z + 0.5f) break;
        if (!best || std::fabs(r->Position().x - runner.Position().x) < 0.5f) best = r;
      }
      if (best) runner.SetPosition({best->Position().x, runner.Position().y, z});
    }
    const int carried = Player::CashCounter;
    Frame();
    if (player_->enterGate != lastGate) {
      lastGate = player_->enterGate;
      tiers.push_back(player_->segmentLevel);
      counts.push_back(carried);
    }
  }
  ASSERT_EQ(tiers.size(), 5u);
  SCOPED_TRACE("carried " + std::to_string(counts[0]) + " " + std::to_string(counts[1]) + " " +
               std::to_string(counts[2]) + " " + std::to_string(counts[3]) + " " + std::to_string(counts[4]));
  EXPECT_EQ(tiers.front(), Tiers::kTop) << "36 bundles on the first stretch";
  EXPECT_GE(std::count(tiers.begin(), tiers.end(), Tiers::kTop), 3) << "most gates give the top tier";
}

}  // namespace
