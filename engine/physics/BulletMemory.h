#pragma once
// The collision library's memory (internal to engine/physics). Its broadphase trees free and
// make a node each time a collider moves between them, and keep only one spare; here freed
// blocks of up to kLargestPooled bytes are kept in lists by size and handed out again, so a
// steady step allocates nothing. Fresh blocks are cut from larger chunks, as they are needed or
// ahead of time from Reserve. Kept blocks are never returned: the pool stays at the most the
// world ever held at once.

#include <cstddef>

namespace engine {

class BulletMemory {
 public:
  static constexpr std::size_t kLargestPooled = 512;

  // Routes the library's allocations here; before the first of its objects is made. Once.
  static void Install();

  // Keeps room for `count` blocks of `size` bytes (free or handed out), so that many can be
  // handed out at once without a fresh one. Sizes above kLargestPooled are left alone.
  static void Reserve(std::size_t size, std::size_t count);

  static void* Allocate(std::size_t size, int alignment);
  static void Free(void* block);
};

}  // namespace engine
