/*
 * Checks the list helpers: a shuffle that draws from the shared generator, a seeded shuffle, a
 * seeded pick and a reversal of dictionary values. The shared generator keeps its state between
 * calls, so the tests of exact or repeated unseeded results call InitState first; the seeded
 * helpers get their seed as an argument. Shuffles mostly run on lists of consecutive integers,
 * where a value tells its starting position, so lost, doubled or unmoved elements show up by plain
 * comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "game/track/ListExtensions.h"
#include "tests/support/CaseName.h"

using testsupport::Num;

namespace {

// With first left at 0, list[i] equals i, which lets a shuffled list be read as a permutation;
// Iota(3, 1) gives 1, 2, 3 instead. A negative n would turn into a huge size in the cast.
std::vector<int> Iota(int n, int first = 0) {
  std::vector<int> list(static_cast<size_t>(n));
  std::iota(list.begin(), list.end(), first);
  return list;
}

// Sorts a copy, so the caller's order survives. Fits only lists that started at 0: {2, 0, 1}
// passes, {0, 0, 2} does not.
bool IsPermutationOfIota(const std::vector<int>& list) {
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  return sorted == Iota(static_cast<int>(list.size()));
}

// Length of the cycle through position 0 of the permutation i -> list[i].
size_t CycleLengthFromZero(const std::vector<int>& list) {
  // {1, 2, 0} goes 0, 1, 2, 0 and gives 3, while {0, 2, 1} gives 1. The list must not be empty,
  // since position 0 is read before any check.
  size_t length = 0;
  int at = 0;
  // The length limit ends a walk that never returns to 0: {1, 1} stops at length 3, one more than
  // its size, which cannot pass for a full cycle.
  do {
    at = list[static_cast<size_t>(at)];
    ++length;
  } while (at != 0 && length <= list.size());
  return length;
}

// The unseeded shuffle is the plain loop of shared draws, swap by swap, and leaves the shared
// generator where that loop does, over many seeds, for lists shorter and longer than a run of
// draws.
TEST(UnseededShuffleDraws, AreThePlainLoopOfSharedDraws) {
  // A list of a given size takes size - 1 draws, so 129 and 130 need 128 and 129.
  for (int size : {2, 3, 100, 129, 130, 300}) {
    for (uint32_t seed = 1; seed <= 50; ++seed) {
      engine::Random::InitState(seed);
      std::vector<int> plain = Iota(size);
      // The upper bound of Range is exclusive, so an element is never its own partner. For two
      // elements the only draw is Range(0, 1), which gives 0 and forces the swap.
      for (int n = size - 1; n > 0; --n) {
        std::swap(plain[static_cast<size_t>(engine::Random::Range(0, n))], plain[static_cast<size_t>(n)]);
      }
      // One further draw records where the loop left the generator. The wide range makes an
      // accidental match after a different number of draws unlikely.
      const int after = engine::Random::Range(0, 1 << 30);
      engine::Random::InitState(seed);
      std::vector<int> shuffled = Iota(size);
      ListExtensions::Shuffle(shuffled);
      ASSERT_EQ(shuffled, plain) << "size " << size << ", seed " << seed;
      ASSERT_EQ(engine::Random::Range(0, 1 << 30), after) << "size " << size << ", seed " << seed;
    }
  }
}

class UnseededShuffle : public ::testing::TestWithParam<int> {};

// Every element moves and the result is one cycle through all positions; two elements always swap.
TEST_P(UnseededShuffle, IsAlwaysOneCycleWithNoFixedPoint) {
  const int n = GetParam();
  // Seeded once, outside the loop, so the 300 runs continue one stream and see different draws.
  engine::Random::InitState(1234);
  for (int run = 0; run < 300; ++run) {
    std::vector<int> list = Iota(n);
    ListExtensions::Shuffle(list);
    ASSERT_TRUE(IsPermutationOfIota(list));
    for (int i = 0; i < n; ++i)
      ASSERT_NE(list[static_cast<size_t>(i)], i) << "run " << run << " position " << i;
    // A permutation may move every element and still split into smaller cycles: {1, 0, 3, 2} has
    // no fixed point but gives length 2, not 4.
    ASSERT_EQ(CycleLengthFromZero(list), static_cast<size_t>(n));
  }
}

// Sizes start at 2 because a single element has nowhere to move.
INSTANTIATE_TEST_SUITE_P(Sizes, UnseededShuffle, ::testing::Values(2, 3, 4, 7, 100),
                         testsupport::NameBy([](int c) { return "Size" + Num(c); }));

// The value 1 starts at the front, so it can never stay there. With 3000 runs each of the other 99
// values leads about 30 times on average, and 99 distinct leaders between 2 and 100 leave no gap.
TEST(UnseededShuffleOf1To100, FirstElementIsNever1AndAny2To100CanLead) {
  engine::Random::InitState(99);
  std::set<int> leaders;
  for (int run = 0; run < 3000; ++run) {
    std::vector<int> list = Iota(100, 1);
    ListExtensions::Shuffle(list);
    ASSERT_NE(list.front(), 1);
    leaders.insert(list.front());
  }
  EXPECT_EQ(leaders.size(), 99u);
  EXPECT_EQ(*leaders.begin(), 2);
  EXPECT_EQ(*leaders.rbegin(), 100);
}

class TinyLists : public ::testing::TestWithParam<std::vector<int>> {};

// With fewer than two elements there is nothing to exchange, and the empty list must not be
// indexed.
TEST_P(TinyLists, BothShufflesLeaveThemUnchanged) {
  std::vector<int> unseeded = GetParam();
  std::vector<int> seeded = GetParam();
  ListExtensions::Shuffle(unseeded);
  ListExtensions::Shuffle(seeded, 42);
  EXPECT_EQ(unseeded, GetParam());
  EXPECT_EQ(seeded, GetParam());
}

INSTANTIATE_TEST_SUITE_P(ZeroOrOne, TinyLists, ::testing::Values(std::vector<int>{}, std::vector<int>{7}),
                         testsupport::NameBy([](const std::vector<int>& c) {
                           return "Size" + Num(static_cast<double>(c.size()));
                         }));

TEST(SeededShuffle, SameSeedSameOrderAndAlwaysAPermutation) {
  // Covers zero, a negative seed and both ends of the 32-bit range.
  for (int32_t seed : {0, 1, -1, 123456789, INT32_MIN, INT32_MAX}) {
    std::vector<int> a = Iota(50);
    std::vector<int> b = Iota(50);
    ListExtensions::Shuffle(a, seed);
    ListExtensions::Shuffle(b, seed);
    EXPECT_EQ(a, b) << "seed " << seed;
    EXPECT_TRUE(IsPermutationOfIota(a)) << "seed " << seed;
  }
}

// The shared generator is set differently before each call, so a shared draw slipping into the
// seeded shuffle could change one result against the other.
TEST(SeededShuffle, DoesNotDependOnTheSharedGenerator) {
  std::vector<int> a = Iota(20);
  std::vector<int> b = Iota(20);
  engine::Random::InitState(1);
  ListExtensions::Shuffle(a, 77);
  engine::Random::InitState(2);
  ListExtensions::Shuffle(b, 77);
  EXPECT_EQ(a, b);
}

// The uniform shuffle reaches every order about equally often and may keep elements in place,
// unlike the unseeded one.
TEST(SeededShuffle, GivesEveryOrderOfThreeAboutEquallyOften) {
  std::map<std::vector<int>, int> counts;
  const int runs = 6000;
  for (int seed = 0; seed < runs; ++seed) {
    std::vector<int> list = Iota(3);
    ListExtensions::Shuffle(list, seed);
    counts[list]++;
  }
  // Three elements have 3! = 6 orders, so 6000 runs give about 1000 for each; the limits below
  // allow 15 percent either way. The seeds are fixed, so the counts repeat from run to run.
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [order, count] : counts) {
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
  EXPECT_TRUE(counts.count(Iota(3)));
}

TEST(SeededShuffle, TwoElementsAreSwappedOrNotDependingOnTheSeed) {
  int swapped = 0;
  for (int seed = 0; seed < 200; ++seed) {
    std::vector<int> list{1, 2};
    ListExtensions::Shuffle(list, seed);
    // The comparison adds 1 for a swapped pair and 0 otherwise.
    swapped += list == std::vector<int>{2, 1};
  }
  EXPECT_GT(swapped, 0);
  EXPECT_LT(swapped, 200);
}

TEST(GetRandomItem, PicksThePositionTheSeededGeneratorDraws) {
  const std::vector<std::string> list{"a", "b", "c", "d", "e"};
  // The first draw of [0, 5) for each seed, worked out apart from the engine by a separate
  // implementation of the generator's steps: the seed's 32 bits through two rounds of
  // splitmix64 into the xoshiro128** state, one output, rejection above 4294967295 - 4294967295 % 5.
  const std::pair<int32_t, const char*> draws[] = {{-3, "e"}, {-2, "c"}, {-1, "e"}, {0, "a"},
                                                   {1, "b"},  {2, "d"},  {3, "a"},  {4, "a"},
                                                   {5, "e"},  {6, "a"},  {7, "e"},  {8, "c"}};
  for (const auto& [seed, item] : draws)
    EXPECT_EQ(ListExtensions::GetRandomItem(list, seed), item) << "seed " << seed;
  std::set<std::string> seen;
  // Spans negative and positive seeds; the set afterwards shows that no position is out of reach.
  for (int32_t seed = -50; seed < 50; ++seed) {
    const std::string& item = ListExtensions::GetRandomItem(list, seed);
    EXPECT_EQ(item, ListExtensions::GetRandomItem(list, seed));
    seen.insert(item);
  }
  EXPECT_EQ(seen.size(), list.size());
}

TEST(GetRandomItem, SingleAndEmptyLists) {
  EXPECT_EQ(ListExtensions::GetRandomItem(std::vector<int>{9}, 3), 9);
  // An empty list has no position to draw, so the call must throw instead of returning something.
  EXPECT_THROW(ListExtensions::GetRandomItem(std::vector<int>{}, 3), std::out_of_range);
}

// PrintTo makes a failing case print its name instead of its raw contents.
struct DictCase {
  const char* name;
  std::map<std::string, int> input;
  std::map<std::string, int> expected;
  friend void PrintTo(const DictCase& c, std::ostream* out) { *out << c.name; }
};

class DictReverseMap : public ::testing::TestWithParam<DictCase> {};

TEST_P(DictReverseMap, ReversesValuesOverKeysAndLeavesTheInputAlone) {
  const DictCase& c = GetParam();
  // The parameter is const, so a modifiable copy is passed, and a write to the input would show in
  // the second check.
  std::map<std::string, int> input = c.input;
  EXPECT_EQ(ListExtensions::DictReverse(input), c.expected);
  EXPECT_EQ(input, c.input);
}

INSTANTIATE_TEST_SUITE_P(Cases, DictReverseMap,
                         ::testing::Values(DictCase{"Empty", {}, {}},
                                           DictCase{"OneEntry", {{"a", 1}}, {{"a", 1}}},
                                           DictCase{"ThreeEntries",
                                                    {{"a", 1}, {"b", 2}, {"c", 3}},
                                                    {{"a", 3}, {"b", 2}, {"c", 1}}},
                                           DictCase{"FourEntries",
                                                    {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}},
                                                    {{"a", 4}, {"b", 3}, {"c", 2}, {"d", 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An insertion-ordered dictionary pairs keys and values in insertion order, not key order.
TEST(DictReverse, InsertionOrderedPairsFollowTheirOwnOrder) {
  using Pairs = std::vector<std::pair<std::string, int>>;
  // Insertion order b, a, c carries 1, 2, 3, so b takes 3 and c takes 1. Going by key order would
  // give a 3, b 1 and c 2.
  Pairs input{{"b", 1}, {"a", 2}, {"c", 3}};
  EXPECT_EQ(ListExtensions::DictReverse(input), (Pairs{{"b", 3}, {"a", 2}, {"c", 1}}));
}

}  // namespace
