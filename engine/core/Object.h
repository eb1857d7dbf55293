#pragma once
// Base of everything a handle can point at (scene objects and components), and the
// generational slot table that makes handles read null once their target is gone.

#include <cstdint>
#include <vector>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return generation_; }

  // Resolves a slot and generation to the live object, or nullptr. Inline: handles are read
  // everywhere, many times a frame.
  static Object* Lookup(uint32_t slot, uint32_t generation) {
    if (slot >= slotCount_) return nullptr;
    const SlotEntry& e = slots_[slot];
    return e.generation == generation ? e.object : nullptr;
  }

 private:
  struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // The slot table's entries as Object.cpp keeps them (slot 0 is never handed out). Plain
  // pointer and count, constant-initialized, so a lookup needs no guard or call.
  static inline SlotEntry* slots_ = nullptr;
  static inline uint32_t slotCount_ = 0;
  friend struct SlotTable;

  uint32_t slot_;
  uint32_t generation_;
};

// A handle to an Object of type T: index plus generation. Reads null after the target is
// destroyed, also once the slot has been reused by another object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      slot_ = target->Slot();
      generation_ = target->Generation();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return static_cast<T*>(Object::Lookup(slot_, generation_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { slot_ = generation_ = 0; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
