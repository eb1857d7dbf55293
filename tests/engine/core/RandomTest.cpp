// The shared generator's seed: the one given, or a fresh one from the system's entropy.

#include <gtest/gtest.h>

#include <set>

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

}  // namespace
