#pragma once
// A sound source on an object: one-shot plays through the engine's audio service, at the
// call's volume times the source's own. A disabled or muted source, or one on a hidden
// object, stays silent.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  float volume = 1.0f;
  bool mute = false;

  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
  int PlayCount() const { return plays_; }

  void Describe(FieldVisitor& v) const override;

 private:
  int plays_ = 0;
};

}  // namespace engine
