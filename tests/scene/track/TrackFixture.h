#pragma once
// An engine with a throw-away preferences database, the game's scenes registered and the
// collision world attached; helpers to load a level and read what the track build placed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Preferences.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "game/track/Road.h"
#include "game/track/RoadManager.h"
#include "scene/Scenes.h"

namespace engine {
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace engine

class TrackFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("track_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    prefs_ = engine::Preferences::Open((dir_ / "prefs.db").string());
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetPrefs(prefs_);
    engine_->AddSystem(std::make_unique<engine::Physics>());
    scene::RegisterScenes(*engine_);
  }

  void TearDown() override {
    engine_.reset();
    prefs_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Stores the level (level 0 is left absent, which reads as 0), seeds the shared generator,
  // loads the scene and runs its first frame, which holds every start step.
  RoadManager& Load(int level, uint32_t seed = 1, const std::string& scene = scene::kSampleScene) {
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
  std::filesystem::path dir_;
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
};
