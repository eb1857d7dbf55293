#pragma once
// Blocks of one size for objects made and freed by the thousand (a track's scene objects, its
// collider entries): taken from chunks of many blocks at a time and kept in a free list once
// given back, so making one costs no trip to the heap. Chunks are never freed, as the blocks
// cut from them are not: the pool stays at the most it ever handed out at once. Main thread
// only, as objects are. The address sanitizer build takes each block from the heap instead,
// so it still sees every use after free.

#include <cstddef>

namespace engine {

class BlockPool {
 public:
  // Blocks of `blockSize` bytes (rounded up to the strictest fundamental alignment), cut
  // `perChunk` at a time.
  BlockPool(std::size_t blockSize, std::size_t perChunk);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  void* Take();
  void Give(void* block);

  // For class-level operator new and delete: a block of `size` bytes from the shared pool of its
  // size class (16-byte steps, chunks of about 16 KB), or from the heap above kLargestSized. The
  // pools are made on first use and never destroyed, as objects may still be freed while statics
  // are torn down.
  static constexpr std::size_t kLargestSized = 512;
  static void* TakeSized(std::size_t size);
  static void GiveSized(void* block, std::size_t size);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  std::size_t blockSize_;
  std::size_t perChunk_;
  FreeBlock* free_ = nullptr;
  char* chunks_ = nullptr;  // the newest chunk; its first block leads to the one before
  char* cut_ = nullptr;     // the next block never handed out
  char* end_ = nullptr;     // the end of the newest chunk
};

}  // namespace engine
