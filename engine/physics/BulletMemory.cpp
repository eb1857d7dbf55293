#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = BulletMemory::kLargestPooled / kGrain;
constexpr uint32_t kUnpooled = UINT32_MAX;

// Sits just before the block handed out; `offset` leads back to what operator new gave.
struct alignas(kGrain) Header {
  uint32_t sizeClass;
  uint32_t offset;
};

struct FreeBlock {
  FreeBlock* next;
};

std::mutex mutex;
FreeBlock* freeLists[kClasses] = {};
std::size_t made[kClasses] = {};  // blocks of each class made so far

// Fresh blocks are cut from chunks of this size, one after the other: a track's thousands of
// small blocks cost one allocation a chunk, not one each. Chunks are linked through their first
// grain, so they stay reachable, and are never freed, as the blocks cut from them are not.
constexpr std::size_t kChunkBytes = 64 * 1024;
char* chunks = nullptr;  // the newest chunk; its first grain leads to the one before
char* cut = nullptr;     // where the next block of the newest chunk starts
std::size_t left = 0;    // bytes left in it after `cut`

// Room set aside by Reserve for blocks of one class and not cut yet: its pages are not written
// until a block is handed out, so room kept for many costs nothing while few are used.
struct Room {
  char* next;
  char* end;
};
// Never destroyed: the library may free and make blocks while statics are torn down.
std::vector<Room>* const rooms = new std::vector<Room>[kClasses];

std::size_t ClassOf(std::size_t size) { return (std::max<std::size_t>(size, 1) - 1) / kGrain; }

std::size_t BlockBytes(std::size_t sizeClass) { return sizeof(Header) + (sizeClass + 1) * kGrain; }

char* Cut(std::size_t bytes) {
  if (left < bytes) {
    const std::size_t chunkBytes = std::max(kChunkBytes, bytes + kGrain);
    auto* chunk = static_cast<char*>(::operator new (chunkBytes, std::align_val_t{kGrain}));
    *reinterpret_cast<char**>(chunk) = chunks;
    chunks = chunk;
    cut = chunk + kGrain;
    left = chunkBytes - kGrain;
  }
  char* block = cut;
  cut += bytes;
  left -= bytes;
  return block;
}

char* Fresh(std::size_t sizeClass) {
  const std::size_t bytes = BlockBytes(sizeClass);
  std::vector<Room>& kept = rooms[sizeClass];
  if (!kept.empty()) {
    Room& room = kept.back();
    char* block = room.next;
    room.next += bytes;
    if (room.next == room.end) kept.pop_back();
    return block;  // counted in `made` when it was set aside
  }
  ++made[sizeClass];
  return Cut(bytes);
}

}  // namespace

void BulletMemory::Install() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustomAligned(&BulletMemory::Allocate, &BulletMemory::Free); });
}

void BulletMemory::Reserve(std::size_t size, std::size_t count) {
  if (size > kLargestPooled) return;
  const std::size_t sizeClass = ClassOf(size);
  std::lock_guard lock(mutex);
  if (made[sizeClass] >= count) return;
  const std::size_t bytes = (count - made[sizeClass]) * BlockBytes(sizeClass);
  char* room = Cut(bytes);
  rooms[sizeClass].push_back({room, room + bytes});
  made[sizeClass] = count;
}

void* BulletMemory::Allocate(std::size_t size, int alignment) {
  const std::size_t align = std::max<std::size_t>(kGrain, static_cast<std::size_t>(std::max(alignment, 1)));
  if (align == kGrain && size <= kLargestPooled) {
    const std::size_t sizeClass = ClassOf(size);
    char* base = nullptr;
    {
      std::lock_guard lock(mutex);
      if (FreeBlock* b = freeLists[sizeClass]) {
        freeLists[sizeClass] = b->next;
        base = reinterpret_cast<char*>(b);
      } else {
        base = Fresh(sizeClass);
      }
    }
    new (base) Header{static_cast<uint32_t>(sizeClass), sizeof(Header)};
    return base + sizeof(Header);
  }
  // Larger or more strictly aligned: straight from operator new, the header padded to the
  // alignment.
  char* base = static_cast<char*>(::operator new (align + size, std::align_val_t{align}));
  new (base + align - sizeof(Header)) Header{kUnpooled, static_cast<uint32_t>(align)};
  return base + align;
}

void BulletMemory::Free(void* block) {
  if (!block) return;
  char* at = static_cast<char*>(block);
  const Header header = *reinterpret_cast<const Header*>(at - sizeof(Header));
  char* base = at - header.offset;
  if (header.sizeClass == kUnpooled) {
    ::operator delete (base, std::align_val_t{header.offset});
    return;
  }
  std::lock_guard lock(mutex);
  auto* b = reinterpret_cast<FreeBlock*>(base);
  b->next = freeLists[header.sizeClass];
  freeLists[header.sizeClass] = b;
}

}  // namespace engine
