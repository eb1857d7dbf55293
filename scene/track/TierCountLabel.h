#pragma once
// The counts written on a gate's tier panels: the carried money that reaches each tier ("0-15",
// "16-26", "27+"), as flat seven-segment glyphs in one mesh per panel, facing the racers.

#include <string>

namespace engine {
class SceneObject;
}  // namespace engine

namespace scene {

// The carried counts that give `tier`, from the tier table: "0-15" for the lowest, "16-26" for
// one between, "27+" for the top.
std::string TierCountText(int tier);
// Adds "TierCount" to the panel of `tier`, below its tier bars.
engine::SceneObject& AddTierCount(engine::SceneObject& panel, int tier);

}  // namespace scene
