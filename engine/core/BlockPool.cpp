/*
 * Serves a block from the free list first, then by cutting the newest chunk, and goes to the heap
 * only when both are used up. The sized calls pick a pool by byte count; blocks carry no record of
 * their size, so GiveSized must get the size that TakeSized got.
 */
#include "engine/core/BlockPool.h"

#include <new>

namespace engine {

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kGrain = 16;
constexpr std::size_t kChunkBytes = 16 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
}  // namespace

// Rounding keeps blocks laid end to end aligned: with an alignment of 16, 40 bytes become 48.
BlockPool::BlockPool(std::size_t blockSize, std::size_t perChunk)
    : blockSize_((blockSize + kAlign - 1) / kAlign * kAlign), perChunk_(perChunk < 1 ? 1 : perChunk) {
  // A size of 0 rounds to 0, which can't hold the free list's link.
  if (blockSize_ < sizeof(FreeBlock)) blockSize_ = kAlign;
}

void* BlockPool::Take() {
  if (!kPooled) return ::operator new(blockSize_);
  if (FreeBlock* b = free_) {
    free_ = b->next;
    return b;
  }
  // Both pointers start null, so the first Take lands here too.
  if (cut_ == end_) {
    // One block more than asked for: the first links the chunks, so they stay reachable.
    auto* chunk = static_cast<char*>(::operator new(blockSize_*(perChunk_ + 1)));
    *reinterpret_cast<char**>(chunk) = chunks_;
    chunks_ = chunk;
    cut_ = chunk + blockSize_;
    end_ = cut_ + blockSize_ * perChunk_;
  }
  void* block = cut_;
  cut_ += blockSize_;
  return block;
}

void BlockPool::Give(void* block) {
  if (!block) return;
  if (!kPooled) {
    ::operator delete(block);
    return;
  }
  // The link overwrites the block's first bytes, so its contents are gone once given back.
  auto* b = static_cast<FreeBlock*>(block);
  b->next = free_;
  free_ = b;
}

namespace {
BlockPool& PoolFor(std::size_t size) {
  static BlockPool* pools[BlockPool::kLargestSized / kGrain] = {};
  // Sizes 1 to 16 give class 0, 17 gives 1 and 512 gives 31, the last slot. Size 0 would wrap
  // round, so callers keep it out.
  const std::size_t sizeClass = (size - 1) / kGrain;
  BlockPool*& pool = pools[sizeClass];
  if (!pool) {
    const std::size_t block = (sizeClass + 1) * kGrain;
    pool = new BlockPool(block, kChunkBytes / block);
  }
  return *pool;
}
}  // namespace

void* BlockPool::TakeSized(std::size_t size) {
  return size > 0 && size <= kLargestSized ? PoolFor(size).Take() : ::operator new(size);
}

void BlockPool::GiveSized(void* block, std::size_t size) {
  if (size > 0 && size <= kLargestSized) {
    PoolFor(size).Give(block);
  } else {
    ::operator delete(block);
  }
}

}  // namespace engine
