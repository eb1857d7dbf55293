/*
 * Builds six short clips from layered tones and noise bursts, and ties each recipe to the path it
 * is played by. Every recipe works alike: it opens a ClipBuilder with a fixed length in seconds,
 * adds layers at their own start times, and finishes the clip under the path it was given.
 * RegisterFeedbackSounds hands over the functions themselves, so the audio service decides when a
 * recipe runs. The layers of a recipe are timed to end inside its clip length, so a longer or
 * later note usually needs a longer clip too.
 */
#include "scene/sounds/FeedbackSoundRecipes.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"
#include "game/presentation/FeedbackSounds.h"

namespace scene {

namespace {

using engine::AudioClip;
using engine::ClipBuilder;
using engine::NoiseBurst;
using engine::Note;
using engine::Partial;

// A short dry tick with a little body.
std::shared_ptr<const AudioClip> Click(const std::string& path) {
  ClipBuilder clip(0.07f);
  clip.Add(NoiseBurst{.start = 0.0f,
                      .length = 0.02f,
                      .attack = 0.0003f,
                      .decay = 0.004f,
                      .gain = 1.0f,
                      .cutoffStart = 5000.0f,
                      .cutoffEnd = 2500.0f,
                      .highPass = true,
                      .seed = 0xc11cu});
  // The tone outlasts the 0.02 noise burst and falls in pitch, which gives the tick its body.
  clip.Add(Note{.start = 0.0f,
                .length = 0.05f,
                .freq = 1600.0f,
                .freqEnd = 900.0f,
                .glide = 0.03f,
                .attack = 0.0005f,
                .decay = 0.012f,
                .release = 0.01f,
                .gain = 0.6f});
  return clip.Finish(path, 0.5f);
}

// A bright rising three-note chime.
std::shared_ptr<const AudioClip> Purchase(const std::string& path) {
  ClipBuilder clip(0.6f);
  const std::vector<Partial> bell{{1, 1.0f}, {2, 0.4f, 0.2f}, {3, 0.2f, 0.1f}, {4.2f, 0.1f, 0.06f}};
  const float notes[] = {1046.5f, 1318.5f, 1568.0f};
  for (int i = 0; i < 3; ++i) {
    // Notes start at 0, 0.07 and 0.14 but last 0.45, so they overlap and ring on as one chord. The
    // last ends at 0.14 + 0.45 = 0.59, just inside the 0.6 clip.
    clip.Add(Note{.start = 0.07f * static_cast<float>(i),
                  .length = 0.45f,
                  .freq = notes[i],
                  .attack = 0.002f,
                  .decay = 0.18f,
                  .release = 0.08f,
                  .gain = 0.8f,
                  .partials = bell});
  }
  return clip.Finish(path, 0.7f);
}

// Two low flat buzzes: no.
std::shared_ptr<const AudioClip> Denied(const std::string& path) {
  ClipBuilder clip(0.32f);
  // Strengths follow 1/n for the nth harmonic, the start of a sawtooth wave, which is what makes
  // the tone buzz.
  const std::vector<Partial> buzz{{1, 1.0f}, {2, 0.5f}, {3, 0.33f}, {4, 0.25f}, {5, 0.2f}};
  for (int i = 0; i < 2; ++i) {
    // Starts are 0.15 apart and each buzz lasts 0.12, so a gap of 0.03 keeps them separate. The
    // decay of 0.5 is far longer than the note, so the level hardly drops while it sounds.
    clip.Add(Note{.start = 0.15f * static_cast<float>(i),
                  .length = 0.12f,
                  .freq = 185.0f,
                  .attack = 0.004f,
                  .decay = 0.5f,
                  .release = 0.03f,
                  .gain = 0.8f,
                  .partials = buzz});
  }
  return clip.Finish(path, 0.6f);
}

// A crowd-like noise swell under a quick major arpeggio.
std::shared_ptr<const AudioClip> Cheer(const std::string& path) {
  ClipBuilder clip(1.4f);
  // The slow attack of 0.25 makes the noise swell instead of hit. It runs nearly the whole clip,
  // while the last arpeggio note ends at 0.27 + 0.5 = 0.77, so the noise alone carries the tail.
  clip.Add(NoiseBurst{.start = 0.0f,
                      .length = 1.35f,
                      .attack = 0.25f,
                      .decay = 0.5f,
                      .gain = 0.5f,
                      .cutoffStart = 2500.0f,
                      .cutoffEnd = 1200.0f,
                      .seed = 0xc4ee7u});
  const std::vector<Partial> pluck{{1, 1.0f}, {2, 0.5f, 0.15f}, {3, 0.25f, 0.1f}};
  const float notes[] = {784.0f, 988.0f, 1175.0f, 1568.0f};
  for (int i = 0; i < 4; ++i) {
    clip.Add(Note{.start = 0.09f * static_cast<float>(i),
                  .length = 0.5f,
                  .freq = notes[i],
                  .attack = 0.003f,
                  .decay = 0.2f,
                  .release = 0.1f,
                  .gain = 0.7f,
                  .partials = pluck});
  }
  return clip.Finish(path, 0.7f);
}

// Air rushing past: a noise sweep up and down.
std::shared_ptr<const AudioClip> Whoosh(const std::string& path) {
  ClipBuilder clip(0.5f);
  // The cutoff climbs throughout, from 400 to 3500; the rise and fall is in the loudness, set by
  // attack and decay.
  clip.Add(NoiseBurst{.start = 0.0f,
                      .length = 0.48f,
                      .attack = 0.15f,
                      .decay = 0.2f,
                      .gain = 1.0f,
                      .cutoffStart = 400.0f,
                      .cutoffEnd = 3500.0f,
                      .seed = 0x3005u});
  return clip.Finish(path, 0.5f);
}

// Four bars at 120 beats a minute, a major pentatonic tune over a walking bass and soft
// off-beat shakers; it ends where it began, so plays back to back make one loop.
std::shared_ptr<const AudioClip> Music(const std::string& path) {
  const float beat = 0.5f;
  // The clip length comes from FeedbackSounds, but the score below is fixed at 4 bars * 4 beats *
  // 0.5 = 8 seconds. Both must agree, or the loop gains a gap or loses its end.
  ClipBuilder clip(FeedbackSounds::kMusicSeconds);
  const float bass[4] = {130.81f, 110.0f, 87.31f, 98.0f};  // C, A, F, G
  const std::vector<Partial> round{{1, 1.0f}, {2, 0.3f}, {3, 0.08f}};
  const std::vector<Partial> pluck{{1, 1.0f}, {2, 0.35f, 0.2f}, {3, 0.15f, 0.12f}};
  // Scale steps of the tune, one an eighth note; 0 rests.
  const float tune[32] = {523.25f, 0, 659.25f, 783.99f, 880.0f,  0, 783.99f, 659.25f,
                          587.33f, 0, 659.25f, 523.25f, 440.0f,  0, 523.25f, 0,
                          523.25f, 0, 440.0f,  523.25f, 587.33f, 0, 659.25f, 587.33f,
                          523.25f, 0, 587.33f, 659.25f, 783.99f, 0, 659.25f, 0};
  for (int bar = 0; bar < 4; ++bar) {
    for (int b = 0; b < 4; ++b) {
      const float t = (bar * 4 + b) * beat;
      // Odd beats play 1.5 times the bar's root, a fifth above it: bar 0 alternates 130.81 and
      // about 196.2. In bar 2, beat 3 starts at (2 * 4 + 3) * 0.5 = 5.5 seconds.
      clip.Add(Note{.start = t,
                    .length = beat * 0.9f,
                    .freq = bass[bar] * (b % 2 ? 1.5f : 1.0f),
                    .attack = 0.01f,
                    .decay = 0.35f,
                    .release = 0.06f,
                    .gain = 0.55f,
                    .partials = round});
      // Half a beat later puts the shaker between two bass notes. The seed runs from 0x5a00 to
      // 0x5a0f, so no two of the 16 shakers share one.
      clip.Add(NoiseBurst{.start = t + beat / 2,
                          .length = 0.06f,
                          .attack = 0.002f,
                          .decay = 0.02f,
                          .gain = 0.12f,
                          .cutoffStart = 7000.0f,
                          .cutoffEnd = 7000.0f,
                          .highPass = true,
                          .seed = 0x5a00u + static_cast<uint32_t>(bar * 4 + b)});
    }
  }
  // Each step is a quarter of a second, so 32 steps fill the same 8 seconds as the bass. The final
  // step is a rest and the last tune note ends at 7.5 + 0.225 = 7.725, clear of the loop's seam.
  for (int i = 0; i < 32; ++i) {
    if (tune[i] == 0) continue;
    clip.Add(Note{.start = i * beat / 2,
                  .length = beat * 0.45f,
                  .freq = tune[i],
                  .attack = 0.004f,
                  .decay = 0.22f,
                  .release = 0.05f,
                  .gain = 0.35f,
                  .partials = pluck});
  }
  return clip.Finish(path, 0.45f);
}

}  // namespace

// Takes a reference, so the caller has to make sure that an audio service exists first.
void RegisterFeedbackSounds(engine::Audio& audio) {
  audio.RegisterClip(FeedbackSounds::kClick, Click);
  audio.RegisterClip(FeedbackSounds::kPurchase, Purchase);
  audio.RegisterClip(FeedbackSounds::kDenied, Denied);
  audio.RegisterClip(FeedbackSounds::kCheer, Cheer);
  audio.RegisterClip(FeedbackSounds::kWhoosh, Whoosh);
  audio.RegisterClip(FeedbackSounds::kMusic, Music);
}

}  // namespace scene
