// The rivals' sweeps answer as turning the ray thrower and casting each ray on its own does:
// through a whole seeded level, every few frames, each rival's 19 rays (both lengths) give the
// same origin and direction to the bit, and hit the same collider at the same distance and
// point within the single ray's precision.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/HeadlessDriver.h"
#include "app/Levels.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayFan.h"
#include "game/racers/RayThrower.h"
#include "game/racers/Rivals.h"
#include "scene/Scenes.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The single ray's cast stops within 1e-3 of a surface, farther along a ray that meets it
// aslant; the sweep's tests are exact, and ask the single ray's test where that matters.
constexpr float kDistanceTolerance = 1e-2f;

struct Ray {
  engine::Vec3 origin, direction;
};

// The ray at `yaw` as the sweep once found it: the thrower turned, the two points read back.
Ray TurnedRay(Rivals& rival, int yaw) {
  RayThrower& thrower = *rival.GetRayThrower();
  engine::SceneObject& turned = thrower.GetObject();
  turned.SetRotation(engine::Quat::Euler(0, static_cast<float>(yaw), 0));
  const engine::Vec3 origin = thrower.Origin()->Position();
  return {origin, thrower.Satellite()->Position() - origin};
}

class SweepPathTest : public testing::Test {
 protected:
  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = scene::CreateGameEngine(prefs_);
    engine::Random::InitState(11);
    engine_->LoadSceneNow(scene::kSampleScene);
  }
  void TearDown() override {
    engine_.reset();
    prefs_.reset();
  }

  testsupport::TempFolder temp_{"sweeps"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SweepPathTest, ALevelsSweepsHitWhatTheTurnedRaysHitRayByRay) {
  auto* physics = engine_->GetSystem<engine::Physics>();
  LevelPlayer player(*engine_, LevelsSettings{.levels = 1, .bot = true, .seed = 11});
  long compared = 0, hits = 0;
  float worst = 0;
  engine::RayFan fan;
  for (long frame = 0; !player.PanelShown() && !player.Fault(); ++frame) {
    player.BeforeFrame(HeadlessDriver::kFrameTime);
    engine_->Frame(HeadlessDriver::kFrameTime);
    player.AfterFrame();
    if (frame % 3 != 0) continue;
    for (Rivals* rival : engine_->FindObjectsOfType<Rivals>()) {
      ASSERT_EQ(rival->SweepRayCount(), 19);
      const engine::Quat kept = rival->GetRayThrower()->GetObject().Rotation();
      for (int ray = 0; ray < rival->SweepRayCount(); ++ray) {
        Ray mine;
        ASSERT_TRUE(rival->SweepRay(ray, mine.origin, mine.direction));
        const Ray turned = TurnedRay(*rival, rival->SweepYaw(ray));
        ASSERT_EQ(mine.origin, turned.origin) << "yaw " << rival->SweepYaw(ray);
        ASSERT_EQ(mine.direction, turned.direction) << "yaw " << rival->SweepYaw(ray);
        if (ray == 0) physics->Gather(fan, mine.origin, 10.0f);
        for (float length : {6.0f, 10.0f}) {
          const auto expected = physics->Raycast(turned.origin, turned.direction, length);
          const auto got = physics->Cast(fan, mine.direction, length);
          ASSERT_EQ(got.has_value(), expected.has_value())
              << "frame " << frame << " yaw " << rival->SweepYaw(ray);
          ++compared;
          if (!expected) continue;
          ++hits;
          EXPECT_EQ(got->collider, expected->collider)
              << "frame " << frame << " yaw " << rival->SweepYaw(ray);
          const float off = std::fabs(got->distance - expected->distance);
          worst = std::max(worst, off);
          EXPECT_LE(off, kDistanceTolerance) << "frame " << frame << " yaw " << rival->SweepYaw(ray);
          EXPECT_LE(engine::Vec3::Distance(got->point, expected->point), kDistanceTolerance);
        }
      }
      rival->GetRayThrower()->GetObject().SetRotation(kept);
    }
  }
  ASSERT_FALSE(player.Fault()) << *player.Fault();
  std::printf("sweeps: %ld rays, %ld hits, distances within %g of the single rays'\n", compared, hits,
              static_cast<double>(worst));
  EXPECT_GT(compared, 50000);
  EXPECT_GT(hits, 3000) << hits << " hits: the rays met money, rocks and racers along the way";
}

}  // namespace
