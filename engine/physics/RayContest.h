#pragma once
// The nearest of a ray's hits as the collision library's own ray test would pick it, from
// bounds on where the library would put each hit. Candidates are offered in the library's order,
// each with a range [lo, hi] its library distance lies in; the library is asked for one
// candidate's own answer (resolve) only when the ranges cannot tell which comes first, or when a
// candidate may miss after all. Of two equally near hits the one offered first wins, as in the
// library's test. A hit bounded away from the others costs nothing more.
//
//   RayContest contest;
//   contest.Offer({.entry = e, .lo = 0.9f, .hi = 0.92f, .distance = 0.91f, .normal = n, .sure = true},
//                 resolve);
//   std::optional<RayContest::Bid> nearest = contest.Winner(resolve);
//
// `resolve(bid)` asks the library: it sets bid.distance and bid.normal to the library's answer
// and returns true for a hit, false for none.

#include <array>
#include <cstddef>
#include <optional>

#include "engine/core/Math.h"

namespace engine {

struct ColliderEntry;

class RayContest {
 public:
  struct Bid {
    const ColliderEntry* entry;
    float lo, hi;    // the library's distance lies within, if it hits
    float distance;  // ours, when sure
    Vec3 normal;     // with distance
    bool sure;       // the library surely hits, within [lo, hi]
    bool resolved;   // distance and normal are the library's own (lo == hi == distance)
    size_t order;    // set by Offer
  };

  template <class Resolve>
  void Offer(Bid bid, Resolve&& resolve);
  template <class Resolve>
  std::optional<Bid> Winner(Resolve&& resolve);

 private:
  static constexpr size_t kRoom = 8;
  template <class Resolve>
  static bool Settle(Bid& bid, Resolve&& resolve);
  template <class Resolve>
  void MakeRoom(Resolve&& resolve);
  void Drop(size_t i) { bids_[i] = bids_[--count_]; }
  // The bid whose range starts first (the earlier of two alike).
  size_t Leader() const;
  // Whether no other bid's range leaves room for it to come before bid `i`.
  bool Clear(size_t i) const;
  void Bound(const Bid& bid);

  std::array<Bid, kRoom> bids_;  // the first count_ (no setting up: a ray costs what it meets)
  size_t count_ = 0;
  size_t offered_ = 0;
  bool bounded_ = false;
  float bound_ = 0;  // the least hi of the sure bids: some hit lies at or before it
};

template <class Resolve>
bool RayContest::Settle(Bid& bid, Resolve&& resolve) {
  if (bid.resolved) return true;
  if (!resolve(bid)) return false;
  bid.lo = bid.hi = bid.distance;
  bid.sure = bid.resolved = true;
  return true;
}

template <class Resolve>
void RayContest::Offer(Bid bid, Resolve&& resolve) {
  bid.order = offered_++;
  if (count_ == kRoom) MakeRoom(resolve);
  // One offered later wins only by coming strictly first.
  if (bounded_ && bid.lo >= bound_) return;
  Bound(bid);
  bids_[count_++] = bid;
}

template <class Resolve>
void RayContest::MakeRoom(Resolve&& resolve) {
  // Every bid settled, the nearest (the earliest of equals) stands for them all.
  std::optional<Bid> best;
  for (size_t i = 0; i < count_; ++i) {
    Bid& b = bids_[i];
    if (!Settle(b, resolve)) continue;
    if (!best || b.distance < best->distance || (b.distance == best->distance && b.order < best->order)) {
      best = b;
    }
  }
  count_ = 0;
  bounded_ = false;
  if (!best) return;
  Bound(*best);
  bids_[count_++] = *best;
}

template <class Resolve>
std::optional<RayContest::Bid> RayContest::Winner(Resolve&& resolve) {
  while (count_ > 0) {
    const size_t lead = Leader();
    if (bids_[lead].resolved || (bids_[lead].sure && Clear(lead))) return bids_[lead];
    if (!Settle(bids_[lead], resolve)) Drop(lead);
  }
  return std::nullopt;
}

}  // namespace engine
