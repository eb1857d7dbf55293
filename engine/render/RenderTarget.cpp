/*
 * Keeps a framebuffer with a colour and a depth renderbuffer, which Create builds, Bind directs
 * drawing into and Read copies to memory. Its GL names belong to the context current at Create, so
 * that context must also be current when a created target is destroyed.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/FrameCapture.h"
#include "engine/render/Gl.h"

namespace engine {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second Release harmless; Create depends on that, releasing before it
  // builds and again on failure.
  framebuffer_ = colour_ = depth_ = 0;
}

bool RenderTarget::Create(int width, int height) {
  Release();
  if (width < 1 || height < 1) return false;
  width_ = width;
  height_ = height;
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Framebuffer 0 ends up bound whatever was bound before, so a caller drawing elsewhere has to
  // rebind its own.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) Release();
  return complete;
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void RenderTarget::Unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

// Like Create, this leaves framebuffer 0 bound rather than the previous one.
std::vector<unsigned char> RenderTarget::Read() const {
  Bind();
  std::vector<unsigned char> pixels = ReadPixels(width_, height_);
  Unbind();
  return pixels;
}

}  // namespace engine
