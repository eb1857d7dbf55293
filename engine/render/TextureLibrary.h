#pragma once
// Uploads each distinct texture once. Entries are keyed by the data's address and keep the
// data alive, so the address cannot be reused by other data while it is cached. Materials
// without a texture get a 1x1 white one, so one shader draws both.

#include <map>
#include <memory>

#include "engine/graphics/Texture.h"
#include "engine/render/GpuTexture.h"

namespace engine {

class TextureLibrary {
 public:
  struct Entry {
    std::unique_ptr<GpuTexture> texture;
    std::shared_ptr<const TextureData> keepAlive;
    int lastUsedFrame = 0;
    int index = 0;  // dense id for batching; the white texture is 0
  };

  // Needs a current GL context: uploads the white texture.
  void Init();
  // The entry for `data` (white for none), uploading it on first use.
  const Entry& Get(const std::shared_ptr<const TextureData>& data, int frame);
  // Forgets textures unused for a while (their materials are gone).
  void Collect(int frame);
  // Textures uploaded so far, the white one included.
  int Uploads() const { return uploads_; }

 private:
  Entry white_;
  std::map<const TextureData*, Entry> entries_;
  int nextIndex_ = 1;
  int uploads_ = 1;
};

}  // namespace engine
