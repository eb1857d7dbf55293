#pragma once
// Collider entries ordered by a z each was filed under (internal to engine/physics), so a step or
// a query visits only those within a z range instead of every entry in a long world.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

struct ColliderEntry;

class ZOrder {
 public:
  // The z an entry is filed under: a NaN goes past every finite range's end.
  static float Key(float z) { return std::isnan(z) ? std::numeric_limits<float>::infinity() : z; }

  void Insert(ColliderEntry& e, float key);
  void Erase(const ColliderEntry& e, float key);
  // Files `e` from `oldKey` under `newKey`; costs the entries passed over.
  void Move(ColliderEntry& e, float oldKey, float newKey);
  // Keeps room for `count` entries, so filing them never allocates.
  void Reserve(size_t count);
  void Clear() {
    slots_.clear();
    pending_.clear();
    erased_ = 0;
  }

  // Calls f(entry) for each entry filed within [lo, hi], by z. A NaN bound is open.
  template <class F>
  void ForRange(float lo, float hi, F f);

 private:
  struct Slot {
    float key;
    uint64_t id;
    ColliderEntry* entry;  // null once erased: the slot keeps its place until the next compaction
  };
  static bool Before(const Slot& a, const Slot& b) {
    return a.key < b.key || (a.key == b.key && a.id < b.id);
  }
  size_t Find(const ColliderEntry& e, float key);
  // Files the entries inserted since the last look-up (level loads add thousands at once).
  void Settle();

  std::vector<Slot> slots_;    // by key, then id
  std::vector<Slot> pending_;  // inserted, not filed yet
  size_t erased_ = 0;          // slots left empty by Erase
};

template <class F>
void ZOrder::ForRange(float lo, float hi, F f) {
  Settle();
  if (std::isnan(lo)) lo = -std::numeric_limits<float>::infinity();
  if (std::isnan(hi)) hi = std::numeric_limits<float>::infinity();
  if (!(lo <= hi)) return;
  auto it = slots_.begin(), end = slots_.end();
  // Binary search for the first slot at or after lo.
  size_t count = slots_.size();
  while (count > 0) {
    const size_t half = count / 2;
    if ((it + half)->key < lo) {
      it += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  for (; it != end && it->key <= hi; ++it) {
    if (it->entry) f(*it->entry);
  }
}

}  // namespace engine
