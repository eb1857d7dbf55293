// Medals: the runner's count, chime, pulse and on-screen counter; the rivals' silent count;
// strangers ignored; the endless half-turn spin from the scene start.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "game/objects/Medal.h"
#include "tests/game/objects/ObjectsFixture.h"
#include "tests/support/CaseName.h"

using testsupport::Num;

namespace {

class MedalTest : public ObjectsFixture {
 protected:
  // A medal with its Medal, placed and through its scene start.
  engine::SceneObject* AddMedal(engine::Vec3 position, float yaw = 0) {
    engine::SceneObject* medal = AddVolume("MedalPrefab(Clone)", position);
    // The yaw is set before the component is added and the scene starts, because the spin takes
    // its start rotation from there. Turning the medal later would not change where each cycle
    // begins.
    medal->SetEulerAngles({0, yaw, 0});
    medal->AddComponent<Medal>();
    // This step is the scene-start frame. The frame counts in SpinCase begin after it.
    Step();
    return medal;
  }
};

TEST_F(MedalTest, RunnerCountsWritesTheCounterAndHearsAChime) {
  for (int n = 1; n <= 3; ++n) {
    // A Ref turns false when its object is destroyed, so it can be tested after the touch, where a
    // plain pointer would dangle.
    engine::Ref<engine::SceneObject> medal = AddMedal({0, 1, 10.0f * n});
    Touch(*Racer("Player"), *medal);
    EXPECT_FALSE(medal) << "medal " << n << " is destroyed";
    EXPECT_EQ(player->MedalCounter, n);
    EXPECT_EQ(medalCounterText->text, std::to_string(n));
  }
  EXPECT_EQ(Plays("Sound/Medal", 0.55f), 3);
  // Equal to the count of the chime alone, so no other sound was played. The pulses below are
  // checked the same way.
  EXPECT_EQ(AllPlays(), 3);
  EXPECT_EQ(Pulses(engine::HapticType::Success), 3);
  EXPECT_EQ(AllPulses(), 3);
  EXPECT_EQ(rival1->MedalCounter + rival2->MedalCounter, 0);
}

TEST_F(MedalTest, CounterTextFollowsTheCountNotTheTextOnScreen) {
  // The text is only written here: whatever the scene shows, the new count replaces it.
  player->MedalCounter = 11;
  // Text that is no number shows that the counter isn't read back from the screen: 11 + 1 gives
  // "12" whatever stood there.
  medalCounterText->text = "x";
  engine::Ref<engine::SceneObject> medal = AddMedal({0, 1, 10});
  Touch(*Racer("Player"), *medal);
  EXPECT_EQ(medalCounterText->text, "12");
}

class MedalRivalTest : public MedalTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MedalRivalTest, RivalCountsSilentlyAndTakesTheMedalFromTheRunner) {
  const std::string name = GetParam();
  Rivals* taker = name == "Rivals1" ? rival1 : rival2;
  Rivals* other = name == "Rivals1" ? rival2 : rival1;
  engine::Ref<engine::SceneObject> medal = AddMedal({0, 1, 10});
  Touch(*Racer(name), *medal);
  EXPECT_FALSE(medal);
  EXPECT_EQ(taker->MedalCounter, 1);
  EXPECT_EQ(other->MedalCounter, 0);
  EXPECT_EQ(player->MedalCounter, 0);
  // A rival's medal must not reach the on-screen counter, which belongs to the runner.
  EXPECT_EQ(medalCounterText->text, "0");
  EXPECT_EQ(AllPlays(), 0);
  EXPECT_EQ(AllPulses(), 0);

  // Gone for the runner too.
  Step();
  // The runner is put where the medal was and given three frames for a contact. A medal left
  // behind would raise its count.
  Racer("Player")->SetPosition({0, 1, 10});
  Step(3);
  EXPECT_EQ(player->MedalCounter, 0);
}

INSTANTIATE_TEST_SUITE_P(Rivals, MedalRivalTest, ::testing::Values("Rivals1", "Rivals2"),
                         testsupport::NameBy([](const char* c) { return std::string(c); }));

class MedalStrangerTest : public MedalTest, public ::testing::WithParamInterface<const char*> {};

