// Blocks of one size from a pool: apart from each other however many chunks they span, aligned,
// and whole again after being given back and taken once more; and the same of the shared pools
// by size, mixed sizes among them, up to and past the largest they keep.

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

// Checks every block is aligned, fills each with its own byte (block i has sizes[i] bytes), then
// checks none was overwritten by another.
void FillAndCheck(const std::vector<void*>& blocks, const std::vector<std::size_t>& sizes, const char* name) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % alignof(std::max_align_t), 0u) << name;
    std::memset(blocks[i], static_cast<int>(i % 251), sizes[i]);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
    for (std::size_t b = 0; b < sizes[i]; ++b) {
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
    const std::vector<std::size_t> sizes(blocks.size(), c.blockSize);
    FillAndCheck(blocks, sizes, c.name);
    // Every other block back, then taken again: the pool's own links must not show through.
    for (std::size_t i = 0; i < blocks.size(); i += 2) pool.Give(blocks[i]);
    for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i] = pool.Take();
    FillAndCheck(blocks, sizes, c.name);
    for (void* b : blocks) pool.Give(b);
  }
}

TEST(BlockPool, SizedBlocksOfMixedSizesStayApartAlignedAndWhole) {
  const std::size_t kinds[] = {
      1, 16, 17, 280, engine::BlockPool::kLargestSized, engine::BlockPool::kLargestSized + 1};
  std::vector<void*> blocks;
  std::vector<std::size_t> sizes;
  for (int round = 0; round < 60; ++round) {
    for (std::size_t size : kinds) {
      blocks.push_back(engine::BlockPool::TakeSized(size));
      sizes.push_back(size);
    }
  }
  FillAndCheck(blocks, sizes, "sized");
  // Every other block back and taken again at its size.
  for (std::size_t i = 0; i < blocks.size(); i += 2) engine::BlockPool::GiveSized(blocks[i], sizes[i]);
  for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i] = engine::BlockPool::TakeSized(sizes[i]);
  FillAndCheck(blocks, sizes, "sized, after reuse");
  for (std::size_t i = 0; i < blocks.size(); ++i) engine::BlockPool::GiveSized(blocks[i], sizes[i]);
}

}  // namespace
