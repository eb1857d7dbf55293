#pragma once
// The counts written on a gate's tier panels: the carried money that reaches each tier ("0-15",
// "16-26", "27+"), as flat seven-segment glyphs in one mesh per panel, facing the racers.

#include <string>

namespace engine {
class SceneObject;
}  // namespace engine

namespace scene {

// "0-15", "16-26" and "27+" for tiers 0, 1 and 2, from the gate's own thresholds.
std::string TierCountText(int tier);
// Adds "TierCount" to the panel of `tier`, below its tier bars.
engine::SceneObject& AddTierCount(engine::SceneObject& panel, int tier);

}  // namespace scene
