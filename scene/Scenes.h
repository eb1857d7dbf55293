#pragma once
// Registers the game's scenes with the engine. The game has one scene, "SampleScene".

namespace engine {
class Engine;
}

namespace scene {

constexpr const char* kSampleScene = "SampleScene";

void RegisterScenes(engine::Engine& engine);
// Builds the objects of "SampleScene" (called by the engine on every load).
void BuildSampleScene(engine::Engine& engine);

}  // namespace scene
