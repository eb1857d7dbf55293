#pragma once
// A decoded sound: mono float samples in -1..1 at a fixed sample rate, named by its resource path.
// Synthesized clips make their samples on the first read (see ClipSamples).

#include <string>

#include "engine/audio/ClipSamples.h"

namespace engine {

struct AudioClip {
  std::string path;
  int sampleRate = 44100;
  ClipSamples samples;

  // Length in seconds; 0 for an empty clip or a bad sample rate.
  float Duration() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

}  // namespace engine
