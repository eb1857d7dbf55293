#pragma once
// The game's sounds, synthesized by our own code instead of shipped files: one recipe for each
// resource path the game loads ("Sound/Money", "Sound/Medal", "Sound/Obstacle",
// "Sound/ShootReady", "Sound/Countdown3", "Sound/Shoot", "Sound/LevelEnd").

namespace engine {
class Engine;
}

namespace scene {

// Registers every recipe with the engine's audio service (nothing when none is attached). The
// service keeps them across scene loads, so this runs once, with the scenes' registration.
void RegisterSounds(engine::Engine& engine);

}  // namespace scene
