#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// One sine component of a note: frequency ratio to the fundamental, level, and its own
// exponential decay time (seconds; 0 uses the note's).
struct Partial {
  float ratio;
  float amp;
  float decay = 0.0f;
};

// A pitched voice with an attack, exponential decay, a release fade that ends exactly at zero,
// an optional exponential pitch glide and an optional vibrato.
struct Note {
  float start = 0.0f;
  float length = 0.1f;
  float freq = 440.0f;
  float freqEnd = 0.0f;  // 0: no glide
  float glide = 0.0f;
  float attack = 0.003f;
  float decay = 1.0f;
  float release = 0.02f;
  float gain = 1.0f;
  float vibratoRate = 0.0f;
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
  uint32_t seed = 1;
};

// Our own small deterministic noise source (xorshift32), so a clip never changes between runs.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

class ClipBuilder {
 public:
  explicit ClipBuilder(float seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0f) {}

  void Add(const Note& note) {
    const size_t first = ToIndex(note.start);
    const size_t count = std::min(ToIndex(note.length), samples_.size() - std::min(first, samples_.size()));
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) / kRate;
      phase += kTwoPi * Frequency(note, t) / kRate;
      const float shape = AttackRamp(t, note.attack) * ReleaseFade(t, note.length, note.release);
      float value = 0.0f;
      for (const Partial& p : note.partials) {
        if (note.freq * p.ratio >= 0.45f * kRate) continue;
        const float decay = p.decay > 0.0f ? p.decay : note.decay;
        value += p.amp * std::exp(-t / decay) * static_cast<float>(std::sin(phase * p.ratio));
      }
      samples_[first + i] += note.gain * shape * value;
    }
  }

  void Add(const NoiseBurst& burst) {
    const size_t first = ToIndex(burst.start);
    const size_t count = std::min(ToIndex(burst.length), samples_.size() - std::min(first, samples_.size()));
    NoiseSource noise(burst.seed);
    float low1 = 0.0f;
    float low2 = 0.0f;
    for (size_t i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float progress = burst.length > 0.0f ? t / burst.length : 1.0f;
      const float cutoff = burst.cutoffStart * std::pow(burst.cutoffEnd / burst.cutoffStart, progress);
      const float coefficient = 1.0f - std::exp(static_cast<float>(-kTwoPi) * cutoff / kRate);
      const float x = noise.Next();
      low1 += coefficient * (x - low1);
      low2 += coefficient * (low1 - low2);
      const float filtered = burst.highPass ? x - low2 : low2;
      const float shape = AttackRamp(t, burst.attack) * std::exp(-t / burst.decay) *
                          ReleaseFade(t, burst.length, std::min(0.01f, burst.length * 0.5f));
      samples_[first + i] += burst.gain * shape * filtered;
    }
  }

  // Fades both ends so playback never starts or stops on a step, then scales to the peak.
  std::shared_ptr<const AudioClip> Finish(const std::string& path, float peak) {
    FadeEnds(0.003f, 0.02f);
    float loudest = 0.0f;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0.0f) {
      const float scale = peak / loudest;
      for (float& s : samples_) s *= scale;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->sampleRate = kRate;
    clip->samples = std::move(samples_);
    return clip;
  }

 private:
  static size_t ToIndex(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * kRate); }

  static float Frequency(const Note& note, float t) {
    float f = note.freq;
    if (note.freqEnd > 0.0f && note.glide > 0.0f) {
      f *= std::pow(note.freqEnd / note.freq, std::min(1.0f, t / note.glide));
    }
    if (note.vibratoDepth > 0.0f) {
      f *= 1.0f + note.vibratoDepth * static_cast<float>(std::sin(kTwoPi * note.vibratoRate * t));
    }
    return f;
  }

  static float AttackRamp(float t, float attack) {
    if (attack <= 0.0f || t >= attack) return 1.0f;
    return 0.5f - 0.5f * static_cast<float>(std::cos(kTwoPi * 0.5 * t / attack));
  }

  static float ReleaseFade(float t, float length, float release) {
    const float left = length - t;
    if (release <= 0.0f || left >= release) return 1.0f;
    return left <= 0.0f ? 0.0f : 0.5f - 0.5f * static_cast<float>(std::cos(kTwoPi * 0.5 * left / release));
  }

  void FadeEnds(float in, float out) {
    const size_t n = samples_.size();
    const size_t inCount = std::min(n, ToIndex(in));
    const size_t outCount = std::min(n, ToIndex(out));
    for (size_t i = 0; i < inCount; ++i) samples_[i] *= AttackRamp(static_cast<float>(i) / kRate, in);
    for (size_t i = 0; i < outCount; ++i) {
      samples_[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(outCount);
    }
  }

  std::vector<float> samples_;
};

