#pragma once
// The global listener volume (0 silences every sound), held by the engine's audio service.

namespace engine {

class Engine;

class AudioListener {
 public:
  static float Volume(const Engine& engine);
  // Clamped to 0..1.
  static void SetVolume(Engine& engine, float volume);
};

}  // namespace engine
