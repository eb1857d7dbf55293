#pragma once
// The four ride outfits worn over a racer's figure, one per ride mode: a cycling helmet and
// jersey, a flying cap with goggles and a harness, a wetsuit with a headband, and a beanie
// with a puffy jacket. Each is one object on the upper body, hidden until a gate shows it.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace scene {

struct Figure;

// The outfits by ride mode 0 biking, 1 gliding, 2 surfing, 3 boarding, all hidden; `trim` is
// the racer's own colour, worked into each outfit so the racers stay apart.
std::vector<engine::Ref<engine::SceneObject>> BuildOutfits(const Figure& figure, engine::Color trim);

}  // namespace scene
