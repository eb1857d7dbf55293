#include "engine/render/RenderCamera.h"

#include "engine/Engine.h"

namespace engine {

RenderCamera FindRenderCamera(const Engine&) { return RenderCamera{}; }

}  // namespace engine
