#pragma once
// An offscreen framebuffer (colour and depth) of a chosen size: pictures of any size without
// resizing the window, for screenshots and tests.

#include <vector>

namespace engine {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Needs a current GL context; false when the framebuffer cannot be made.
  bool Create(int width, int height);
  // Draws go here until Unbind.
  void Bind() const;
  static void Unbind();
  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGBA pixels, rows from the top.
  std::vector<unsigned char> Read() const;

 private:
  void Release();

  // GL object names; the header stays free of the GL API for code outside the renderer.
  unsigned int framebuffer_ = 0;
  unsigned int colour_ = 0;
  unsigned int depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
