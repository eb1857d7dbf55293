/*
 * Looks textures up by data address, uploads on a miss and stamps each hit with the frame, which
 * Collect later compares to drop idle entries.
 */
#include "engine/render/TextureLibrary.h"

#include <vector>

namespace engine {

namespace {
constexpr int kCollectAfterFrames = 600;
}  // namespace

void TextureLibrary::Init() {
  white_.texture = std::make_unique<GpuTexture>(TextureData(1, 1, std::vector<uint8_t>(4, 255)));
}

const TextureLibrary::Entry& TextureLibrary::Get(const std::shared_ptr<const TextureData>& data, int frame) {
  // The white entry lives outside the map, so Collect cannot drop it.
  if (!data) return white_;
  auto it = entries_.find(data.get());
  if (it == entries_.end()) {
    Entry entry;
    entry.texture = std::make_unique<GpuTexture>(*data);
    entry.keepAlive = data;
    entry.index = nextIndex_++;
    ++uploads_;
    it = entries_.emplace(data.get(), std::move(entry)).first;
  }
  it->second.lastUsedFrame = frame;
  return it->second;
}

// A texture last used in frame 100 survives frame 700 and goes in frame 701.
void TextureLibrary::Collect(int frame) {
  std::erase_if(entries_,
                [&](const auto& kv) { return frame - kv.second.lastUsedFrame > kCollectAfterFrames; });
}

}  // namespace engine
