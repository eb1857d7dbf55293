#pragma once
// The SDL window with its OpenGL ES 3.0 context. A normal window is portrait, resizable and
// high-DPI aware; an offscreen one (SDL's offscreen video driver, no display server needed)
// serves screenshots and measuring.

#include <cstdint>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
  int width = 540;  // in window units (points); the drawable may have more pixels
  int height = 960;
  bool offscreen = false;  // picks SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise
  bool vsync = true;
  std::string title = "runner";
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Opens the window and makes its context current; false with the cause in one line.
  bool Open(const WindowOptions& options, std::string& error);
  bool IsOpen() const { return window_ != nullptr; }
  // Drawable size in pixels, and the window's size in SDL's window units.
  void PixelSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;
  uint32_t Id() const;
  void Swap();
  // The GL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string RendererName() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoStarted_ = false;
};

}  // namespace engine
