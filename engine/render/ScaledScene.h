#pragma once
// The 3D picture at fewer pixels than the screen: the scene is drawn into a texture of its own
// size, then stretched over the whole framebuffer (filtered), so the user interface drawn next
// keeps the screen's full resolution whatever the scene's.

#include <string>

#include "engine/render/ShaderProgram.h"

namespace engine {

class ScaledScene {
 public:
  ScaledScene() = default;
  ~ScaledScene();
  ScaledScene(const ScaledScene&) = delete;
  ScaledScene& operator=(const ScaledScene&) = delete;

  // Needs a current GL context; false with the cause when the program does not build.
  bool Init(std::string& error);
  // Makes the scene's texture `width` x `height` (kept while the size stays) and binds it for
  // drawing; false when the framebuffer cannot be made (the caller then draws at full size).
  bool Begin(int width, int height);
  // Binds `framebuffer` again and stretches the scene's picture over `width` x `height`.
  void Present(unsigned int framebuffer, int width, int height);

 private:
  void Release();

  ShaderProgram program_;
  unsigned int vao_ = 0;
  unsigned int framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