// Two quick rising square-ish notes, the second ringing out.
std::shared_ptr<const AudioClip> Money(const std::string& path) {
  ClipBuilder clip(0.42f);
  const std::vector<Partial> bright{{1, 1.0f}, {2, 0.32f}, {3, 0.22f, 0.12f}, {4, 0.08f, 0.08f}, {5, 0.06f, 0.05f}};
  clip.Add(Note{.start = 0.0f, .length = 0.075f, .freq = 987.8f, .attack = 0.002f, .decay = 0.5f,
                .release = 0.008f, .gain = 0.8f, .partials = bright});
  clip.Add(Note{.start = 0.07f, .length = 0.34f, .freq = 1318.5f, .attack = 0.002f, .decay = 0.14f,
                .release = 0.06f, .gain = 1.0f, .partials = bright});
  return clip.Finish(path, 0.7f);
}

// Two bell strikes a fifth apart with the slightly stretched partials of a struck bar.
std::shared_ptr<const AudioClip> Medal(const std::string& path) {
  ClipBuilder clip(1.1f);
  const std::vector<Partial> bell{{1, 1.0f, 0.45f}, {2, 0.22f, 0.3f}, {2.756f, 0.3f, 0.16f}, {5.404f, 0.12f, 0.07f}};
  clip.Add(Note{.start = 0.0f, .length = 0.9f, .freq = 1046.5f, .attack = 0.001f, .release = 0.2f,
                .gain = 0.75f, .partials = bell});
  clip.Add(Note{.start = 0.11f, .length = 0.98f, .freq = 1568.0f, .attack = 0.001f, .release = 0.25f,
                .gain = 0.85f, .partials = bell});
  return clip.Finish(path, 0.75f);
}

// A low thud whose pitch falls, over a short muffled noise hit.
std::shared_ptr<const AudioClip> Obstacle(const std::string& path) {
  ClipBuilder clip(0.36f);
  clip.Add(Note{.start = 0.0f, .length = 0.34f, .freq = 190.0f, .freqEnd = 70.0f, .glide = 0.12f,
                .attack = 0.002f, .decay = 0.07f, .release = 0.05f, .gain = 1.0f,
                .partials = {{1, 1.0f}, {2, 0.35f, 0.03f}, {3.1f, 0.15f, 0.015f}}});
  clip.Add(NoiseBurst{.start = 0.0f, .length = 0.12f, .attack = 0.001f, .decay = 0.025f, .gain = 1.6f,
                      .cutoffStart = 1400.0f, .cutoffEnd = 300.0f, .seed = 0x51f15eedu});
  return clip.Finish(path, 0.9f);
}

// A light metallic click, then a heavier clack a moment later.
std::shared_ptr<const AudioClip> ShootReady(const std::string& path) {
  ClipBuilder clip(0.34f);
  const std::vector<Partial> metal{{1, 1.0f}, {1.71f, 0.5f, 0.006f}, {2.93f, 0.3f, 0.004f}};
  clip.Add(NoiseBurst{.start = 0.0f, .length = 0.03f, .attack = 0.0005f, .decay = 0.004f, .gain = 0.9f,
                      .cutoffStart = 2500.0f, .cutoffEnd = 2500.0f, .highPass = true, .seed = 0xc11c4u});
  clip.Add(Note{.start = 0.0f, .length = 0.06f, .freq = 2400.0f, .attack = 0.0005f, .decay = 0.01f,
                .release = 0.01f, .gain = 0.5f, .partials = metal});
  clip.Add(NoiseBurst{.start = 0.14f, .length = 0.06f, .attack = 0.0005f, .decay = 0.008f, .gain = 1.2f,
                      .cutoffStart = 1800.0f, .cutoffEnd = 1800.0f, .highPass = true, .seed = 0xc1acu});
  clip.Add(Note{.start = 0.14f, .length = 0.1f, .freq = 1300.0f, .attack = 0.0005f, .decay = 0.018f,
                .release = 0.02f, .gain = 0.6f, .partials = metal});
  clip.Add(Note{.start = 0.14f, .length = 0.12f, .freq = 190.0f, .freqEnd = 120.0f, .glide = 0.05f,
                .attack = 0.001f, .decay = 0.025f, .release = 0.03f, .gain = 0.5f});
  return clip.Finish(path, 0.8f);
}

