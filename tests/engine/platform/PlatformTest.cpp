// The window layer's arithmetic: window and touch coordinates to screen pixels, the capped
// frame clock, the arrow keys' steering finger and the rumble patterns.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/KeySteer.h"
#include "engine/platform/RumbleHaptics.h"
#include "engine/platform/ScreenMapping.h"

using namespace engine;

namespace {

// Window size and pixel size are separate because they differ on high density displays, where one
// window unit covers several pixels.
struct MappingCase {
  const char* name;
  int windowW, windowH, pixelW, pixelH;
  Vec2 window;    // SDL window units, top left, y down
  Vec2 expected;  // screen pixels, bottom left, y up
};

class ScreenMappingTest : public testing::TestWithParam<MappingCase> {};

TEST_P(ScreenMappingTest, WindowPointsBecomeBottomLeftPixels) {
  const MappingCase& c = GetParam();
  ScreenMapping m(c.windowW, c.windowH, c.pixelW, c.pixelH);
  Vec2 s = m.FromWindow(c.window.x, c.window.y);
  EXPECT_FLOAT_EQ(s.x, c.expected.x);
  EXPECT_FLOAT_EQ(s.y, c.expected.y);
  // A touch at the same place, in SDL's 0..1 units, lands on the same pixel.
  Vec2 t = m.FromNormalized(c.window.x / static_cast<float>(c.windowW),
                            c.window.y / static_cast<float>(c.windowH));
  // Dividing by the window size and multiplying back rounds in floating point, so this path gets
  // an absolute tolerance instead of near equality.
  EXPECT_NEAR(t.x, c.expected.x, 1e-3);
  EXPECT_NEAR(t.y, c.expected.y, 1e-3);
}

// Each axis scales on its own, and y is flipped after scaling. In the uneven case x is 200 * 600 /
// 400 = 300, and y is 200 * 1000 / 800 = 250 from the top, so 1000 - 250 = 750 from the bottom.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenMappingTest,
    testing::Values(MappingCase{"TopLeftCorner", 540, 960, 540, 960, {0, 0}, {0, 960}},
                    MappingCase{"BottomLeftCorner", 540, 960, 540, 960, {0, 960}, {0, 0}},
                    MappingCase{"Middle", 540, 960, 540, 960, {270, 480}, {270, 480}},
                    MappingCase{"NearTop", 540, 960, 540, 960, {100, 10}, {100, 950}},
                    MappingCase{"HighDpiDoublesPixels", 540, 960, 1080, 1920, {100, 10}, {200, 1900}},
                    MappingCase{"Landscape", 960, 540, 960, 540, {960, 540}, {960, 0}},
                    MappingCase{"UnevenScale", 400, 800, 600, 1000, {200, 200}, {300, 750}}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero and negative sizes are both covered. The top of the window then maps to y = 1, the full
// height of a one-pixel screen, instead of a result spoiled by a division by zero.
TEST(ScreenMappingEdgeTest, EmptySizesReadAsOnePixel) {
  ScreenMapping m(0, -5, 0, 0);
  EXPECT_EQ(m.PixelWidth(), 1);
  EXPECT_EQ(m.PixelHeight(), 1);
  Vec2 s = m.FromWindow(0, 0);
  EXPECT_FLOAT_EQ(s.y, 1.0f);
}

TEST(FrameClockTest, RealTimeIsCappedAndNeverNegative) {
  FrameClock clock;
  clock.Reset(10.0);
  EXPECT_FLOAT_EQ(clock.Tick(10.016), 0.016f);
  EXPECT_FLOAT_EQ(clock.Tick(13.0), FrameClock::kMaxFrameTime);  // a three-second stall
  EXPECT_FLOAT_EQ(clock.Tick(12.5), 0.0f);                       // a clock that went back
  // The step of 0.02 shows that the backward tick still moved the reference to 12.5. Measured from
  // 13.0, this tick would be negative too and read as zero.
  EXPECT_FLOAT_EQ(clock.Tick(12.52), 0.02f);
  // After a pause the clock restarts from the resume time.
  clock.Reset(100.0);
  // Without the reset the gap since 12.52 would be over 87 seconds and this tick would return the
  // cap.
  EXPECT_FLOAT_EQ(clock.Tick(100.01), 0.01f);
}

// With no earlier time to measure from, the first tick can only set the reference; it must not
// count 5 seconds as a frame.
TEST(FrameClockTest, TheFirstTickWithoutResetIsZero) {
  FrameClock clock;
  EXPECT_FLOAT_EQ(clock.Tick(5.0), 0.0f);
}

// The engine is given the input system, and the tests keep a plain pointer to it. The screen width
// of 500 goes into the expected distances below.
class KeySteerTest : public testing::Test {
 protected:
  void SetUp() override {
    input_ = engine_.AddSystem(std::make_unique<Input>());
    input_->SetScreenSize(500, 1000);
  }
  // Looks the finger up afresh on each call, because it comes and goes between frames; null means
  // no steering finger exists.
  const Finger* Steering() const { return input_->FindFinger(KeySteer::kFingerId); }
  Engine engine_;
  Input* input_ = nullptr;
  KeySteer keys_;
};

// Update passes on the keys and Frame makes the change visible on the finger, so each step runs
// both before it checks anything.
TEST_F(KeySteerTest, HoldingAnArrowDragsItsFingerThatWay) {
  keys_.Update(*input_, false, true, 0.1f);
  engine_.Frame(0.1f);
  ASSERT_NE(Steering(), nullptr);
  EXPECT_TRUE(Steering()->down);
  float start = Steering()->screenPosition.x;
  // The finger goes down at the middle of the 500-pixel width. The first update only presses, and
  // dragging starts with the next one.
  EXPECT_FLOAT_EQ(start, 250.0f);

  keys_.Update(*input_, false, true, 0.1f);
  engine_.Frame(0.1f);
  // The speed is in screen widths per second, so 0.1 seconds moves the finger 50 pixels for each
  // unit of speed.
  EXPECT_FLOAT_EQ(Steering()->screenPosition.x - start, KeySteer::kSpeed * 500 * 0.1f);
  keys_.Update(*input_, true, false, 0.2f);
  engine_.Frame(0.2f);
  EXPECT_FLOAT_EQ(Steering()->ScreenDelta().x, -KeySteer::kSpeed * 500 * 0.2f);
  // Both keys cancel out: the finger stays down and still.
  keys_.Update(*input_, true, true, 0.1f);
  engine_.Frame(0.1f);
  EXPECT_FLOAT_EQ(Steering()->ScreenDelta().x, 0.0f);

  keys_.Update(*input_, false, false, 0.1f);
  engine_.Frame(0.1f);
  ASSERT_NE(Steering(), nullptr);
  // The lifted finger can still be found during the frame that reports it as up, and is gone after
  // the next one.
  EXPECT_TRUE(Steering()->up);
  EXPECT_FALSE(keys_.Active());
  engine_.Frame(0.1f);
  EXPECT_EQ(Steering(), nullptr);
}

// The second release must do nothing, as no finger is held by then. Two frames are run because a
// lifted finger outlives the first.
TEST_F(KeySteerTest, ReleaseLiftsAHeldFingerOnlyOnce) {
  keys_.Update(*input_, true, false, 0.1f);
  keys_.Release(*input_);
  keys_.Release(*input_);
  engine_.Frame(0.1f);
  engine_.Frame(0.1f);
  EXPECT_EQ(Steering(), nullptr);
  EXPECT_FALSE(keys_.Active());
}

TEST(RumbleHapticsTest, ImpactsGrowFromSoftToHeavyAndEveryKindIsFelt) {
  RumblePattern soft = RumbleHaptics::PatternFor(HapticType::SoftImpact);
  RumblePattern medium = RumbleHaptics::PatternFor(HapticType::MediumImpact);
  RumblePattern heavy = RumbleHaptics::PatternFor(HapticType::HeavyImpact);
  EXPECT_LT(soft.low, medium.low);
  EXPECT_LT(medium.low, heavy.low);
  EXPECT_LT(soft.milliseconds, medium.milliseconds);
  EXPECT_LT(medium.milliseconds, heavy.milliseconds);
  for (HapticType t : {HapticType::SoftImpact, HapticType::MediumImpact, HapticType::HeavyImpact,
                       HapticType::Success, HapticType::Failure}) {
    RumblePattern p = RumbleHaptics::PatternFor(t);
    // Taking the larger of the two strengths lets a pattern leave one of them at zero, as long as
    // the other can be felt.
    EXPECT_GT(std::max(p.low, p.high), 0.0f) << HapticTypeName(t);
    EXPECT_LE(std::max(p.low, p.high), 1.0f) << HapticTypeName(t);
    EXPECT_GT(p.milliseconds, 0u) << HapticTypeName(t);
    EXPECT_LE(p.milliseconds, 400u) << HapticTypeName(t);
  }
  // Success and failure are told apart by feel: failure is the longer, heavier buzz.
  RumblePattern success = RumbleHaptics::PatternFor(HapticType::Success);
  RumblePattern failure = RumbleHaptics::PatternFor(HapticType::Failure);
  EXPECT_GT(failure.low, success.low);
  EXPECT_GT(failure.milliseconds, success.milliseconds);
}

}  // namespace
