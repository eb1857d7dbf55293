/*
 * Synthesizes clips from notes and noise bursts. ClipBuilder only collects the parts; Finish wraps
 * them in a maker that runs on the first read of the samples. That maker adds each part into one
 * silent buffer through the Mix overloads, fades both ends and scales the whole to the wanted
 * peak. Noise is seeded per burst, so a part sounds the same whatever else is in the clip.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kRate = kSynthSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// Our own small deterministic noise source (xorshift32), so a clip never changes between runs.
class NoiseSource {
 public:
  // Xorshift never leaves a state of 0, so a zero seed is swapped for a fixed non-zero one.
  explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing the 32-bit state by 2^31 gives 0..2, shifted to -1..1.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

size_t ToIndex(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * kRate); }

float Frequency(const Note& note, float t) {
  float f = note.freq;
  if (note.freqEnd > 0.0f && note.glide > 0.0f) {
    // Glides by equal ratios, as pitch is heard: from 200 to 800, halfway through the glide gives
    // 200 * 4^0.5 = 400. After the glide the min holds the end frequency.
    f *= std::pow(note.freqEnd / note.freq, std::min(1.0f, t / note.glide));
  }
  if (note.vibratoDepth > 0.0f) {
    f *= 1.0f + note.vibratoDepth * static_cast<float>(std::sin(kTwoPi * note.vibratoRate * t));
  }
  return f;
}

float AttackRamp(float t, float attack) {
  if (attack <= 0.0f || t >= attack) return 1.0f;
  // Half a cosine wave: 0 at the start, 0.5 halfway and 1 at the end of the attack, with no corner
  // to click.
  return 0.5f - 0.5f * static_cast<float>(std::cos(kTwoPi * 0.5 * t / attack));
}

float ReleaseFade(float t, float length, float release) {
  const float left = length - t;
  if (release <= 0.0f || left >= release) return 1.0f;
  return left <= 0.0f ? 0.0f : 0.5f - 0.5f * static_cast<float>(std::cos(kTwoPi * 0.5 * left / release));
}

void Mix(const Note& note, std::vector<float>& samples) {
  const size_t first = ToIndex(note.start);
  // The inner min keeps the unsigned subtraction from wrapping: a part starting at 1200 in a
  // 1000-sample clip gets 1000 - 1000 = 0 samples. A part that runs past the end is cut there.
  const size_t count = std::min(ToIndex(note.length), samples.size() - std::min(first, samples.size()));
  double phase = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Phase is summed step by step, since computing it from t and the current frequency would make
    // the wave jump during a glide or vibrato.
    phase += kTwoPi * Frequency(note, t) / kRate;
    const float shape = AttackRamp(t, note.attack) * ReleaseFade(t, note.length, note.release);
    float value = 0.0f;
    for (const Partial& p : note.partials) {
      // Skips partials close to half the sample rate, above which they would fold back as false
      // lower tones.
      if (note.freq * p.ratio >= 0.45f * kRate) continue;
      const float decay = p.decay > 0.0f ? p.decay : note.decay;
      value += p.amp * std::exp(-t / decay) * static_cast<float>(std::sin(phase * p.ratio));
    }
    samples[first + i] += note.gain * shape * value;
  }
}

void Mix(const NoiseBurst& burst, std::vector<float>& samples) {
  const size_t first = ToIndex(burst.start);
  const size_t count = std::min(ToIndex(burst.length), samples.size() - std::min(first, samples.size()));
  NoiseSource noise(burst.seed);
  float low1 = 0.0f;
  float low2 = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float progress = burst.length > 0.0f ? t / burst.length : 1.0f;
    // Moves by equal ratios like a note's glide: 4000 to 1000 passes 2000 halfway. cutoffStart
    // must not be 0, as it is a divisor.
    const float cutoff = burst.cutoffStart * std::pow(burst.cutoffEnd / burst.cutoffStart, progress);
    const float coefficient = 1.0f - std::exp(static_cast<float>(-kTwoPi) * cutoff / kRate);
    const float x = noise.Next();
    // Two one-pole low-pass filters in series, for a steeper slope than one; the high-pass output
    // is the input minus their result.
    low1 += coefficient * (x - low1);
    low2 += coefficient * (low1 - low2);
    const float filtered = burst.highPass ? x - low2 : low2;
    const float shape = AttackRamp(t, burst.attack) * std::exp(-t / burst.decay) *
                        ReleaseFade(t, burst.length, std::min(0.01f, burst.length * 0.5f));
    samples[first + i] += burst.gain * shape * filtered;
  }
}

void FadeEnds(std::vector<float>& samples, float in, float out) {
  const size_t n = samples.size();
  const size_t inCount = std::min(n, ToIndex(in));
  const size_t outCount = std::min(n, ToIndex(out));
  for (size_t i = 0; i < inCount; ++i) samples[i] *= AttackRamp(static_cast<float>(i) / kRate, in);
  for (size_t i = 0; i < outCount; ++i) {
    // Counts back from the end, so the very last sample is multiplied by 0 and the clip ends in
    // silence.
    samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(outCount);
  }
}

}  // namespace

ClipBuilder::ClipBuilder(float seconds) : count_(ToIndex(seconds)) {}

void ClipBuilder::Add(const Note& note) { parts_.emplace_back(note); }

void ClipBuilder::Add(const NoiseBurst& burst) { parts_.emplace_back(burst); }

std::shared_ptr<const AudioClip> ClipBuilder::Finish(const std::string& path, float peak) {
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  clip->sampleRate = kRate;
  clip->samples = ClipSamples(count_, [count = count_, parts = std::move(parts_), peak] {
    std::vector<float> samples(count, 0.0f);
    for (const auto& part : parts) std::visit([&](const auto& p) { Mix(p, samples); }, part);
    // Fades come before the peak is measured; afterwards they could lower the loudest sample below
    // the wanted peak.
    FadeEnds(samples, 0.003f, 0.02f);
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // A silent clip stays as it is, avoiding a division by zero. Otherwise a loudest sample of 0.5
    // and a peak of 0.8 scale everything by 1.6.
    if (loudest > 0.0f) {
      const float scale = peak / loudest;
      for (float& s : samples) s *= scale;
    }
    return samples;
  });
  // The parts now belong to the clip, so the builder is spent: another Finish returns an empty
  // clip.
  count_ = 0;
  parts_.clear();
  return clip;
}

}  // namespace engine
