// What "SampleScene" needs of the engine: its load refuses an engine without the preferences
// store, the collision world or the tweens, naming what is missing, and the scene runs with
// those three alone (sound, haptics, analytics, fingers, cameras and canvas hit tests absent).

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/flow/CanvasManager.h"
#include "scene/Scenes.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameStatics.h"
#include "tests/support/TempFolder.h"

namespace {

struct NeedCase {
  const char* label;
  const char* missing;  // as the load's error names it
  bool prefs, physics, tweens;
};

class SceneNeedsTest : public ::testing::TestWithParam<NeedCase> {
 protected:
  void SetUp() override { testsupport::ResetGameStatics(); }
  void TearDown() override {
    engine_.reset();
    testsupport::ResetGameStatics();
  }

  // An engine with only the required services the case names, the scenes registered.
  engine::Engine& Attach(const NeedCase& c) {
    engine_ = std::make_unique<engine::Engine>();
    if (c.prefs) engine_->SetPrefs(engine::Preferences::Open(temp_.File("prefs.db")));
    if (c.physics) engine_->AddSystem(std::make_unique<engine::Physics>());
    if (c.tweens) engine_->AddSystem(std::make_unique<engine::Tweens>());
    scene::RegisterScenes(*engine_);
    return *engine_;
  }

  testsupport::TempFolder temp_{"needs"};
  std::unique_ptr<engine::Engine> engine_;
};

TEST_P(SceneNeedsTest, LoadRefusesAnEngineWithoutARequiredService) {
  const NeedCase& c = GetParam();
  engine::Engine& e = Attach(c);
  try {
    e.LoadSceneNow(scene::kSampleScene);
    ADD_FAILURE() << "loaded without " << c.missing;
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find(std::string("needs ") + c.missing), std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(e.Objects().empty()) << "nothing of the scene is built";
}

INSTANTIATE_TEST_SUITE_P(Required, SceneNeedsTest,
                         ::testing::Values(NeedCase{"Prefs", "the preferences store", false, true, true},
                                           NeedCase{"Physics", "Physics", true, false, true},
                                           NeedCase{"Tweens", "Tweens", true, true, false}),
                         testsupport::NameBy([](const NeedCase& c) { return std::string(c.label); }));

TEST_F(SceneNeedsTest, RunsWithTheRequiredServicesAlone) {
  engine::Engine& e = Attach({"All", "", true, true, true});
  e.LoadSceneNow(scene::kSampleScene);
  CanvasManager* canvas = e.FindObjectOfType<CanvasManager>();
  engine::SceneObject* runner = e.Find("Player");
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(runner, nullptr);
  e.Frame(engine::Engine::kFixedDeltaTime);
  const float startZ = runner->Position().z;
  // The run starts as the start button starts it (no fingers here), and the runner sets off.
  canvas->StartGame();
  for (int i = 0; i < 300; ++i) e.Frame(engine::Engine::kFixedDeltaTime);
  EXPECT_GT(runner->Position().z, startZ + 10.0f);
}

}  // namespace
