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

  // Resolves a slot and generation to the live object, or nullptr.
  static Object* Lookup(uint32_t slot, uint32_t generation);

 private:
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
