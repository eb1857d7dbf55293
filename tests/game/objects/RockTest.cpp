// Rocks: the speed a hit takes from each racer, the knock and pulse for the runner, the jump off
// the road by lane and the rock's end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/objects/Rock.h"
#include "tests/game/racers/RacersFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/FieldRecord.h"
#include "tests/support/VecExpect.h"

using testsupport::Num;

namespace {

using racerstest::RacersFixture;

// Puts a racer onto a rock and checks the speed lost, the runner's sound and pulse, and the rock's
// jump off the road. MakeRock builds the rock and runs a frame before any contact, Put makes the
// contact, and FlyFor advances the flight in hundredths of a second. Speeds are set between
// MakeRock and Put, so the hit reads them. A jumping rock is destroyed on landing, so tests that
// follow a flight hold it through a Ref.
class RockTest : public RacersFixture {
 protected:
  // A rock as the track places it: tagged "Obstacle", its trigger sphere on the rock's own object.
  Rock* MakeRock(engine::Vec3 position) {
    engine::SceneObject* o = engine_->CreateObject("Rock(Clone)");
    o->SetTag("Obstacle");
    o->SetPosition(position);
    auto* sphere = o->AddComponent<engine::SphereCollider>();
    // The trigger reaches from 0.3 below the rock's origin to 1.5 above it.
    sphere->center = {0, 0.6f, 0};
    sphere->radius = 0.9f;
    sphere->isTrigger = true;
    Rock* rock = o->AddComponent<Rock>();
    Frame();
    return rock;
  }

