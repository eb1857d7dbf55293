#pragma once
// Registers the game's scenes with the engine. The game has one scene, "SampleScene".

#include <memory>

#include "engine/core/Engine.h"

namespace engine {
class Preferences;
}

namespace scene {

constexpr const char* kSampleScene = "SampleScene";

void RegisterScenes(engine::Engine& engine);
// The game's engine: every standard system attached, `prefs` as its store and the scenes
// registered; nothing loaded yet. Shared by the windowed game, the headless driver, the browser
// build, the benchmarks and the tests.
std::unique_ptr<engine::Engine> CreateGameEngine(std::shared_ptr<engine::Preferences> prefs);
// Builds the objects of "SampleScene" (called by the engine on every load).
void BuildSampleScene(engine::Engine& engine);

}  // namespace scene
