#include "engine/core/Object.h"

namespace engine {

namespace {
struct SlotEntry {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Slot 0 is never handed out, so a default handle always reads null.
struct SlotTable {
  std::vector<SlotEntry> entries{SlotEntry{}};
  std::vector<uint32_t> freeSlots;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}
}  // namespace

Object::Object() {
  SlotTable& t = Table();
  if (!t.freeSlots.empty()) {
    slot_ = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.entries.size());
    t.entries.push_back({});
    // Room for every slot to be free, so a destructor never allocates.
    if (t.freeSlots.capacity() < t.entries.capacity()) t.freeSlots.reserve(t.entries.capacity());
  }
  t.entries[slot_].object = this;
  generation_ = t.entries[slot_].generation;
}

Object::~Object() {
  SlotTable& t = Table();
  t.entries[slot_].object = nullptr;
  ++t.entries[slot_].generation;
  t.freeSlots.push_back(slot_);
}

Object* Object::Lookup(uint32_t slot, uint32_t generation) {
  const SlotTable& t = Table();
  if (slot == 0 || slot >= t.entries.size()) return nullptr;
  const SlotEntry& e = t.entries[slot];
  return e.generation == generation ? e.object : nullptr;
}

}  // namespace engine
