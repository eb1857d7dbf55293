// Forward motion: the start speed from the head-start bonus and the carrier's advance.

#include <gtest/gtest.h>

#include "game/flow/PlayerManager.h"
#include "tests/game/racers/RacersFixture.h"
#include "tests/support/CaseName.h"

using testsupport::Num;

namespace {

using racerstest::RacersFixture;

// Two parameterised suites check the carrier's speed and its motion on a scene made by Build. The
// first passes a head-start bonus to Build and expects the static PlayerManager::speed to be
// replaced by 19 plus that bonus, so 0.3 gives 19.3. The second checks that frames move the
// carrier along z only once isStart is set.
struct StartCase {
  float headStart;
  float speed;
};

class StartSpeed : public RacersFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartSpeed, IsTheHeadStartOverNineteen) {
  PlayerManager::speed = 42;  // left over from an earlier level
  Build(0, GetParam().headStart);
  EXPECT_FLOAT_EQ(PlayerManager::speed, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(
    HeadStarts, StartSpeed,
    ::testing::Values(StartCase{0.0f, 19.0f}, StartCase{0.3f, 19.3f}, StartCase{1.5f, 20.5f}),
    testsupport::NameBy([](const StartCase& c) { return "HeadStart" + Num(c.headStart); }));

class ForwardMotion : public RacersFixture, public ::testing::WithParamInterface<float> {};

TEST_P(ForwardMotion, CarrierAdvancesBySpeedTimesFrameTimeOnceStarted) {
  Build();
  carrier->SetPosition({1.5f, 0.25f, 3});
  for (int i = 0; i < 10; ++i) engine_->Frame(GetParam());
  EXPECT_EQ(carrier->Position(), (engine::Vec3{1.5f, 0.25f, 3})) << "nothing moves before the start";

  playerManager->isStart = true;
  const float dt = GetParam();
  // Adding 0.5 before the cast rounds to the nearest whole frame count. Frame times of 0.02 and
  // 0.05 give 50 and 20 frames, so each run covers about one second and 19 units.
  const int frames = static_cast<int>(1.0f / dt + 0.5f);
  for (int i = 0; i < frames; ++i) engine_->Frame(dt);
  // The tolerance absorbs the rounding that builds up over many small additions.
  EXPECT_NEAR(carrier->Position().z, 3 + 19.0f * dt * frames, 1e-3f);
  EXPECT_FLOAT_EQ(carrier->Position().x, 1.5f);
  EXPECT_FLOAT_EQ(carrier->Position().y, 0.25f);
  EXPECT_EQ(runner->LocalPosition(), (engine::Vec3{})) << "the runner rides on the carrier";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ForwardMotion, ::testing::Values(1.0f / 60.0f, 0.02f, 0.05f),
                         testsupport::NameBy([](float c) { return "FrameTime" + Num(c); }));

}  // namespace
