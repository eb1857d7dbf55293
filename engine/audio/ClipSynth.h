#pragma once
// Synthesizer primitives for making sounds in code instead of shipping files: pitched notes
// with partials, envelopes, glides and vibrato, filtered noise bursts, and a builder that mixes
// them into a clip. The same inputs always give the same samples.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

constexpr int kSynthSampleRate = 44100;

// One sine component of a note: frequency ratio to the fundamental, level, and its own
// exponential decay time (seconds; 0 uses the note's).
struct Partial {
  float ratio;
  float amp;
  float decay = 0.0f;
};

// A pitched voice with an attack, exponential decay, a release fade that ends exactly at zero,
// an optional exponential pitch glide and an optional vibrato. Partials at or above 0.45 times
// the sample rate are left out so nothing folds back.
struct Note {
  float start = 0.0f;   // seconds into the clip
  float length = 0.1f;  // seconds, release included
  float freq = 440.0f;
  float freqEnd = 0.0f;  // 0: no glide
  float glide = 0.0f;    // seconds the glide takes
  float attack = 0.003f;
  float decay = 1.0f;
  float release = 0.02f;
  float gain = 1.0f;
  float vibratoRate = 0.0f;   // Hz
  float vibratoDepth = 0.0f;  // relative to the frequency
  std::vector<Partial> partials{{1.0f, 1.0f}};
};

// A burst of noise through a two-pole filter whose cutoff sweeps exponentially over the burst.
struct NoiseBurst {
  float start = 0.0f;
  float length = 0.1f;
  float attack = 0.001f;
  float decay = 0.05f;
  float gain = 1.0f;
  float cutoffStart = 4000.0f;
  float cutoffEnd = 4000.0f;
  bool highPass = false;
  uint32_t seed = 1;  // the noise sequence; same seed, same burst
};

// Mixes notes and bursts into a clip of a fixed length; parts reaching past the end are cut.
// The mix runs when the clip's samples are first read, not when the clip is made.
class ClipBuilder {
 public:
  explicit ClipBuilder(float seconds);

  void Add(const Note& note);
  void Add(const NoiseBurst& burst);
  // Fades both ends so playback never starts or stops on a step, scales the loudest sample to
  // `peak` (a silent clip stays silent) and names the clip by its resource path.
  std::shared_ptr<const AudioClip> Finish(const std::string& path, float peak);

 private:
  size_t count_;
  std::vector<std::variant<Note, NoiseBurst>> parts_;
};

}  // namespace engine
