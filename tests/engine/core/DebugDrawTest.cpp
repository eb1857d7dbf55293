// Debug lines: each lasts its own duration, whatever order they were drawn in.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/DebugDraw.h"

using engine::DebugDraw;

namespace {

TEST(DebugLines, EachGoesWhenItsTimeHasPassed) {
  DebugDraw draw;
  const engine::Color c{1, 1, 1, 1};
  // Drawn at time 0, out of expiry order; a line of duration 0 lasts until the next frame.
  for (float d : {2.0f, 0.5f, 0.0f, 1.0f}) draw.DrawLine({}, {0, 0, 1}, c, d, 0.0);
  struct Step {
    double now;
    size_t left;
  };
  const std::vector<Step> steps = {{0.0, 3}, {0.25, 3}, {0.5, 2}, {0.75, 2}, {1.0, 1}, {1.9, 1}, {2.0, 0}};
  for (const Step& s : steps) {
    draw.Expire(s.now);
    EXPECT_EQ(draw.Lines().size(), s.left) << "at " << s.now;
  }
  // A shorter line drawn after longer ones still goes first.
  draw.DrawLine({}, {0, 0, 1}, c, 5.0f, 2.0);
  draw.DrawLine({}, {0, 0, 1}, c, 0.1f, 2.0);
  draw.Expire(2.2);
  EXPECT_EQ(draw.Lines().size(), 1u);
  draw.Expire(7.0);
  EXPECT_TRUE(draw.Lines().empty());
}

}  // namespace
