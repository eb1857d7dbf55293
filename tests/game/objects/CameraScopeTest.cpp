// The scope turn: the absolute angle of a finger around the scope's screen point, clamped,
// from the scene start on, the last finger of a frame winning, and the subscription's life.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/input/Input.h"
#include "tests/game/objects/FinaleFixture.h"

namespace {

class CameraScopeTest : public FinaleFixture {
 protected:
  engine::Input& In() const { return *E().GetSystem<engine::Input>(); }
  engine::Vec2 ScopePoint() const {
    const engine::Vec3 p = viewCamera->WorldToScreenPoint(scope->Position());
    return {p.x, p.y};
  }
  // The scope's world yaw in degrees, read from its forward axis.
  float Yaw() const {
    const engine::Vec3 f = scope->Forward();
    return std::atan2(f.x, f.z) * 180.0f / std::numbers::pi_v<float>;
  }
};

struct FingerCase {
  const char* label;
  engine::Vec2 offset;  // from the scope's screen point, in pixels
  float yaw;
  bool eitherSide;  // straight below: atan2 gives +-180, which clamps to either end
};

class ScopeTurnTest : public CameraScopeTest, public ::testing::WithParamInterface<FingerCase> {};

TEST_P(ScopeTurnTest, FingerAngleAroundTheScopePoint) {
  const FingerCase& c = GetParam();
  In().Down(0, ScopePoint() + c.offset);
  Step();
  if (c.eitherSide) {
    EXPECT_NEAR(std::fabs(Yaw()), CameraScope::kMaxAngle, 1e-3f);
  } else {
    EXPECT_NEAR(Yaw(), c.yaw, 1e-3f);
  }
  EXPECT_NEAR(scope->Forward().y, 0.0f, 1e-6f) << "no pitch";
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, ScopeTurnTest,
    ::testing::Values(FingerCase{"StraightAbove", {0, 400}, 0.0f, false},
                      FingerCase{"TenDegreesRight", {400 * 0.17632698f, 400}, 10.0f, false},
                      FingerCase{"TenDegreesLeft", {-400 * 0.17632698f, 400}, -10.0f, false},
                      FingerCase{"FarLeft", {-1000, 20}, -15.0f, false},
                      FingerCase{"FarRight", {1000, 0}, 15.0f, false},
                      FingerCase{"StraightBelow", {0, -500}, 15.0f, true}),
    [](const ::testing::TestParamInfo<FingerCase>& info) { return std::string(info.param.label); });

TEST(CameraScopeAngleTest, StraightBelowClampsOnTheSideOfTheSignOfZero) {
  EXPECT_EQ(CameraScope::AimAngle({0.0f, -5}, {0, 0}), 15.0f);
  EXPECT_EQ(CameraScope::AimAngle({-0.0f, -5}, {0, 0}), -15.0f);
  EXPECT_EQ(CameraScope::AimAngle({3, 3}, {3, 3}), 0.0f) << "a finger on the point itself";
}

TEST_F(CameraScopeTest, TurnIsAbsoluteAndTheLastFingerWins) {
  const engine::Vec2 p = ScopePoint();
  In().Down(0, p + engine::Vec2{-1000, 0});
  Step();
  In().Move(0, p + engine::Vec2{400 * 0.17632698f, 400});
  Step();
  EXPECT_NEAR(Yaw(), 10.0f, 1e-3f) << "the latest position alone decides";
  In().Down(1, p + engine::Vec2{1000, 0});
  Step();
  EXPECT_NEAR(Yaw(), 15.0f, 1e-3f);
}

TEST_F(CameraScopeTest, UnsubscribesWhenDestroyed) {
  const int listening = In().OnFingerUpdate().Count();
  E().Destroy(scope);
  Step();
  EXPECT_EQ(In().OnFingerUpdate().Count(), listening - 1);
  In().Down(0, {100, 100});
  Step();  // nothing left to call
}

TEST_F(CameraScopeTest, DescribesEveryFieldInOrder) {
  const testsupport::FieldRecord r = testsupport::FieldRecord::Of(*cameraScope);
  EXPECT_EQ(r.Names(),
            (std::vector<std::string>{"camera", "ShootRay", "quad", "cinCamera", "cinCamera2", "circle1",
                                      "circle2", "circle3", "circle4", "bullet", "fingerListener"}));
  EXPECT_EQ(r.components.at("camera"), viewCamera);
  EXPECT_EQ(r.components.at("circle4"), rings[3]);
}

}  // namespace
