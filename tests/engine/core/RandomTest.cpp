// The shared generator's seed: the one given, or a fresh one from the system's entropy; and
// integer draws that stay the same however the remainder is worked out.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace {

using engine::Random;

TEST(RandomSeed, IsTheOneGivenAndReplaysTheSameDraws) {
  for (uint32_t seed : {0u, 7u, 0xFFFFFFFFu}) {
    Random::InitState(seed);
    EXPECT_EQ(Random::Seed(), seed);
    int first = Random::Range(0, 1 << 30);
    float second = Random::Value();
    Random::InitState(Random::Seed());
    EXPECT_EQ(Random::Range(0, 1 << 30), first);
    EXPECT_EQ(Random::Value(), second);
  }
}

TEST(RandomSeed, EntropySeedsDiffer) {
  std::set<uint32_t> seeds;
  for (int i = 0; i < 8; ++i) seeds.insert(Random::EntropySeed());
  // Eight equal 32-bit draws from the entropy source would mean it is no source at all.
  EXPECT_GT(seeds.size(), 1u);
}

// A draw in [0, n) is the first raw draw below the largest multiple of n, taken modulo n, for
// small bounds, the table's edge and large ones alike: saved seeds replay the same runs.
TEST(SeededDraws, AreTheRejectedAndReducedRawDraws) {
  std::vector<int32_t> bounds;
  for (int32_t n = 1; n <= 300; ++n) bounds.push_back(n);
  for (int32_t n : {1000, 65535, 65536, 1 << 20, 999999937, INT32_MAX - 1, INT32_MAX}) bounds.push_back(n);
  for (int32_t n : bounds) {
    const auto seed = static_cast<int32_t>(static_cast<uint32_t>(n) * 31u + 7u);
    engine::SeededRandom drawn(seed), raw(seed);
    for (int i = 0; i < 200; ++i) {
      const uint32_t bound = static_cast<uint32_t>(n);
      const uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);
      uint32_t v;
      do {
        v = raw.NextU32();
      } while (v >= limit);
      ASSERT_EQ(drawn.Next(n), static_cast<int32_t>(v % bound)) << "bound " << n << ", draw " << i;
    }
  }
}

// A run of shared draws is exactly the Range calls it stands for, one after the other, and leaves
// the shared generator where they would: bounds small and large, those that reject often
// (just over 2^31 / 1.5 and near 2^31), runs down to and past a bound of 0 (no draw), and the
// empty run.
TEST(SharedDrawRuns, AreTheRangeCallsTheyStandFor) {
  struct Case {
    int32_t top, count;
  };
  const Case cases[] = {{99, 99},    {1, 1},           {5, 8},           {300, 300},     {100, 0},
                        {65536, 40}, {1610612736, 64}, {1431655766, 64}, {INT32_MAX, 64}};
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      Random::InitState(seed);
      std::vector<int32_t> expected;
      for (int32_t i = 0; i < c.count; ++i) expected.push_back(Random::Range(0, c.top - i));
      const int32_t after = Random::Range(0, INT32_MAX);
      Random::InitState(seed);
      std::vector<int32_t> run(static_cast<size_t>(c.count));
      Random::RangesDown(c.top, c.count, run.data());
      ASSERT_EQ(run, expected) << "top " << c.top << ", seed " << seed;
      ASSERT_EQ(Random::Range(0, INT32_MAX), after) << "top " << c.top << ", seed " << seed;
    }
  }
}

}  // namespace
