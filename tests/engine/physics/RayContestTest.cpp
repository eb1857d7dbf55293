// The contest picks the hit the library's own ray test would pick, from ranges, asking the
// library (a stand-in here) only where the ranges overlap or a candidate may miss.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/RayContest.h"

namespace {

struct Candidate {
  float lo, hi, ours;
  bool sure;
  std::optional<float> library;  // where the library's test puts the hit, if it hits
};

struct ContestCase {
  std::string name;
  std::vector<Candidate> candidates;
  int winner;              // index, -1 for none
  std::vector<int> asked;  // the candidates the library is asked about, in any order
};

std::ostream& operator<<(std::ostream& os, const ContestCase& c) { return os << c.name; }

class RayContestCases : public testing::TestWithParam<ContestCase> {};

TEST_P(RayContestCases, PicksTheLibrarysHitAskingOnlyWhereNeeded) {
  const ContestCase& c = GetParam();
  // Stand-ins for the entries: only their addresses are used.
  std::vector<char> tokens(c.candidates.size());
  auto indexOf = [&](const engine::ColliderEntry* e) {
    return static_cast<int>(reinterpret_cast<const char*>(e) - tokens.data());
  };
  std::vector<int> asked;
  auto resolve = [&](engine::RayContest::Bid& bid) {
    const int i = indexOf(bid.entry);
    asked.push_back(i);
    const auto& library = c.candidates[static_cast<size_t>(i)].library;
    if (!library) return false;
    bid.distance = *library;
    bid.normal = {0, 0, -1};
    return true;
  };
  engine::RayContest contest;
  for (size_t i = 0; i < c.candidates.size(); ++i) {
    const Candidate& k = c.candidates[i];
    engine::RayContest::Bid bid{};
    bid.entry = reinterpret_cast<const engine::ColliderEntry*>(tokens.data() + i);
    bid.lo = k.lo;
    bid.hi = k.hi;
    bid.distance = k.ours;
    bid.sure = k.sure;
    bid.resolved = false;
    contest.Offer(bid, resolve);
  }
  const auto winner = contest.Winner(resolve);
  ASSERT_EQ(winner.has_value(), c.winner >= 0);
  if (winner) {
    EXPECT_EQ(indexOf(winner->entry), c.winner);
    const Candidate& w = c.candidates[static_cast<size_t>(c.winner)];
    EXPECT_TRUE(winner->distance == w.ours || winner->distance == w.library);
  }
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, c.asked);
}

// A sure candidate: the library's distance is `at`, ours a little farther, the range around.
Candidate Sure(float at) { return {at - 0.002f, at + 0.001f, at + 0.0005f, true, at}; }
// A graze: the library may or may not hit it.
Candidate Graze(float lo, std::optional<float> library) { return {lo, 10, 0, false, library}; }

std::vector<Candidate> Overlapping(int n) {
  std::vector<Candidate> out;
  for (int i = 0; i < n; ++i)
    out.push_back({5 - 0.01f, 5 + 0.01f, 5, true, 5.0f - 0.001f * static_cast<float>(i % 3)});
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rays, RayContestCases,
    testing::Values(
        ContestCase{"Nothing", {}, -1, {}}, ContestCase{"OneSureHit", {Sure(3)}, 0, {}},
        ContestCase{"TheNearerOfTwoApart", {Sure(6), Sure(2)}, 1, {}},
        ContestCase{"OverlappingAsksTheOneInDoubt", {Sure(4), {3.995f, 4.006f, 4.0f, true, 4.004f}}, 0, {1}},
        ContestCase{
            "AnExactTieGoesToTheFirst", {{3.99f, 4.01f, 4, true, 4}, {3.99f, 4.01f, 4, true, 4}}, 0, {0, 1}},
        ContestCase{
            "ALaterRangeStartingAtTheBoundLoses", {Sure(4), {4.001f, 4.5f, 4.2f, true, 4.001f}}, 0, {}},
        ContestCase{"AGrazeThatMissesLeavesTheNext", {Graze(2, std::nullopt), Sure(4)}, 1, {0}},
        ContestCase{"AGrazeThatHitsFirstWins", {Graze(2, 2.5f), Sure(4)}, 0, {0}},
        ContestCase{"AGrazeBehindASureHitIsNeverAsked", {Sure(2), Graze(3, 3.5f)}, 0, {}},
        ContestCase{"AGrazeOfferedLastBehindIsNeverAsked", {Graze(3, 3.5f), Sure(2)}, 1, {}},
        ContestCase{"OnlyGrazesThatMiss", {Graze(1, std::nullopt), Graze(2, std::nullopt)}, -1, {0, 1}},
        ContestCase{
            "MoreOverlappingThanItHoldsAtOnce", Overlapping(11), 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
