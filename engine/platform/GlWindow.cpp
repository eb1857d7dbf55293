/*
 * Brings up SDL video, a window and an OpenGL ES 3.0 context in that order, and releases them in
 * reverse. Open stores each handle as soon as it exists and returns at the first failure, so the
 * destructor undoes just the steps that were reached. The size, id, swap and renderer calls check
 * the handles first and give zeros, nothing or "unknown" without them.
 */
#include "engine/platform/GlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/platform/QuietStderr.h"
#include "engine/render/Gl.h"

namespace engine {

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::Open(const WindowOptions& options, std::string& error) {
  // An explicit SDL_VIDEODRIVER wins, so a developer can point screenshots at a real display.
  if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  int started;
  {
    // The block limits the silence to the driver probe, so stderr is back for everything after it.
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    return false;
  }
  // Set before the driver check below, so a refusal there still gets its matching
  // SDL_QuitSubSystem in the destructor.
  videoStarted_ = true;
  // A window nobody can see is no display to play on.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!options.offscreen && (driver == "offscreen" || driver == "dummy")) {
    error = "no display (SDL's video driver is '" + driver + "')";
    return false;
  }
  // SDL reads these attributes when the window and context are created, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  // The swap interval set below applies to the current context.
  SDL_GL_MakeCurrent(window_, context_);
  // Adaptive vsync first, plain vsync otherwise; offscreen frames are never throttled.
  if (options.vsync && !options.offscreen && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!options.vsync || options.offscreen) SDL_GL_SetSwapInterval(0);
  return true;
}

void GlWindow::PixelSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::WindowSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GetWindowSize(window_, &width, &height);
}

uint32_t GlWindow::Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void GlWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

std::string GlWindow::RendererName() const {
  // glGetString needs a context and can itself return null, hence the second check.
  const GLubyte* name = context_ ? glGetString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace engine
