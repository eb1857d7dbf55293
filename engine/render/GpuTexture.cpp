#include "engine/render/GpuTexture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

GpuTexture::GpuTexture(const TextureData& data) {
  // GL's first row is v = 0, the bottom of the picture; the data's first row is its top.
  const size_t row = static_cast<size_t>(data.Width()) * 4, rows = static_cast<size_t>(data.Height());
  std::vector<uint8_t> flipped(data.Pixels().size());
  for (size_t y = 0; y < rows; ++y) {
    std::copy_n(data.Pixels().data() + y * row, row, flipped.data() + (rows - 1 - y) * row);
  }
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data.Width(), data.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // Mipmaps keep a pattern repeated far down the road from shimmering; nearest stays crisp.
  bool nearest = data.Filter() == TextureFilter::Nearest;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

GpuTexture::~GpuTexture() {
  if (id_) glDeleteTextures(1, &id_);
}

}  // namespace engine
