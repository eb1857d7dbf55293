/*
 * Forwards to the engine's Audio system; without one, the volume reads as 1 and setting it does
 * nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace engine {

float AudioListener::Volume(const Engine& engine) {
  const Audio* audio = engine.GetSystem<Audio>();
  return audio ? audio->Volume() : 1.0f;
}

void AudioListener::SetVolume(Engine& engine, float volume) {
  if (Audio* audio = engine.GetSystem<Audio>()) audio->SetVolume(volume);
}

}  // namespace engine