// Three steady beeps one second apart, filling three seconds up to the shot.
std::shared_ptr<const AudioClip> Countdown3(const std::string& path) {
  ClipBuilder clip(3.0f);
  const std::vector<Partial> beep{{1, 1.0f}, {2, 0.18f}, {3, 0.1f}};
  for (int i = 0; i < 3; ++i) {
    clip.Add(Note{.start = static_cast<float>(i), .length = 0.18f, .freq = 880.0f, .attack = 0.005f,
                  .decay = 0.6f, .release = 0.04f, .gain = 1.0f, .partials = beep});
  }
  return clip.Finish(path, 0.7f);
}

// A sharp crack, a noisy blast that darkens as it dies, and a deep body thump.
std::shared_ptr<const AudioClip> Shoot(const std::string& path) {
  ClipBuilder clip(0.8f);
  clip.Add(NoiseBurst{.start = 0.0f, .length = 0.05f, .attack = 0.0003f, .decay = 0.006f, .gain = 1.4f,
                      .cutoffStart = 3000.0f, .cutoffEnd = 3000.0f, .highPass = true, .seed = 0x5407u});
  clip.Add(NoiseBurst{.start = 0.0f, .length = 0.78f, .attack = 0.001f, .decay = 0.11f, .gain = 1.6f,
                      .cutoffStart = 7000.0f, .cutoffEnd = 250.0f, .seed = 0xb1a57u});
  clip.Add(Note{.start = 0.0f, .length = 0.45f, .freq = 130.0f, .freqEnd = 45.0f, .glide = 0.2f,
                .attack = 0.001f, .decay = 0.1f, .release = 0.08f, .gain = 0.9f,
                .partials = {{1, 1.0f}, {2, 0.25f, 0.04f}}});
  return clip.Finish(path, 0.95f);
}

// A rising brassy arpeggio landing on a held chord with a little vibrato.
std::shared_ptr<const AudioClip> LevelEnd(const std::string& path) {
  ClipBuilder clip(1.55f);
  const std::vector<Partial> brass{{1, 1.0f}, {2, 0.6f}, {3, 0.42f}, {4, 0.28f, 0.5f},
                                   {5, 0.18f, 0.4f}, {6, 0.11f, 0.3f}, {7, 0.07f, 0.25f}};
  const float run[] = {523.25f, 659.25f, 783.99f};
  for (int i = 0; i < 3; ++i) {
    clip.Add(Note{.start = 0.13f * static_cast<float>(i), .length = 0.13f, .freq = run[i], .attack = 0.012f,
                  .decay = 0.4f, .release = 0.03f, .gain = 0.8f, .partials = brass});
  }
  const float chord[] = {1046.5f, 783.99f, 659.25f, 523.25f};
  const float level[] = {0.8f, 0.4f, 0.35f, 0.35f};
  for (int i = 0; i < 4; ++i) {
    clip.Add(Note{.start = 0.39f, .length = 1.14f, .freq = chord[i], .attack = 0.02f, .decay = 0.9f,
                  .release = 0.35f, .gain = level[i], .vibratoRate = 5.5f, .vibratoDepth = 0.004f,
                  .partials = brass});
  }
  return clip.Finish(path, 0.8f);
}

using Recipe = std::shared_ptr<const AudioClip> (*)(const std::string&);

const std::unordered_map<std::string, Recipe>& Recipes() {
  static const std::unordered_map<std::string, Recipe> recipes{
      {"Sound/Money", Money},           {"Sound/Medal", Medal},   {"Sound/Obstacle", Obstacle},
      {"Sound/ShootReady", ShootReady}, {"Sound/Countdown3", Countdown3},
      {"Sound/Shoot", Shoot},           {"Sound/LevelEnd", LevelEnd},
  };
  return recipes;
}

}  // namespace

std::shared_ptr<const AudioClip> SynthesizeClip(const std::string& path) {
  const auto& recipes = Recipes();
  const auto found = recipes.find(path);
  return found == recipes.end() ? nullptr : found->second(path);
}

}  // namespace engine