// The names are near misses: wrong case, no digit, and a digit with no such rival. Each must leave
// the medal, the counts, the text, the sounds and the pulses untouched.
TEST_P(MedalStrangerTest, LeavesTheMedalInPlace) {
  engine::Ref<engine::SceneObject> medal = AddMedal({0, 1, 10});
  // Placed far from the medal, so the step that brings it into the scene causes no contact before
  // Touch.
  engine::SceneObject* stranger = AddRacerBody(GetParam(), {0, 0, -50});
  Step();
  Touch(*stranger, *medal);
  Step(3);
  ASSERT_TRUE(medal);
  EXPECT_EQ(player->MedalCounter + rival1->MedalCounter + rival2->MedalCounter, 0);
  EXPECT_EQ(medalCounterText->text, "0");
  EXPECT_EQ(AllPlays(), 0);
  EXPECT_EQ(AllPulses(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, MedalStrangerTest,
                         ::testing::Values("Stranger", "player", "Rivals", "Rivals3"),
                         testsupport::NameBy([](const char* c) { return std::string(c); }));

TEST_F(MedalTest, StartFindsItsPartnersAndSound) {
  engine::SceneObject* medal = AddMedal({0, 1, 10});
  // Kept in a non-const copy because operator[] is used on its maps. A missing field then reads as
  // an empty entry and fails its comparison.
  testsupport::FieldRecord fields = testsupport::FieldRecord::Of(*medal->GetComponent<Medal>());
  EXPECT_EQ(fields.Names(), (std::vector<std::string>{"player", "canvasManager", "audiosource", "audioClip",
                                                      "rivalsManager"}));
  EXPECT_EQ(fields.components["player"], player);
  EXPECT_EQ(fields.components["canvasManager"], canvas);
  EXPECT_EQ(fields.components["audiosource"], source);
  EXPECT_EQ(fields.texts["audioClip"], "Sound/Medal");
  EXPECT_EQ(fields.components["rivalsManager"], rivalsManager);
}

// ---- spin -------------------------------------------------------------------------------

// Angle in degrees of the turn from `from` to `to`.
float TurnBetween(engine::Quat from, engine::Quat to) {
  // A quaternion and its negative are the same rotation, so the sign is dropped and the result is
  // the shorter turn, from 0 to 180 degrees.
  float d = std::fabs(engine::Quat::Dot(from, to));
  // Rounding can push the dot product just above 1, where acos gives NaN, hence the limit. The dot
  // product is the cosine of half the angle: 0.7071 gives 45 degrees, doubled to 90.
  return 2.0f * std::acos(std::fmin(d, 1.0f)) * engine::kRadToDeg;
}

// A cycle lasts one second whatever the start yaw, so the speed depends on the distance. From yaw
// 0, 75 frames are one cycle plus 0.25 s, or 45 degrees. From yaw 30, 90 frames are one cycle plus
// half of the 150 degrees, or 75.
struct SpinCase {
  float startYaw;
  int frame;     // frames of 1/60 s after the scene-start frame
  float turned;  // degrees from the start rotation
};
// GoogleTest finds this by argument type and uses it to print the case in failure messages instead
// of raw bytes.
void PrintTo(const SpinCase& c, std::ostream* os) {
  *os << "from yaw " << c.startYaw << " after " << c.frame << " frames";
}

class MedalSpinTest : public MedalTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(MedalSpinTest, TurnsAboutTheVerticalTowardsYaw180AndRestarts) {
  const SpinCase c = GetParam();
  engine::SceneObject* medal = AddMedal({4, 1, 10}, c.startYaw);  // run never started
  const engine::Quat start = engine::Quat::Euler(0, c.startYaw, 0);
  Step(c.frame);
  // One frame turns the medal by 2.5 or 3 degrees, so the 0.05 tolerance catches a spin that is
  // off by a single frame.
  EXPECT_NEAR(TurnBetween(start, medal->Rotation()), c.turned, 0.05f);
  // TurnBetween gives the size of a turn but not its axis. An up vector that still points up shows
  // that the medal did not tilt.
  engine::Vec3 up = medal->Rotation() * engine::Vec3{0, 1, 0};
  EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "turns about the vertical only";
  engine::Vec3 p = medal->Position();
  EXPECT_NEAR(p.x, 4.0f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f, 1e-5f);
  EXPECT_NEAR(p.z, 10.0f, 1e-5f);
}

// From rest: 180 degrees a second, linear; each cycle starts again from the first start.
// From yaw 30 the shortest way to 180 is 150 degrees.
INSTANTIATE_TEST_SUITE_P(Times, MedalSpinTest,
                         ::testing::Values(SpinCase{0, 15, 45}, SpinCase{0, 30, 90}, SpinCase{0, 45, 135},
                                           SpinCase{0, 75, 45}, SpinCase{0, 150, 90},
                                           SpinCase{0, 600 + 45, 135}, SpinCase{30, 30, 75},
                                           SpinCase{30, 90, 75}),
                         testsupport::NameBy([](const SpinCase& c) {
                           return "From" + Num(c.startYaw) + "After" + Num(c.frame) + "Frames";
                         }));

}  // namespace
