#pragma once
// A texture uploaded to the GPU once, with mipmaps, repeating in both directions.

#include "engine/graphics/Texture.h"
#include "engine/render/Gl.h"

namespace engine {

class GpuTexture {
 public:
  explicit GpuTexture(const TextureData& data);
  ~GpuTexture();
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;

  GLuint Id() const { return id_; }

 private:
  GLuint id_ = 0;
};

}  // namespace engine
