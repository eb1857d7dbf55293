// The pose component: every animator state the racers use gives its own visible pose, the
// weapon arm rises only to shoot, and a new state blends in from the pose shown before.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/services/EngineServices.h"
#include "scene/racers/RacerFigure.h"
#include "scene/racers/RacerPose.h"

namespace {

using scene::BodyPose;

// The largest difference between two poses, in degrees (units of lift and crouch count x 100).
float Distance(const BodyPose& a, const BodyPose& b) {
  const float d[] = {(a.lift - b.lift) * 100,   (a.crouch - b.crouch) * 100, a.lean - b.lean,
                     a.stance - b.stance,       a.armLPitch - b.armLPitch,   a.armLRoll - b.armLRoll,
                     a.armRPitch - b.armRPitch, a.armRRoll - b.armRRoll,     a.legLPitch - b.legLPitch,
                     a.legRPitch - b.legRPitch, a.legSpread - b.legSpread};
  float most = 0;
  for (float x : d) most = std::max(most, std::abs(x));
  return most;
}

// The largest difference between two states over a second of their cycles.
float StateDistance(const std::string& a, const std::string& b) {
  float most = 0;
  for (int i = 1; i <= 20; ++i) {
    float t = 0.05f * static_cast<float>(i);
    most = std::max(most, Distance(scene::PoseOf(a, t), scene::PoseOf(b, t)));
  }
  return most;
}

const std::vector<std::string> kRides = {"Biking", "Gliding", "Surf", "Board"};

TEST(RacerPoses, EveryStateLooksDifferentFromStandingAndFromEachOther) {
  const std::vector<std::string> states = {"Start", "Biking", "Gliding", "Surf", "Board", "Shoot"};
  for (size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(states[i]);
    EXPECT_GT(StateDistance(states[i], "Idle"), 20.0f);
    for (size_t j = 0; j < i; ++j) EXPECT_GT(StateDistance(states[i], states[j]), 20.0f) << states[j];
  }
  // "Run" at the finish is the run of the start.
  EXPECT_EQ(Distance(scene::PoseOf("Run", 0.7f), scene::PoseOf("Start", 0.7f)), 0.0f);
  // Running and pedalling move over time.
  EXPECT_GT(Distance(scene::PoseOf("Start", 0.1f), scene::PoseOf("Start", 0.4f)), 20.0f);
  EXPECT_GT(Distance(scene::PoseOf("Biking", 0.1f), scene::PoseOf("Biking", 0.4f)), 10.0f);
}

TEST(RacerPoses, OnlyShootingRaisesTheWeaponArmToAim) {
  EXPECT_NEAR(scene::PoseOf("Shoot", 1.0f).armRPitch, -90.0f, 1e-3f);
  for (const char* s : {"Idle", "Start", "Biking", "Surf", "Board"}) {
    EXPECT_GT(scene::PoseOf(s, 1.0f).armRPitch, -80.0f) << s;
  }
}

TEST(RacerPoses, SideStanceOnlyOnBoards) {
  for (const std::string& s : kRides) {
    bool board = s == "Surf" || s == "Board";
    EXPECT_EQ(std::abs(scene::PoseOf(s, 0.5f).stance) > 45.0f, board) << s;
  }
}

// A racer's figure with its animator, on an engine of its own.
class RacerPoseComponent : public testing::Test {
 protected:
  RacerPoseComponent() {
    engine::AddEngineServices(e);
    engine::SceneObject* racer = e.CreateObject("Player");
    animator = racer->AddComponent<engine::Animator>();
    figure = scene::BuildFigure(*racer, {{0, 0, 1, 1}, {0, 0, 0.5f, 1}, {1, 0.8f, 0.6f, 1}, {0, 0, 0, 1}});
  }
  engine::Engine e;
  engine::Animator* animator = nullptr;
  scene::Figure figure;
};

TEST_F(RacerPoseComponent, NewStateBlendsInFromThePoseShown) {
  ASSERT_NE(figure.pose, nullptr);
  for (int i = 0; i < 30; ++i) e.Frame(1.0f / 60);
  const BodyPose standing = figure.pose->Current();
  EXPECT_LT(Distance(standing, scene::PoseOf("Idle", 0)), 0.01f);

  animator->SetTrigger("Gliding");
  e.Frame(1.0f / 60);
  EXPECT_LT(Distance(figure.pose->Current(), standing), 5.0f) << "no jump at the switch";
  for (int i = 0; i < 30; ++i) e.Frame(1.0f / 60);
  EXPECT_LT(Distance(figure.pose->Current(), scene::PoseOf("Gliding", animator->TimeInState())), 0.01f);
  // The joints carry the pose: the body is lifted and leans forward under the wing.
  EXPECT_GT(figure.body->LocalPosition().y, 0.3f);
  EXPECT_GT(figure.torso->TransformDirection({0, 1, 0}).z, 0.5f) << "upper body leans forward";
}

// Every frame leaves each joint holding, to the bit, what the pose writes, also when the pose
// holds still (a write it skips) and after something else moved a joint in between.
TEST_F(RacerPoseComponent, JointsHoldThePoseExactlyEveryFrame) {
  const scene::Figure& f = figure;
  auto bits = [](auto v) {
    std::vector<uint32_t> b(sizeof v / 4);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  auto expectHeld = [&](int frame) {
    SCOPED_TRACE(frame);
    const BodyPose& p = f.pose->Current();
    using engine::Quat;
    EXPECT_EQ(bits(f.body->LocalPosition()), bits(engine::Vec3{0, p.lift, 0}));
    EXPECT_EQ(bits(f.body->LocalRotation()), bits(Quat::Euler({0, p.stance, 0})));
    EXPECT_EQ(bits(f.hips->LocalPosition()), bits(engine::Vec3{0, f.pose->hipHeight - p.crouch, 0}));
    EXPECT_EQ(bits(f.torso->LocalRotation()), bits(Quat::Euler({p.lean, 0, 0})));
    EXPECT_EQ(bits(f.armL->LocalRotation()), bits(Quat::Euler({p.armLPitch, 0, -p.armLRoll})));
    EXPECT_EQ(bits(f.legR->LocalRotation()), bits(Quat::Euler({p.legRPitch, 0, p.legSpread})));
  };
  const char* triggers[] = {"Run", "Shoot", "Biking"};
  int frame = 0;
  for (const char* trigger : triggers) {
    animator->SetTrigger(trigger);
    for (int i = 0; i < 40; ++i, ++frame) {
      if (i == 30) {  // something else turns and moves joints while the pose holds
        f.torso->SetLocalRotation(engine::Quat::Euler({0, 0, 30}));
        f.hips->SetLocalPosition({0, 2, 0});
        f.armL->SetLocalEulerAngles({-0.0f, 0, 0});
      }
      e.Frame(1.0f / 60);
      expectHeld(frame);
    }
  }
}

}  // namespace
