#pragma once
// What a sound device does for the audio service. The service calls Upload once for every clip
// it loads, before that clip's first play, so a backend can convert it to its own format up front.
// A clip that did not come from the service's Load may reach PlayOneShot without an Upload.

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Upload(const AudioClip&) {}
  // Starts one overlapping playback of the clip at the volume (0..1), scaled by the master volume.
  virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
  // The global listener volume (0..1) applied to everything playing or played later.
  virtual void SetMasterVolume(float volume) = 0;
};

}  // namespace engine
