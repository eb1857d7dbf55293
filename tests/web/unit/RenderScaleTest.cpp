// Dynamic resolution: down when a window of frames comes late, up again in steps while frames
// come in time, all the way back; never below its floor; and the drawing buffer's size for a canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/web/RenderScale.h"
#include "engine/platform/web/WebCanvas.h"

namespace {

using engine::RenderScale;

// Feeds whole windows of frames `ms` apart; true when any changed the scale.
bool Feed(RenderScale& scale, double ms, int windows = 1) {
  bool changed = false;
  for (int i = 0; i < windows * RenderScale::kWindow; ++i) changed = scale.AddInterval(ms) || changed;
  return changed;
}

TEST(RenderScale, FramesInTimeKeepTheFullPicture) {
  RenderScale scale;
  EXPECT_FALSE(Feed(scale, RenderScale::kTargetMs, 20));
  EXPECT_EQ(scale.Scale(), 1.0);
}

TEST(RenderScale, LateFramesLowerThePixelsToWhatFitsTheTarget) {
  RenderScale scale;
  EXPECT_TRUE(Feed(scale, 2 * RenderScale::kTargetMs));
  // Twice the time: half the pixels and a little less, so the side by about 1/sqrt(2).
  EXPECT_NEAR(scale.Scale(), std::sqrt(0.9 / 2), 1e-9);
}

TEST(RenderScale, AFewSlowFramesInAWindowChangeNothing) {
  RenderScale scale;
  for (int i = 0; i < RenderScale::kWindow; ++i)
    scale.AddInterval(i < RenderScale::kWindow / 3 ? 200.0 : 16.7);
  EXPECT_EQ(scale.Scale(), 1.0);
}

TEST(RenderScale, NeverBelowItsFloor) {
  RenderScale scale;
  Feed(scale, 500, 10);
  EXPECT_EQ(scale.Scale(), RenderScale::kMinScale);
}

TEST(RenderScale, IntervalsThatAreNoMeasureAreIgnored) {
  RenderScale scale;
  for (double bad :
       {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    for (int i = 0; i < RenderScale::kWindow; ++i) EXPECT_FALSE(scale.AddInterval(bad));
  }
  EXPECT_EQ(scale.Scale(), 1.0);
}

TEST(RenderScale, ClimbsBackInStepsWhileFramesComeInTime) {
  RenderScale scale;
  Feed(scale, 2 * RenderScale::kTargetMs);
  double low = scale.Scale();
  // Not before kCalmWindows windows in time.
  Feed(scale, RenderScale::kTargetMs, RenderScale::kCalmWindows - 1);
  EXPECT_EQ(scale.Scale(), low);
  Feed(scale, RenderScale::kTargetMs, 1);
  EXPECT_NEAR(scale.Scale(), low * RenderScale::kStepUp, 1e-9);
  // Just under the scale that came late (1.0) until it has been in time for a while...
  Feed(scale, RenderScale::kTargetMs, RenderScale::kRetryWindows - RenderScale::kCalmWindows - 1);
  EXPECT_NEAR(scale.Scale(), 0.95, 1e-9);
  // ...then that one again.
  Feed(scale, RenderScale::kTargetMs, RenderScale::kCalmWindows);
  EXPECT_EQ(scale.Scale(), 1.0);
}

TEST(RenderScale, RecoversTheFullPictureFromItsFloor) {
  RenderScale scale;
  Feed(scale, 500, 10);
  ASSERT_EQ(scale.Scale(), RenderScale::kMinScale);
  // A minute of frames in time (two windows a second at 60 frames a second) is more than enough.
  int windows = 0;
  while (scale.Scale() < 1.0 && windows < 120) {
    Feed(scale, RenderScale::kTargetMs);
    ++windows;
  }
  EXPECT_EQ(scale.Scale(), 1.0);
  EXPECT_LE(windows, 60) << "windows in time before the full picture is back";
}

TEST(RenderScale, AFasterDisplayIsInTimeAndAMissedFrameInTwoIsLate) {
  RenderScale fast;
  EXPECT_FALSE(Feed(fast, 1000.0 / 120.0, 20));
  RenderScale missing;
  EXPECT_TRUE(Feed(missing, 2 * RenderScale::kTargetMs));
  EXPECT_LT(missing.Scale(), 1.0);
}

TEST(RenderScale, StartsWhereAskedWithinItsRange) {
  EXPECT_EQ(RenderScale(0.5).Scale(), 0.5);
  EXPECT_EQ(RenderScale(0.01).Scale(), RenderScale::kMinScale);
  EXPECT_EQ(RenderScale(3).Scale(), 1.0);
  EXPECT_EQ(RenderScale(std::numeric_limits<double>::quiet_NaN()).Scale(), 1.0);
}

struct BufferCase {
  double cssWidth, cssHeight, ratio, maxPixels, scale;
  int width, height;
};
class DrawingBuffer : public ::testing::TestWithParam<BufferCase> {};

TEST_P(DrawingBuffer, FollowsTheCanvasWithinTheBudget) {
  const BufferCase& c = GetParam();
  int width = 0, height = 0;
  engine::DrawingBufferSize(c.cssWidth, c.cssHeight, c.ratio, c.maxPixels, c.scale, width, height);
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, DrawingBuffer,
    ::testing::Values(
        // A phone at device scale 3 is fitted to the budget, keeping its shape.
        BufferCase{390, 844, 3, 1080.0 * 1920.0, 1, 978, 2118},
        BufferCase{390, 844, 2, 1080.0 * 1920.0, 1, 780, 1688},   // under the budget: as is
        BufferCase{390, 844, 2, 1080.0 * 1920.0, 0.5, 390, 844},  // the render scale halves each side
        BufferCase{390, 844, 2, 0, 1, 780, 1688},                 // no budget
        BufferCase{390, 844, std::numeric_limits<double>::quiet_NaN(), 1e9, 1, 390, 844},  // no ratio: 1
        BufferCase{0, 0, 3, 1e9, 1, 1, 1}, BufferCase{-5, 10, 1, 1e9, 1, 1, 10}));

}  // namespace
