/*
 * Filters one-shots by the source's state, then passes them to the Audio system, which clamps the
 * product of the two volumes.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace engine {

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  if (!clip || mute || !IsActiveAndEnabled()) return;
  // Counted even when the engine has no Audio system.
  ++plays_;
  if (Audio* audio = GetEngine().GetSystem<Audio>()) audio->PlayOneShot(clip, volumeScale * volume);
}

void AudioSource::Describe(FieldVisitor& v) const {
  v.Field("volume", volume);
  v.Field("mute", mute);
  v.Field("plays", plays_);
}

}  // namespace engine
