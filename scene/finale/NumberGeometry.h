#pragma once
// Numbers as geometry: seven-segment digits built from flat bars, for painting values on
// the target board without a texture.

#include <string>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace scene {

// Adds a child of `parent` centred on `center` (local) that shows `text` (digits and '-') in
// bars facing -z, `height` tall. Other characters leave a gap. Returns the child.
engine::SceneObject& AddNumber(engine::SceneObject& parent, const std::string& text, engine::Vec3 center,
                               float height, engine::Color color);

}  // namespace scene
