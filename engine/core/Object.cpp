#include "engine/core/Object.h"

#include <cstddef>

namespace engine {

// Slot 0 is never handed out, so a default handle always reads null.
struct SlotTable {
  // Room for a level's objects and components from the start: growing by doubling copied the
  // table a dozen times while the first track was laid out. Untouched room costs no memory.
  static constexpr std::size_t kFirstRoom = 16384;

  SlotTable() {
    entries.reserve(kFirstRoom);
    entries.push_back(Object::SlotEntry{});
    freeSlots.reserve(kFirstRoom);
  }

  std::vector<Object::SlotEntry> entries;
  std::vector<uint32_t> freeSlots;

  // Points the inline lookup at the entries again (after they grew).
  void Publish() {
    Object::slots_ = entries.data();
    Object::slotCount_ = static_cast<uint32_t>(entries.size());
  }
};

namespace {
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
    t.Publish();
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

}  // namespace engine
