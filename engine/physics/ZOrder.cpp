#include "engine/physics/ZOrder.h"

#include <algorithm>
#include <utility>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void ZOrder::Insert(ColliderEntry& e, float key) { pending_.push_back({key, e.id, &e}); }

void ZOrder::Reserve(size_t count) {
  if (slots_.capacity() < count) slots_.reserve(count);
  if (pending_.capacity() < count) pending_.reserve(count);
}

// Merged from the back into the filed slots, so filing never allocates within the room kept.
void ZOrder::Settle() {
  // Erased slots are dropped once they make up a quarter of the order, or would take the room
  // kept for the entries.
  if ((erased_ > 16 && erased_ * 4 > slots_.size()) ||
      (erased_ > 0 && slots_.size() + pending_.size() > slots_.capacity())) {
    std::erase_if(slots_, [](const Slot& s) { return s.entry == nullptr; });
    erased_ = 0;
  }
  if (pending_.empty()) return;
  std::sort(pending_.begin(), pending_.end(), Before);
  size_t filed = slots_.size(), left = pending_.size();
  slots_.resize(filed + left);
  for (size_t out = slots_.size(); left > 0;) {
    if (filed > 0 && Before(pending_[left - 1], slots_[filed - 1])) {
      slots_[--out] = slots_[--filed];
    } else {
      slots_[--out] = pending_[--left];
    }
  }
  pending_.clear();
}

size_t ZOrder::Find(const ColliderEntry& e, float key) {
  Settle();
  const Slot probe{key, e.id, nullptr};
  auto i =
      static_cast<size_t>(std::lower_bound(slots_.begin(), slots_.end(), probe, Before) - slots_.begin());
  // Past an erased slot it left under the same key (an entry erased and filed again).
  while (i < slots_.size() && slots_[i].entry != &e && slots_[i].key == key && slots_[i].id == e.id) ++i;
  return i;
}

// Erasing leaves the slot empty: removing it would move every slot after it.
void ZOrder::Erase(const ColliderEntry& e, float key) {
  const size_t i = Find(e, key);
  if (i < slots_.size() && slots_[i].entry == &e) {
    slots_[i].entry = nullptr;
    ++erased_;
  }
}

void ZOrder::Move(ColliderEntry& e, float oldKey, float newKey) {
  size_t i = Find(e, oldKey);
  if (i >= slots_.size() || slots_[i].entry != &e) return;
  const Slot moved{newKey, e.id, &e};
  // Shift the neighbours passed over by one place, then drop it into the gap.
  while (i > 0 && Before(moved, slots_[i - 1])) {
    slots_[i] = slots_[i - 1];
    --i;
  }
  while (i + 1 < slots_.size() && Before(slots_[i + 1], moved)) {
    slots_[i] = slots_[i + 1];
    ++i;
  }
  slots_[i] = moved;
}

}  // namespace engine
