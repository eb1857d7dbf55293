/*
 * Takes a picture of the bound framebuffer and stores it as a PNG. ReadPixels returns tightly
 * packed RGBA rows with the top row first, which is the layout WritePng expects, so its result can
 * be passed straight on with the same width and height. Both refuse sizes below one, the first
 * with an empty vector and the second with an error text.
 */
#include "engine/render/FrameCapture.h"

#include <algorithm>

#include "engine/io/Files.h"
#include "engine/render/Gl.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

std::vector<unsigned char> ReadPixels(int width, int height) {
  if (width < 1 || height < 1) return {};
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> pixels(row * static_cast<size_t>(height));
  // Rows are packed without padding, matching the buffer size computed above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows start at the bottom.
  for (int y = 0; y < height / 2; ++y) {
    // With height 5, rows 0 and 1 swap with rows 4 and 3, and the middle row stays in place.
    auto top = pixels.begin() + static_cast<long>(row) * y;
    auto bottom = pixels.begin() + static_cast<long>(row) * (height - 1 - y);
    std::swap_ranges(top, top + static_cast<long>(row), bottom);
  }
  // Alpha left over from blending would make parts of the saved picture transparent, so each pixel
  // is made opaque.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

void FinishRendering() { glFinish(); }

bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string& error) {
  // A 2 by 2 picture needs at least 16 bytes; a shorter buffer would be read past its end by the
  // encoder.
  if (width < 1 || height < 1 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "no picture to write";
    return false;
  }
  // Encoded in memory, then written atomically: the folder must exist, and a failed write
  // leaves nothing behind.
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    error = "cannot encode the picture for " + path;
    return false;
  }
  // The exception from the file layer becomes the false-plus-message result that the encoding
  // failure also uses.
  try {
    Files::WriteAtomically(path, png, Files::MissingFolder::Refuse);
  } catch (const FileError& e) {
    error = std::string("cannot write the screenshot ") + e.what();
    return false;
  }
  return true;
}

}  // namespace engine
