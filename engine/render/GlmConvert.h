#pragma once
// Conversions between the engine's math types and GLM's, for the render code only.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Math.h"

namespace engine {

inline glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
inline glm::quat ToGlm(Quat q) { return glm::quat(q.w, q.x, q.y, q.z); }
inline glm::vec4 ToGlm(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace engine
