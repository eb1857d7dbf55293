/*
 * Synthesizes the seven main game sounds and registers them, then the feedback sounds, with the
 * engine's audio service. A recipe layers Note and NoiseBurst events in a ClipBuilder of fixed
 * length and returns the finished clip for the path it receives. Timing is written as plain
 * seconds in each recipe, so layers that belong to one hit share a start value and must be moved
 * together. The recipes share no state, and each can be changed alone as long as its layers still
 * fit its clip.
 */
#include "scene/sounds/SoundRecipes.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Engine.h"
#include "scene/sounds/FeedbackSoundRecipes.h"

namespace scene {

namespace {

using engine::AudioClip;
using engine::ClipBuilder;
using engine::NoiseBurst;
using engine::Note;
using engine::Partial;

// Two quick rising square-ish notes, the second ringing out.
std::shared_ptr<const AudioClip> Money(const std::string& path) {
  ClipBuilder clip(0.42f);
  const std::vector<Partial> bright{
      {1, 1.0f}, {2, 0.32f}, {3, 0.22f, 0.12f}, {4, 0.08f, 0.08f}, {5, 0.06f, 0.05f}};
  // The decay is much longer than the note, so this first note stays almost level and is cut short
  // by its release, while the second has room to fade.
  clip.Add(Note{.start = 0.0f,
                .length = 0.075f,
                .freq = 987.8f,
                .attack = 0.002f,
                .decay = 0.5f,
                .release = 0.008f,
                .gain = 0.8f,
                .partials = bright});
  // Starting at 0.07, before the first note ends at 0.075, leaves no hole between the two. It ends
  // at 0.07 + 0.34 = 0.41 in a clip of 0.42.
  clip.Add(Note{.start = 0.07f,
                .length = 0.34f,
                .freq = 1318.5f,
                .attack = 0.002f,
                .decay = 0.14f,
                .release = 0.06f,
                .gain = 1.0f,
                .partials = bright});
  return clip.Finish(path, 0.7f);
}

// Two bell strikes a fifth apart with the slightly stretched partials of a struck bar.
std::shared_ptr<const AudioClip> Medal(const std::string& path) {
  ClipBuilder clip(1.1f);
  // The strikes below set no decay of their own. Each partial carries a third number instead, from
  // 0.45 for the lowest down to 0.07 for the highest, so the bright part of the bell dies first.
  const std::vector<Partial> bell{
      {1, 1.0f, 0.45f}, {2, 0.22f, 0.3f}, {2.756f, 0.3f, 0.16f}, {5.404f, 0.12f, 0.07f}};
  clip.Add(Note{.start = 0.0f,
                .length = 0.9f,
                .freq = 1046.5f,
                .attack = 0.001f,
                .release = 0.2f,
                .gain = 0.75f,
                .partials = bell});
  // Starts while the first strike still rings, so the two blend, and ends at 0.11 + 0.98 = 1.09,
  // just inside the 1.1 clip.
  clip.Add(Note{.start = 0.11f,
                .length = 0.98f,
                .freq = 1568.0f,
                .attack = 0.001f,
                .release = 0.25f,
                .gain = 0.85f,
                .partials = bell});
  return clip.Finish(path, 0.75f);
}

// A low thud whose pitch falls, over a short muffled noise hit.
std::shared_ptr<const AudioClip> Obstacle(const std::string& path) {
  ClipBuilder clip(0.36f);
  // The fall from 190 to 70 is what reads as weight; the upper partials have very short third
  // values, so they colour just the moment of impact.
  clip.Add(Note{.start = 0.0f,
                .length = 0.34f,
                .freq = 190.0f,
                .freqEnd = 70.0f,
                .glide = 0.12f,
                .attack = 0.002f,
                .decay = 0.07f,
                .release = 0.05f,
                .gain = 1.0f,
                .partials = {{1, 1.0f}, {2, 0.35f, 0.03f}, {3.1f, 0.15f, 0.015f}}});
  // Louder than the tone but with a decay of 0.025 against 0.07, so it leads the hit and then
  // leaves the thud alone. Without highPass, and with the cutoff falling to 300, it stays dull.
  clip.Add(NoiseBurst{.start = 0.0f,
                      .length = 0.12f,
                      .attack = 0.001f,
                      .decay = 0.025f,
                      .gain = 1.6f,
                      .cutoffStart = 1400.0f,
                      .cutoffEnd = 300.0f,
                      .seed = 0x51f15eedu});
  return clip.Finish(path, 0.9f);
}

// A light metallic click, then a heavier clack a moment later.
std::shared_ptr<const AudioClip> ShootReady(const std::string& path) {
  ClipBuilder clip(0.34f);
  // The ratios 1.71 and 2.93 are not whole multiples, so the partials do not fuse into one musical
  // pitch and the tone sounds like metal.
  const std::vector<Partial> metal{{1, 1.0f}, {1.71f, 0.5f, 0.006f}, {2.93f, 0.3f, 0.004f}};
  clip.Add(NoiseBurst{.start = 0.0f,
                      .length = 0.03f,
                      .attack = 0.0005f,
                      .decay = 0.004f,
                      .gain = 0.9f,
                      .cutoffStart = 2500.0f,
                      .cutoffEnd = 2500.0f,
                      .highPass = true,
                      .seed = 0xc11c4u});
  clip.Add(Note{.start = 0.0f,
                .length = 0.06f,
                .freq = 2400.0f,
                .attack = 0.0005f,
                .decay = 0.01f,
                .release = 0.01f,
                .gain = 0.5f,
                .partials = metal});
  // The clack is built from three layers, this burst and the two notes after it. All start at 0.14
  // to be heard as one hit, so change the three starts together.
  clip.Add(NoiseBurst{.start = 0.14f,
                      .length = 0.06f,
                      .attack = 0.0005f,
                      .decay = 0.008f,
                      .gain = 1.2f,
                      .cutoffStart = 1800.0f,
                      .cutoffEnd = 1800.0f,
                      .highPass = true,
                      .seed = 0xc1acu});
  clip.Add(Note{.start = 0.14f,
                .length = 0.1f,
                .freq = 1300.0f,
                .attack = 0.0005f,
                .decay = 0.018f,
                .release = 0.02f,
                .gain = 0.6f,
                .partials = metal});
  // The low falling note gives the clack the weight that the first click lacks. It ends last, at
  // 0.14 + 0.12 = 0.26, within the 0.34 clip.
  clip.Add(Note{.start = 0.14f,
                .length = 0.12f,
                .freq = 190.0f,
                .freqEnd = 120.0f,
                .glide = 0.05f,
                .attack = 0.001f,
                .decay = 0.025f,
                .release = 0.03f,
                .gain = 0.5f});
  return clip.Finish(path, 0.8f);
}

// Three steady beeps one second apart, filling three seconds up to the shot.
std::shared_ptr<const AudioClip> Countdown3(const std::string& path) {
  // The last beep ends at 2.18, and the silence after it is deliberate length: it completes the
  // third second, so that the clip's end marks the shot. Trimming it would break that timing.
  ClipBuilder clip(3.0f);
  const std::vector<Partial> beep{{1, 1.0f}, {2, 0.18f}, {3, 0.1f}};
  for (int i = 0; i < 3; ++i) {
    clip.Add(Note{.start = static_cast<float>(i),
                  .length = 0.18f,
                  .freq = 880.0f,
                  .attack = 0.005f,
                  .decay = 0.6f,
                  .release = 0.04f,
                  .gain = 1.0f,
                  .partials = beep});
  }
  return clip.Finish(path, 0.7f);
}

// A sharp crack, a noisy blast that darkens as it dies, and a deep body thump.
std::shared_ptr<const AudioClip> Shoot(const std::string& path) {
  ClipBuilder clip(0.8f);
  // Three layers start together and differ in how long they last: this crack is over by 0.05, the
  // thump by 0.45 and the blast by 0.78, which nearly fills the clip.
  clip.Add(NoiseBurst{.start = 0.0f,
                      .length = 0.05f,
                      .attack = 0.0003f,
                      .decay = 0.006f,
                      .gain = 1.4f,
                      .cutoffStart = 3000.0f,
                      .cutoffEnd = 3000.0f,
                      .highPass = true,
                      .seed = 0x5407u});
  // The cutoff sweeps from 7000 to 250, so the high frequencies go first and the end of the blast
  // is a rumble.
  clip.Add(NoiseBurst{.start = 0.0f,
                      .length = 0.78f,
                      .attack = 0.001f,
                      .decay = 0.11f,
                      .gain = 1.6f,
                      .cutoffStart = 7000.0f,
                      .cutoffEnd = 250.0f,
                      .seed = 0xb1a57u});
  clip.Add(Note{.start = 0.0f,
                .length = 0.45f,
                .freq = 130.0f,
                .freqEnd = 45.0f,
                .glide = 0.2f,
                .attack = 0.001f,
                .decay = 0.1f,
                .release = 0.08f,
                .gain = 0.9f,
                .partials = {{1, 1.0f}, {2, 0.25f, 0.04f}}});
  return clip.Finish(path, 0.95f);
}

// A rising brassy arpeggio landing on a held chord with a little vibrato.
std::shared_ptr<const AudioClip> LevelEnd(const std::string& path) {
  ClipBuilder clip(1.55f);
  // The higher partials from the fourth up have ever smaller third values, 0.5 down to 0.25, so a
  // held note grows mellower.
  const std::vector<Partial> brass{{1, 1.0f},        {2, 0.6f},        {3, 0.42f},       {4, 0.28f, 0.5f},
                                   {5, 0.18f, 0.4f}, {6, 0.11f, 0.3f}, {7, 0.07f, 0.25f}};
  const float run[] = {523.25f, 659.25f, 783.99f};
  for (int i = 0; i < 3; ++i) {
    // Each note lasts exactly one step of 0.13, so the run has no gaps and ends at 3 * 0.13 =
    // 0.39, where the chord begins. A new step length means a new chord start.
    clip.Add(Note{.start = 0.13f * static_cast<float>(i),
                  .length = 0.13f,
                  .freq = run[i],
                  .attack = 0.012f,
                  .decay = 0.4f,
                  .release = 0.03f,
                  .gain = 0.8f,
                  .partials = brass});
  }
  // The chord holds the run's three notes and adds the octave above the first. The arrays pair up
  // by index: the new top note gets 0.8 and leads, the others 0.4 or less. All end at 0.39 + 1.14
  // = 1.53, inside the 1.55 clip.
  const float chord[] = {1046.5f, 783.99f, 659.25f, 523.25f};
  const float level[] = {0.8f, 0.4f, 0.35f, 0.35f};
  for (int i = 0; i < 4; ++i) {
    clip.Add(Note{.start = 0.39f,
                  .length = 1.14f,
                  .freq = chord[i],
                  .attack = 0.02f,
                  .decay = 0.9f,
                  .release = 0.35f,
                  .gain = level[i],
                  .vibratoRate = 5.5f,
                  .vibratoDepth = 0.004f,
                  .partials = brass});
  }
  return clip.Finish(path, 0.8f);
}

}  // namespace

void RegisterSounds(engine::Engine& engine) {
  auto* audio = engine.GetSystem<engine::Audio>();
  // An audio service attached after this return has no recipes until the function is called again.
  if (!audio) return;
  // The paths are plain strings that must match what the game loads, letter for letter; the
  // compiler cannot catch a difference.
  audio->RegisterClip("Sound/Money", Money);
  audio->RegisterClip("Sound/Medal", Medal);
  audio->RegisterClip("Sound/Obstacle", Obstacle);
  audio->RegisterClip("Sound/ShootReady", ShootReady);
  audio->RegisterClip("Sound/Countdown3", Countdown3);
  audio->RegisterClip("Sound/Shoot", Shoot);
  audio->RegisterClip("Sound/LevelEnd", LevelEnd);
  RegisterFeedbackSounds(*audio);
}

}  // namespace scene
