// The shot on its own: the payout arithmetic and zone names, the one shot on the first frame
// whose counted time reaches the timer, the count only while active, and what a hit leaves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/game/objects/FinaleFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/VecExpect.h"

using testsupport::Num;

namespace {

using testsupport::ExpectNear;

// Checks the finale shot from its arithmetic up to its effects in a scene. Payout and ZoneValue
// are called directly with tables of edge cases, while the ThrowShootTest cases activate the
// shot's object and run frames until the counted time reaches three seconds. FramesToShot does
// that waiting, so saved values and medals must be set before it is called. What the shot leaves
// is then read from the mark, the events, the labels and the preferences.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The payout is income x medals x value, cut toward zero and held within 32 bits.
struct PayoutCase {
  float income;
  int32_t medals;
  int32_t value;
  int32_t payout;
};

class PayoutTest : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(PayoutTest, ProductTruncatedAndSaturated) {
  const PayoutCase& c = GetParam();
  EXPECT_EQ(ThrowShoot::Payout(c.income, c.medals, c.value), c.payout);
}

// In the first rows 1.1 x 3 x 10 gives 33, and 1.5 x 1 x -3 = -4.5 gives -4, where rounding down
// would give -5. Infinity times 0 medals is not a number, which is why that row pays 0 and does
// not saturate.
INSTANTIATE_TEST_SUITE_P(
    Formula, PayoutTest,
    ::testing::Values(PayoutCase{1.0f, 4, 5, 20}, PayoutCase{1.1f, 3, 10, 33}, PayoutCase{1.0f, 0, 50, 0},
                      PayoutCase{1.9f, 1, 1, 1},                 // truncated, not rounded
                      PayoutCase{1.0f, 2, -5, -10},              // a negative zone counts as written
                      PayoutCase{1.5f, 1, -3, -4},               // toward zero below 0 too
                      PayoutCase{0.25f, 65536, 65536, 1 << 30},  // the product does not wrap at 32 bits
                      PayoutCase{1.0f, kMax, 2, kMax},           // too large saturates
                      PayoutCase{1.0f, kMax, -2, kMin},          // too small saturates
                      PayoutCase{1e30f, 1, 1, kMax},
                      PayoutCase{std::numeric_limits<float>::infinity(), 0, 5, 0},  // not a number pays 0
                      PayoutCase{std::nanf(""), 3, 5, 0}),
    testsupport::NameBy([](const PayoutCase& c) {
      return "Income" + Num(c.income) + "Medals" + Num(c.medals) + "Zone" + Num(c.value);
    }));

struct ZoneCase {
  const char* name;
  bool valid;
  // Not read when the name is refused; the 0 in those rows is a filler.
  int32_t value;
};

class ZoneValueTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneValueTest, OptionalSignAndDigitsWithinThirtyTwoBits) {
  const ZoneCase& c = GetParam();
  // A number no row expects, so a name that is accepted without writing its value still fails.
  int32_t value = -12345;
  // The quotes in the message make the empty name and the names with blanks visible.
  EXPECT_EQ(ThrowShoot::ZoneValue(c.name, value), c.valid) << '"' << c.name << '"';
  if (c.valid) {
    EXPECT_EQ(value, c.value);
  }
}

// The two 32-bit limits are accepted and the next number beyond each is refused, not wrapped or
// clamped. Blanks, a second sign, a decimal point or trailing letters refuse the whole name, even
// where it begins with digits.
INSTANTIATE_TEST_SUITE_P(
    Names, ZoneValueTest,
    ::testing::Values(ZoneCase{"10", true, 10}, ZoneCase{"+7", true, 7}, ZoneCase{"-3", true, -3},
                      ZoneCase{"007", true, 7}, ZoneCase{"0", true, 0}, ZoneCase{"2147483647", true, kMax},
                      ZoneCase{"-2147483648", true, kMin}, ZoneCase{"2147483648", false, 0},
                      ZoneCase{"-2147483649", false, 0}, ZoneCase{"99999999999999999999999", false, 0},
                      ZoneCase{"", false, 0}, ZoneCase{"-", false, 0}, ZoneCase{"+-1", false, 0},
                      ZoneCase{"1.5", false, 0}, ZoneCase{" 5", false, 0}, ZoneCase{"5 ", false, 0},
                      ZoneCase{"5a", false, 0}, ZoneCase{"0x10", false, 0}, ZoneCase{"Board", false, 0}),
    testsupport::NameBy([](const ZoneCase& c) {
      return "Zone" + std::string(c.name) + (c.valid ? "" : "Refused");
    }));

class ThrowShootTest : public FinaleFixture {
 protected:
  // Shows the shot's object as the aiming phase does and returns the number of frames run
  // until the shot fell, with the time counted by then.
  int FramesToShot(float& counted) {
    shootRay->SetActive(true);
    int frames = 0;
    float previous = 0;
    // 400 frames is over six seconds at 60 a second, twice the timer, so a shot that never falls
    // ends the loop instead of hanging the test.
    while (throwShoot->IsShootPending() && frames < 400) {
      // Taken before the step, so after the loop it holds the count from one frame before the
      // shot. That value must lie below 3 and the final one at or above it, which pins the shot to
      // the first possible frame.
      previous = throwShoot->TimeCounter();
      Step();
      ++frames;
    }
    counted = throwShoot->TimeCounter();
    EXPECT_LT(previous, 3.0f) << "the frame before the shot had not reached the timer";
    return frames;
  }
};