  // Runs one fine-stepped flight time after the hit, tracking the highest point.
  float FlyFor(engine::Ref<engine::SceneObject> rock, float seconds) {
    // Starts from the current height, so a caller that splits a flight into parts must take the
    // maximum of the results. A rock already gone gives 0.
    float top = rock ? rock->Position().y : 0.0f;
    // The added half rounds to the nearest count. 0.29 / 0.01 may come out just under 29 in
    // floating point, and plain truncation would then drop a frame.
    for (int i = 0, n = static_cast<int>(seconds / 0.01f + 0.5f); i < n; ++i) {
      engine_->Frame(0.01f);
      // The rock can be destroyed midway; the remaining frames still run, but the peak is no
      // longer updated.
      if (rock) top = std::max(top, rock->Position().y);
    }
    return top;
  }
};

struct SpeedCase {
  float before;
  float after;
};

class RunnerSpeed : public RockTest, public ::testing::WithParamInterface<SpeedCase> {};

// The sound and the failure pulse are expected in every case, including those where the speed
// stays as it was.
TEST_P(RunnerSpeed, HitTakesOneStepFromTwentyAndTwentyOneOnly) {
  Build();
  MakeRock({4, 0, 30});
  PlayerManager::speed = GetParam().before;
  Put(*runner, {4, 0, 30});
  EXPECT_FLOAT_EQ(PlayerManager::speed, GetParam().after);
  ASSERT_EQ(Sound().Plays().size(), 1u);
  EXPECT_EQ(Sound().Plays()[0].path, "Sound/Obstacle");
  EXPECT_FLOAT_EQ(Sound().Plays()[0].volume, 1.0f);
  ASSERT_EQ(Haptic().Pulses().size(), 1u);
  EXPECT_EQ(Haptic().Pulses()[0].type, engine::HapticType::Failure);
}

// The match is on exact values: 20.1 lies between the two slowed speeds and is left alone, and so
// is 22 just above them.
INSTANTIATE_TEST_SUITE_P(Speeds, RunnerSpeed,
                         ::testing::Values(SpeedCase{19, 19}, SpeedCase{20, 19}, SpeedCase{21, 20},
                                           SpeedCase{22, 22}, SpeedCase{19.3f, 19.3f},
                                           SpeedCase{20.1f, 20.1f}, SpeedCase{0, 0}),
                         testsupport::NameBy([](const SpeedCase& c) { return "From" + Num(c.before); }));

// Rivals lose three where the runner loses one: 21 becomes 18 and 22 becomes 19. Their speed is an
// int.
struct RivalSpeedCase {
  int before;
  int after;
};

class RivalSpeed : public RockTest, public ::testing::WithParamInterface<RivalSpeedCase> {};

TEST_P(RivalSpeed, HitSlowsOnlyTwentyOneAndTwentyTwoSilently) {
  Build();
  MakeRock({-4, 0, 30});
  rival1->speed = GetParam().before;
  // A speed the runner's own hit would lower to 20, so a rival's hit that wrongly reached the
  // runner would show.
  PlayerManager::speed = 21;
  Put(rival1->GetObject(), {-4, 0, 30});
  EXPECT_EQ(rival1->speed, GetParam().after);
  EXPECT_EQ(rival2->speed, 20);
  EXPECT_FLOAT_EQ(PlayerManager::speed, 21.0f);
  EXPECT_TRUE(Sound().Plays().empty());
  EXPECT_TRUE(Haptic().Pulses().empty());
}

INSTANTIATE_TEST_SUITE_P(Speeds, RivalSpeed,
                         ::testing::Values(RivalSpeedCase{20, 20}, RivalSpeedCase{21, 18},
                                           RivalSpeedCase{22, 19}, RivalSpeedCase{19, 19},
                                           RivalSpeedCase{18, 18}, RivalSpeedCase{23, 23}),
                         testsupport::NameBy([](const RivalSpeedCase& c) { return "From" + Num(c.before); }));

struct JumpCase {
  float x;
  engine::Vec3 end;  // relative to where the rock stood
  float tiltZ;       // signed degrees about world z
};

class RockJump : public RockTest, public ::testing::WithParamInterface<JumpCase> {};

// The flight lasts 0.8 s and is read at three moments: 0.5 s for the finished tilt, 0.79 s for the
// position just before landing, and 0.82 s, when the rock must be gone.
TEST_P(RockJump, FliesOffItsLaneTiltsAndIsGoneOnLanding) {
  Build();
  const engine::Vec3 start{GetParam().x, 0.5f, 30};
  Rock* rock = MakeRock(start);
  engine::Ref<engine::SceneObject> flying = &rock->GetObject();
  Put(*runner, {GetParam().x, 0, 30});
  float top = FlyFor(flying, 0.5f);
  ASSERT_TRUE(flying);
  float tilt = flying->EulerAngles().z;
  // Euler angles are read as 0 to 360, so a tilt of -61 arrives as 299 and is brought back by
  // subtracting 360.
  EXPECT_NEAR(tilt > 180 ? tilt - 360 : tilt, GetParam().tiltZ, 0.01f);
  EXPECT_NEAR(flying->EulerAngles().x, 0.0f, 0.01f);
  EXPECT_NEAR(std::fmod(flying->EulerAngles().y + 360.0f, 360.0f), 0.0f, 0.01f);
  top = std::max(top, FlyFor(flying, 0.29f));
  ASSERT_TRUE(flying) << "still flying just before 0.8 s";
  testsupport::ExpectNear(flying->Position(), start + GetParam().end, 0.3f);  // the last hundredth of the arc
  EXPECT_NEAR(top - start.y, 5.0f, 0.1f) << "one hop of arc 5";
  FlyFor(flying, 0.03f);
  EXPECT_FALSE(flying) << "destroyed when the jump lands";
}

// The left rock goes from x -4 to -14 and back 3 in z, from 30 to 27. The right one goes from 4 to
// 14 and on to 33. Each tilts towards its own side.
INSTANTIATE_TEST_SUITE_P(Lanes, RockJump,
                         ::testing::Values(JumpCase{-4, {-10, 0, -3}, 61}, JumpCase{4, {10, 0, 3}, -61}),
                         testsupport::NameBy([](const JumpCase& c) { return "Lane" + Num(c.x); }));

TEST_F(RockTest, MiddleRockFliesEitherWayAheadWithTheMatchingTilt) {
  Build();
  int left = 0, right = 0;
  for (int i = 0; i < 40; ++i) {
    // Rocks stand 20 apart, so each hit happens at a new place along the road.
    const float z = 30.0f + 20.0f * static_cast<float>(i);
    Rock* rock = MakeRock({0, 0.5f, z});
    engine::Ref<engine::SceneObject> flying = &rock->GetObject();
    Put(*runner, {0, 0, z});
    FlyFor(flying, 0.79f);
    ASSERT_TRUE(flying);
    float tilt = flying->EulerAngles().z;
    tilt = tilt > 180 ? tilt - 360 : tilt;
    engine::Vec3 p = flying->Position();
    EXPECT_NEAR(p.z, z + 3, 0.2f);
    // The side is read from where the rock went, then the tilt must agree with it. Either way it
    // ends 3 ahead, unlike a rock in the left lane.
    if (p.x < 0) {
      ++left;
      EXPECT_NEAR(p.x, -10, 0.2f);
      EXPECT_NEAR(tilt, 61, 0.01f);
    } else {
      ++right;
      EXPECT_NEAR(p.x, 10, 0.2f);
      EXPECT_NEAR(tilt, -61, 0.01f);
    }
    FlyFor(flying, 0.05f);
    EXPECT_FALSE(flying);
  }
  // Rolls of 0 to 50 out of 0 to 100 make the sides nearly even, about 20 each in 40 tries. More
  // than 5 leaves wide room for chance but catches a fixed side.
  EXPECT_GT(left, 5);
  EXPECT_GT(right, 5);
}

// The side roll is 0 to 100; at most 50 flies left. Seeds 84 and 20 give first rolls of
// exactly 50 and 51.
TEST_F(RockTest, MiddleRockRollingFiftyFliesLeftAndFiftyOneRight) {
  Build();
  const struct {
    uint32_t seed;
    float x;
    float tilt;
  } cases[] = {{84, -10, 61}, {20, 10, -61}};
  float z = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    Rock* rock = MakeRock({0, 0.5f, z});
    engine::Ref<engine::SceneObject> flying = &rock->GetObject();
    // Seeded after the rock is made and right before the hit, so the side roll is the first draw.
    // A new random draw ahead of it in the hit would shift the roll and break both cases.
    engine::Random::InitState(c.seed);
    Put(*runner, {0, 0, z});
    FlyFor(flying, 0.79f);
    ASSERT_TRUE(flying);
    EXPECT_NEAR(flying->Position().x, c.x, 0.2f);
    float tilt = flying->EulerAngles().z;
    EXPECT_NEAR(tilt > 180 ? tilt - 360 : tilt, c.tilt, 0.01f);
    z += 20;
  }
}

