// Debug lines: each lasts its own duration, whatever order they were drawn in, and those left
// keep the order they were drawn in.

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

// Frames of drawing and dropping, checked against a plain list: runs of rays of one length of
// time (dropped from the front), lines of mixed lengths among them, and quiet stretches.
TEST(DebugLines, TheLinesLeftAreThePlainListsInOrder) {
  struct Phase {
    const char* name;
    int frames;
    int perFrame;
    std::vector<float> durations;  // taken in turn
  };
  const std::vector<Phase> phases = {
      {"rays of one length", 120, 8, {1.0f}},
      {"mixed lengths", 60, 3, {0.5f, 2.0f, 0.0f, 1.0f}},
      {"quiet", 150, 0, {}},
      {"rays again", 90, 12, {1.0f}},
      {"one short among long", 40, 5, {1.0f, 1.0f, 0.25f, 1.0f, 1.0f}},
  };
  DebugDraw draw;
  std::vector<engine::DebugLine> plain;
  const engine::Color c{1, 1, 1, 1};
  double now = 0;
  int drawn = 0;
  for (const Phase& phase : phases) {
    size_t turn = 0;
    for (int f = 0; f < phase.frames; ++f) {
      now += 1.0 / 60.0;
      draw.Expire(now);
      std::erase_if(plain, [&](const engine::DebugLine& l) { return l.expiresAt <= now; });
      for (int i = 0; i < phase.perFrame; ++i) {
        const float d = phase.durations[turn++ % phase.durations.size()];
        const engine::Vec3 tag{static_cast<float>(drawn++), 0, 0};
        draw.DrawLine(tag, {}, c, d, now);
        plain.push_back({tag, {}, c, now + d});
      }
      const auto lines = draw.Lines();
      ASSERT_EQ(lines.size(), plain.size()) << phase.name << " frame " << f;
      for (size_t k = 0; k < plain.size(); ++k) {
        ASSERT_EQ(lines[k].from.x, plain[k].from.x) << phase.name << " frame " << f << " line " << k;
      }
    }
  }
}

}  // namespace