TEST_F(ThrowShootTest, ShootsOnceOnTheFirstFrameThatReachesTheTimer) {
  float counted = 0;
  const int frames = FramesToShot(counted);
  EXPECT_GE(counted, 3.0f);
  // The overshoot can be no more than one frame; the extra half frame absorbs rounding.
  EXPECT_LT(counted, 3.0f + 1.5f / 60.0f);
  // Three seconds at 60 a second is 180 frames. Summing 1/60 can fall just short of 3, so a little
  // slack is allowed.
  EXPECT_GE(frames, 180);
  EXPECT_LE(frames, 182);
  EXPECT_EQ(DesignEvents().size(), 3u);
  Step(10 * 60);
  // One shot sends three events, so a second shot in the ten seconds since would have raised the
  // number.
  EXPECT_EQ(DesignEvents().size(), 3u) << "one shot per scene";
  EXPECT_EQ(Plays("Sound/LevelEnd", 1.0f), 1);
}

TEST_F(ThrowShootTest, CountsOnlyWhileItsObjectIsActive) {
  // Longer than the three-second timer, so counting while hidden would already have fired the
  // shot.
  Step(5 * 60);
  EXPECT_EQ(throwShoot->TimeCounter(), 0.0f);
  shootRay->SetActive(true);
  Step(60);
  const float afterOneSecond = throwShoot->TimeCounter();
  EXPECT_NEAR(afterOneSecond, 1.0f, 1.5f / 60.0f);
  shootRay->SetActive(false);
  Step(10 * 60);
  // Exact equality: hiding the object freezes the count and neither resets it nor lets it run on.
  // About one second of three is counted, so the shot is still pending.
  EXPECT_EQ(throwShoot->TimeCounter(), afterOneSecond);
  EXPECT_TRUE(throwShoot->IsShootPending());
}

TEST_F(ThrowShootTest, HitLeavesTheMarkTheEventsAndTheLabels) {
  // A multiplier of 1 with 2 medals and the zone named 10 gives the 1 x 2 x 10 = 20 checked below.
  ProgressStore::WriteFloat(*prefs_, ProgressStore::kIncomeMultiplier, 1.0f);
  player->MedalCounter = 2;
  float counted = 0;
  FramesToShot(counted);

  EXPECT_EQ(ThrowShoot::TotalMoney, 20);
  // The shot lands straight ahead at the scope's height, 0.1 short of the board's z, and the mark
  // is set a further 0.12 towards the shooter.
  const engine::Vec3 hit{0, kScope.y, kBoardZ - 0.1f};
  ExpectNear(throwShoot->hitPoint, hit, 1e-3f);
  const engine::SceneObject* mark = E().Find("BulletImpact(Clone)");
  ASSERT_NE(mark, nullptr);
  ExpectNear(mark->Position(), hit + engine::Vec3{0, 0, -0.12f}, 1e-3f);  // just in front of the board
  EXPECT_EQ(mark->Rotation(), engine::Quat::Identity());
  EXPECT_EQ(mark->Parent(), nullptr);
  const auto events = DesignEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]->id, "LevelComplete:00001:MedalCount") << "level 0 reports as 1";
  EXPECT_TRUE(xText->GetObject().ActiveSelf());
  EXPECT_TRUE(targetText->GetObject().ActiveSelf());
  EXPECT_EQ(targetText->text, "10");
  EXPECT_TRUE(ScopeBG->ActiveSelf());
  EXPECT_TRUE(throwShoot->IsInvoking("InvokeSceneLoad"));
}

TEST_F(ThrowShootTest, DisplayedTotalSaturates) {
  ProgressStore::WriteFloat(*prefs_, ProgressStore::kIncomeMultiplier, 1.0f);
  // Only 5 below the limit, so the payout of 20 would overflow a plain 32-bit sum.
  ProgressStore::WriteInt(*prefs_, ProgressStore::kTotalMoney, kMax - 5);
  player->MedalCounter = 2;
  float counted = 0;
  FramesToShot(counted);
  Step(4 * 60);
  EXPECT_EQ(totalMoneyText->text, std::to_string(kMax));
  // The stored total still holds the old value here; the capped sum is only on display.
  EXPECT_EQ(ProgressStore::ReadInt(*prefs_, ProgressStore::kTotalMoney), kMax - 5);
}

TEST_F(ThrowShootTest, DescribesFieldsInOrderAndTheStaticApart) {
  Step();
  const testsupport::FieldRecord r = testsupport::FieldRecord::Of(*throwShoot);
  EXPECT_EQ(r.Names(),
            (std::vector<std::string>{"player", "canvasManager", "camera", "BulletImpact", "hitPoint",
                                      "timer", "timeCounter", "isShoot", "audiosource", "audioClip"}));
  ThrowShoot::TotalMoney = 42;
  testsupport::FieldRecord statics;
  // The static belongs to no single instance, so it is described by its own call and its name
  // carries the class as a prefix.
  ThrowShoot::DescribeStatics(statics);
  EXPECT_EQ(statics.Names(), std::vector<std::string>{"ThrowShoot.TotalMoney"});
}

}  // namespace
