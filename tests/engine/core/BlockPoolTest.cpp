// Blocks of one size from a pool: apart from each other however many chunks they span, aligned,
// and whole again after being given back and taken once more.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/BlockPool.h"

namespace {

struct PoolCase {
  const char* name;
  std::size_t blockSize;
  std::size_t perChunk;
};

// Fills every block with its own byte, then checks none was overwritten by another.
void FillAndCheck(const std::vector<void*>& blocks, std::size_t size, const char* name) {
  for (std::size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], static_cast<int>(i % 251), size);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
    for (std::size_t b = 0; b < size; ++b) {
      ASSERT_EQ(bytes[b], i % 251) << name << ": block " << i << " byte " << b;
    }
  }
}

TEST(BlockPool, BlocksStayApartAlignedAndWholeAcrossChunksAndReuse) {
  const PoolCase cases[] = {
      {"tiny blocks, one a chunk", 1, 1},
      {"odd size, a few a chunk", 40, 3},
      {"object sized, many a chunk", 280, 128},
  };
  for (const auto& c : cases) {
    engine::BlockPool pool(c.blockSize, c.perChunk);
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i) blocks.push_back(pool.Take());
    for (void* b : blocks) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u) << c.name;
    }
    FillAndCheck(blocks, c.blockSize, c.name);
    // Every other block back, then taken again: the pool's own links must not show through.
    for (std::size_t i = 0; i < blocks.size(); i += 2) pool.Give(blocks[i]);
    for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i] = pool.Take();
    FillAndCheck(blocks, c.blockSize, c.name);
    for (void* b : blocks) pool.Give(b);
  }
}

}  // namespace