TEST_F(RockTest, RockOffTheLanesStaysAndSlowsEveryone) {
  Build();
  // x = 2 lies between the middle lane at 0 and the right lane at 4. The hit still costs speed, 21
  // to 20 for the runner and 22 to 19 for the rival, but no tween starts and the rock stays.
  Rock* rock = MakeRock({2, 0, 30});
  PlayerManager::speed = 21;
  Put(*runner, {2, 0, 30});
  rival1->speed = 22;
  Put(rival1->GetObject(), {2, 0, 30});
  FlyFor(&rock->GetObject(), 1.0f);
  EXPECT_EQ(Tween().ActiveCount(), 0);
  testsupport::ExpectNear(rock->GetObject().Position(), {2, 0, 30});
  EXPECT_FLOAT_EQ(PlayerManager::speed, 20.0f);
  EXPECT_EQ(rival1->speed, 19);
}

TEST_F(RockTest, FlyingRockStillSlowsWhoeverEntersItAndEndsOnTheFirstLanding) {
  Build();
  Rock* rock = MakeRock({4, 0, 30});
  engine::Ref<engine::SceneObject> flying = &rock->GetObject();
  PlayerManager::speed = 21;
  Put(*runner, {4, 0, 30});
  FlyFor(flying, 0.3f);
  ASSERT_TRUE(flying);
  rival2->speed = 21;
  // The rival is placed where the rock is now, not where it stood, so the drop from 21 to 18 shows
  // that the trigger travels with the rock.
  Put(rival2->GetObject(), flying->Position() + engine::Vec3{0, -0.4f, 0});
  EXPECT_EQ(rival2->speed, 18);
  EXPECT_FLOAT_EQ(PlayerManager::speed, 20.0f);
  // Shorter than a full 0.8 s flight: had the second entry restarted the jump, the rock would
  // still be in the air.
  FlyFor(flying, 0.48f);
  EXPECT_FALSE(flying) << "the second entry started no new jump: the first one ends the rock";
}

TEST_F(RockTest, DumpShowsEveryFieldInOrderWithItsKind) {
  Build();
  Rock* rock = MakeRock({0, 0, 30});
  // Compares names, kinds and order together, so changing a field's type fails as well as moving
  // it.
  EXPECT_EQ(testsupport::FieldRecord::Of(*rock).Kinds(),
            (std::vector<std::string>{"isDirty:bool", "rivalsSpeedMid:int", "rivalsSpeedMax:int",
                                      "rivalsSetSpeedMin:int", "rivalsSetSpeedMid:int", "playerSpeedMin:int",
                                      "playerSpeedMid:int", "playerSpeedMax:int", "rivalsManager:component",
                                      "audiosource:component", "audioClip:text"}));
}

TEST_F(RockTest, OtherObjectsLeaveTheRockInPlace) {
  Build();
  Rock* rock = MakeRock({-4, 0, 30});
  // Named "Rivals" without a number. It has a collider and a body like a racer, so only its name
  // sets it apart.
  engine::SceneObject* stranger = engine_->CreateObject("Rivals");
  stranger->AddComponent<engine::CapsuleCollider>()->center = {0, 1, 0};
  stranger->AddComponent<engine::Body>();
  Put(*stranger, {-4, 0, 30});
  EXPECT_EQ(Tween().ActiveCount(), 0);
  EXPECT_TRUE(Sound().Plays().empty());
  testsupport::ExpectNear(rock->GetObject().Position(), {-4, 0, 30});
}

}  // namespace
