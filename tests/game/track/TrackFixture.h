#pragma once
// An engine with a throw-away preferences database, the collision world and the tweens attached
// (what a scene of the game needs), for the track builder's tests here and the scene's track
// tests (which register the scene); helpers to load a level and read what the track build
// placed, and the layout every build follows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/track/Road.h"
#include "game/track/RoadManager.h"
#include "tests/support/TempFolder.h"

namespace engine {
inline void PrintTo(const Vec3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace engine

// What the build puts on each index: m money, r rocks, . nothing (gates are checked apart).
inline constexpr const char* kLayout =
    ".mrmrmrmrmrm.."  // 0-13 running
    ".mrmrmrmrmr.."   // 14-26
    ".rmrmrmrmrm.."   // 27-39
    ".mrmrmrmrmr.."   // 40-52
    "..mrmrmrmrmr."   // 53-65
    ".";              // 66 finish
static_assert(std::char_traits<char>::length(kLayout) == 67);

class TrackFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetPrefs(prefs_);
    engine_->AddSystem(std::make_unique<engine::Physics>());
    engine_->AddSystem(std::make_unique<engine::Tweens>());
  }

  void TearDown() override {
    engine_.reset();
    prefs_.reset();
  }

  // Stores the level (level 0 is left absent, which reads as 0), seeds the shared generator,
  // loads the scene and runs its first frame, which holds every start step.
  RoadManager& Load(int level, uint32_t seed, const std::string& scene) {
    if (level != 0) prefs_->SetInt("Level", level);
    engine::Random::InitState(seed);
    engine_->LoadSceneNow(scene);
    engine_->Frame(1.0f / 60.0f);
    RoadManager* roads = engine_->FindObjectOfType<RoadManager>();
    EXPECT_NE(roads, nullptr);
    return *roads;
  }

 public:
  static Road& Piece(const RoadManager& roads, int index) { return *roads.RoadList.at(index); }

  // Template copies placed on a piece, in creation order.
  static std::vector<engine::SceneObject*> Placed(const Road& piece) {
    std::vector<engine::SceneObject*> out;
    for (engine::SceneObject* child : piece.GetObject().Children()) {
      if (child->Name().ends_with("(Clone)")) out.push_back(child);
    }
    return out;
  }

  static std::vector<engine::SceneObject*> Named(const std::vector<engine::SceneObject*>& objects,
                                                 const std::string& name) {
    std::vector<engine::SceneObject*> out;
    for (engine::SceneObject* o : objects) {
      if (o->Name() == name) out.push_back(o);
    }
    return out;
  }

 protected:
  testsupport::TempFolder temp_{"track"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
};
