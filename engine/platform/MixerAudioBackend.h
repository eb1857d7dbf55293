#pragma once
// Sound through SDL2_mixer: each synthesized clip is converted once to the device's format,
// one-shots play on free mixing channels at their own volume, and the listener volume is the
// mixer's master volume.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 24;

  // Opens the sound device; null with the cause when there is none.
  static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
  ~MixerAudioBackend() override;

  void Upload(const AudioClip& clip) override;
  void PlayOneShot(const AudioClip& clip, float volume) override;
  void SetMasterVolume(float volume) override;
  // Holds every channel while the app is in the background.
  void Pause(bool paused);

 private:
  MixerAudioBackend(int frequency, unsigned short format, int channels);
  Mix_Chunk* Convert(const AudioClip& clip) const;

  int frequency_;
  unsigned short format_;
  int channels_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by resource path
  std::vector<Mix_Chunk*> unnamed_;                     // clips without a path, kept until shutdown
};

}  // namespace engine
