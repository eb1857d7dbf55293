#pragma once
// A list that only grows and whose elements never move: they are made in chunks of
// `PerChunk`, one allocation a chunk, so a reference to one stays good while more are added
// (where a vector would move them) without a trip to the heap for each (as a list of large
// elements in a deque makes).

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T, std::size_t PerChunk>
class ChunkedList {
  static_assert(PerChunk > 0 && (PerChunk & (PerChunk - 1)) == 0, "a chunk's size is a power of two");

 public:
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return chunks_[i / PerChunk][i % PerChunk]; }
  const T& operator[](std::size_t i) const { return chunks_[i / PerChunk][i % PerChunk]; }
  // The next element, made as T{} is; a new chunk's elements are all made at once.
  T& emplace_back() {
    if (size_ == chunks_.size() * PerChunk) chunks_.push_back(std::make_unique<T[]>(PerChunk));
    return (*this)[size_++];
  }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace engine
