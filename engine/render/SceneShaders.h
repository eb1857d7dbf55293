#pragma once
// GLSL ES 3.00 sources of the scene passes.

namespace engine::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

}  // namespace engine::shaders
