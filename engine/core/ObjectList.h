#pragma once
// The engine's objects in creation order. Freeing one leaves a gap that iteration skips, and the
// gaps close up only once they are a good part of the list: freeing costs what was freed, not
// what stays on the track, and the order never changes.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class ObjectList {
 public:
  using Entry = std::unique_ptr<SceneObject>;

  // Walks the live objects in order, past the gaps.
  class Iterator {
   public:
    Iterator(const Entry* at, const Entry* end) : at_(at), end_(end) { Skip(); }
    const Entry& operator*() const { return *at_; }
    const Entry* operator->() const { return at_; }
    Iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }

   private:
    void Skip() {
      while (at_ != end_ && !*at_) ++at_;
    }
    const Entry* at_;
    const Entry* end_;
  };

  Iterator begin() const { return {entries_.data(), entries_.data() + entries_.size()}; }
  Iterator end() const { return {entries_.data() + entries_.size(), entries_.data() + entries_.size()}; }
  size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  // The newest live object; the list must not be empty.
  const Entry& back() const {
    size_t i = entries_.size();
    while (!entries_[i - 1]) --i;
    return entries_[i - 1];
  }

  void Add(Entry object) {
    object->listIndex_ = entries_.size();
    entries_.push_back(std::move(object));
    ++live_;
  }
  // Deletes a listed object now and leaves its gap.
  void Free(SceneObject& object) {
    entries_[object.listIndex_].reset();
    --live_;
    ++gaps_;
  }
  // Closes the gaps when they are at least kCloseAt and a quarter of the entries, so the moves
  // are paid for by the frees before them.
  void CloseUpIfSparse() {
    if (gaps_ >= kCloseAt && 4 * gaps_ >= entries_.size()) CloseUp();
  }
  void CloseUp();
  // Deletes everything, oldest first.
  void Clear() {
    entries_.clear();
    live_ = gaps_ = 0;
  }

 private:
  static constexpr size_t kCloseAt = 64;
  std::vector<Entry> entries_;
  size_t live_ = 0;
  size_t gaps_ = 0;
};

}  // namespace engine
