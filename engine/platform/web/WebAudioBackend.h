#pragma once
// Sound through the browser's Web Audio: each clip becomes an audio buffer once, a one-shot plays
// as a buffer source through a gain of its own into the master gain (the listener volume).
// Browsers let audio start only on a user activation, so the context is made on the first
// touch's end, click or key; sounds asked for before that are not played.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
 public:
  // Sounds playing at once at most; a one-shot beyond that is dropped rather than cutting one.
  static constexpr int kVoices = 24;

  // Null with the cause when the browser has no Web Audio.
  static std::unique_ptr<WebAudioBackend> Open(std::string& error);
  ~WebAudioBackend() override;

  void Upload(const AudioClip& clip) override;
  void PlayOneShot(const AudioClip& clip, float volume) override;
  void SetMasterVolume(float volume) override;
  // Holds all sound while the page is hidden.
  void Pause(bool paused);

 private:
  WebAudioBackend() = default;

  std::unordered_map<std::string, int> buffers_;  // resource path -> the page's buffer id
};

}  // namespace engine
