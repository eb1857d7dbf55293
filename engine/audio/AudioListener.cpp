#include "engine/audio/AudioListener.h"

#include "engine/core/Engine.h"
#include "engine/audio/Audio.h"

namespace engine {

float AudioListener::Volume(const Engine& engine) { return engine.GetAudio().Volume(); }

void AudioListener::SetVolume(Engine& engine, float volume) { engine.GetAudio().SetVolume(volume); }

}  // namespace engine
