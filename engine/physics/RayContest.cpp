/*
 * Prunes bids that a sure hit already beats, and tells Winner when ranges alone decide.
 */
#include "engine/physics/RayContest.h"

namespace engine {

void RayContest::Bound(const Bid& bid) {
  if (!bid.sure || (bounded_ && bid.hi >= bound_)) return;
  bounded_ = true;
  bound_ = bid.hi;
  // Those offered earlier may still tie with the bound and win.
  for (size_t i = count_; i-- > 0;) {
    // Counting down matters: Drop moves the last bid, already checked, into slot i.
    if (bids_[i].lo > bound_) Drop(i);
  }
}

size_t RayContest::Leader() const {
  size_t lead = 0;
  for (size_t i = 1; i < count_; ++i) {
    const Bid& b = bids_[i];
    const Bid& l = bids_[lead];
    if (b.lo < l.lo || (b.lo == l.lo && b.order < l.order)) lead = i;
  }
  return lead;
}

bool RayContest::Clear(size_t i) const {
  for (size_t j = 0; j < count_; ++j) {
    // Touching ranges block too: hi 0.92 against lo 0.92 may tie, which order decides.
    if (j != i && bids_[j].lo <= bids_[i].hi) return false;
  }
  return true;
}

}  // namespace engine
