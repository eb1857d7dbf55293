#pragma once
// Attaches the engine's standard services in the order their frame hooks must run: fingers,
// the user interface that takes them first, collisions, tweens, and the camera that follows
// the rigs, then sound, haptics and analytics. The game and the tests that need the whole engine start from
// here.

namespace engine {

class Engine;

void AddEngineServices(Engine& engine);

}  // namespace engine
