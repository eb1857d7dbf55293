// The window loop's frame pacing: waits that keep a steady rate, late frames that bank nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/FrameClock.h"

using engine::FramePacer;

namespace {

TEST(FramePacerTest, FastFramesWaitForTheirSlot) {
  FramePacer pacer(50.0);                         // a frame every 20 ms
  EXPECT_DOUBLE_EQ(pacer.WaitAfter(1.000), 0.0);  // the first frame sets the schedule
  EXPECT_NEAR(pacer.WaitAfter(1.005), 0.015, 1e-9);
  // The next frame began at 1.020; it took 3 ms.
  EXPECT_NEAR(pacer.WaitAfter(1.023), 0.017, 1e-9);
}

TEST(FramePacerTest, ASleepThatOvershootsIsMadeUpByTheNextWait) {
  FramePacer pacer(50.0);
  pacer.Reset(0.0);
  // Asked for 15 ms, the system slept 18: the frame started 3 ms late at 0.023 and took 2 ms.
  EXPECT_NEAR(pacer.WaitAfter(0.005), 0.015, 1e-9);
  EXPECT_NEAR(pacer.WaitAfter(0.025), 0.015, 1e-9);
}

TEST(FramePacerTest, SlightlyLateFramesCatchUpAndStallsBankNothing) {
  FramePacer pacer(50.0);
  pacer.Reset(0.0);
  // Due at 0.020, ended at 0.030: no wait, and the next is still due at 0.040.
  EXPECT_DOUBLE_EQ(pacer.WaitAfter(0.030), 0.0);
  EXPECT_NEAR(pacer.WaitAfter(0.035), 0.005, 1e-9);
  // A one-second stall: the frames after it do not rush to make up the lost time.
  EXPECT_DOUBLE_EQ(pacer.WaitAfter(1.200), 0.0);
  EXPECT_NEAR(pacer.WaitAfter(1.201), 0.019, 1e-9);
}

TEST(FramePacerTest, ResetStartsTheScheduleAgain) {
  FramePacer pacer(60.0);
  pacer.Reset(10.0);
  EXPECT_NEAR(pacer.WaitAfter(10.001), 1.0 / 60.0 - 0.001, 1e-9);
  pacer.Reset(50.0);  // back from a pause
  EXPECT_NEAR(pacer.WaitAfter(50.002), 1.0 / 60.0 - 0.002, 1e-9);
}

TEST(FramePacerTest, RatesThatAreNotPositiveMeanTheDefault) {
  for (double rate : {0.0, -30.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    FramePacer pacer(rate);
    EXPECT_DOUBLE_EQ(pacer.Rate(), FramePacer::kDefaultRate) << rate;
  }
  FramePacer pacer;
  pacer.SetRate(144.0);
  EXPECT_NEAR(pacer.Rate(), 144.0, 1e-9);
}

}  // namespace
