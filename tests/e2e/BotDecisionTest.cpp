// The autopilot's two decisions on their own: which lane to steer for given what lies ahead,
// and where to hold the finger for a scope angle and which angle to pick.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/BotAim.h"
#include "app/BotSteering.h"
#include "tests/support/CaseName.h"

using testsupport::Num;

namespace {

using Kind = SeenObject::Kind;

struct LaneCase {
  std::string name;
  std::vector<SeenObject> seen;
  float runnerX;
  float expectedX;
};

// Runner at 20 units a second, a sweep of 24 units a second, 0.15 s to react.
SteeringState At(float x) { return SteeringState{x, 20.0f, 24.0f, 0.15f}; }

class LaneChoiceTest : public testing::TestWithParam<LaneCase> {};

TEST_P(LaneChoiceTest, PicksTheLaneWorthSteeringFor) {
  const LaneCase& c = GetParam();
  EXPECT_FLOAT_EQ(BotSteering::ChooseLaneX(c.seen, At(c.runnerX)), c.expectedX);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaneChoiceTest,
    testing::Values(
        LaneCase{"NothingAheadStaysPut", {}, 0.0f, 0.0f},
        LaneCase{"MoneyInTheRightLane", {{Kind::Money, 4.0f, 15.0f}}, 0.0f, 4.0f},
        LaneCase{"MoneySlightlyOffItsLaneStillCounts", {{Kind::Money, -3.2f, 15.0f}}, 0.0f, -4.0f},
        // Two lanes away needs 8 / 24 + 0.15 s; at 20 units a second that is 9.7 units.
        LaneCase{"MoneyTooCloseToReachIsLetGo", {{Kind::Money, 4.0f, 5.0f}}, -4.0f, -4.0f},
        LaneCase{"ARockAheadIsAvoidedToTheNearestLane", {{Kind::Rock, 0.0f, 12.0f}}, 0.5f, 4.0f},
        LaneCase{
            "AMedalOutweighsMoney", {{Kind::Money, -4.0f, 14.0f}, {Kind::Medal, 4.0f, 14.0f}}, 0.0f, 4.0f},
        LaneCase{"ALineOfMoneyOutweighsOneMedalFarAway",
                 {{Kind::Money, -4.0f, 10.0f},
                  {Kind::Money, -4.0f, 12.0f},
                  {Kind::Money, -4.0f, 14.0f},
                  {Kind::Medal, 4.0f, 28.0f}},
                 0.0f,
                 -4.0f},
        LaneCase{"MoneyBehindARockInTheSameLaneIsNotWorthTheHit",
                 {{Kind::Rock, 4.0f, 12.0f}, {Kind::Money, 4.0f, 14.0f}},
                 4.0f,
                 0.0f},
        LaneCase{"ObjectsOffTheLanesAreIgnored",
                 {{Kind::Rock, 10.0f, 10.0f}, {Kind::Money, -9.0f, 10.0f}},
                 4.0f,
                 4.0f},
        LaneCase{"ObjectsBehindAreIgnored", {{Kind::Money, 4.0f, -0.5f}}, 0.0f, 0.0f},
        LaneCase{"EqualLanesGoToTheNearer",
                 {{Kind::Money, -4.0f, 20.0f}, {Kind::Money, 4.0f, 20.0f}},
                 1.0f,
                 4.0f}),
    [](const auto& info) { return info.param.name; });

TEST(LaneOfTest, LanesAreFourUnitsApartAndTwoWide) {
  EXPECT_EQ(BotSteering::LaneOf(-4.0f), 0);
  EXPECT_EQ(BotSteering::LaneOf(-2.0f), 0);
  EXPECT_EQ(BotSteering::LaneOf(1.9f), 1);
  EXPECT_EQ(BotSteering::LaneOf(6.0f), 2);
  EXPECT_EQ(BotSteering::LaneOf(6.5f), -1);
}

struct FingerCase {
  engine::Vec2 centre;
  float angle;
};

class AimFingerTest : public testing::TestWithParam<FingerCase> {};

// The scope reads the angle as atan2(dx, dy) around its screen point.
TEST_P(AimFingerTest, TheFingerSitsAtTheAngleAndOnTheScreen) {
  const FingerCase& c = GetParam();
  const engine::Vec2 screen{1080, 1920};
  const engine::Vec2 p = BotAim::FingerFor(c.centre, c.angle, screen, 600.0f);
  const float angle = std::atan2(p.x - c.centre.x, p.y - c.centre.y) * engine::kRadToDeg;
  EXPECT_NEAR(angle, c.angle, 0.01f);
  EXPECT_GE(p.x, 0.0f);
  EXPECT_LE(p.x, screen.x);
  EXPECT_GE(p.y, 0.0f);
  EXPECT_LE(p.y, screen.y);
  const float distance = std::hypot(p.x - c.centre.x, p.y - c.centre.y);
  EXPECT_LE(distance, 600.0f + 0.01f);
  EXPECT_GE(distance, 20.0f) << "too close to the centre to hold the angle steady";
}

INSTANTIATE_TEST_SUITE_P(Angles, AimFingerTest,
                         testing::Values(FingerCase{{540, 960}, 0.0f}, FingerCase{{540, 960}, 15.0f},
                                         FingerCase{{540, 960}, -15.0f}, FingerCase{{540, 960}, 7.25f},
                                         // A point near the top: the finger has little room above it.
                                         FingerCase{{540, 1800}, 10.0f}, FingerCase{{1000, 960}, 15.0f}),
                         testsupport::NameBy([](const FingerCase& c) {
                           return "Degrees" + Num(c.angle) + "At" + Num(c.centre.x) + "x" + Num(c.centre.y);
                         }));

std::vector<AimSample> Samples(const std::vector<std::optional<int>>& values) {
  std::vector<AimSample> out;
  float a = -3.0f;
  for (const auto& v : values) out.push_back({a++, v});
  return out;
}

TEST(AimChoiceTest, TheMiddleOfTheWidestRunOfTheBestZone) {
  // Angles -3 .. 5: the 50 zone shows twice, the wider run at 2, 3, 4.
  EXPECT_FLOAT_EQ(*BotAim::BestAngle(Samples({10, 50, 20, 20, 10, 50, 50, 50, 10})), 3.0f);
  // A best zone at the edge of the turn.
  EXPECT_FLOAT_EQ(*BotAim::BestAngle(Samples({100, 100, 20, std::nullopt})), -2.5f);
  // Misses around a lone hit.
  EXPECT_FLOAT_EQ(*BotAim::BestAngle(Samples({std::nullopt, 5, std::nullopt})), -2.0f);
}

TEST(AimChoiceTest, NothingToAimAtWhenNoAngleHitsAZone) {
  EXPECT_FALSE(BotAim::BestAngle(Samples({std::nullopt, std::nullopt})));
  EXPECT_FALSE(BotAim::BestAngle({}));
}

}  // namespace
