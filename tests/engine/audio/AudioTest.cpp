#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"

namespace engine {
namespace {

const std::vector<std::string> kGameSounds{"Sound/Money",      "Sound/Medal", "Sound/Obstacle", "Sound/ShootReady",
                                           "Sound/Countdown3", "Sound/Shoot", "Sound/LevelEnd"};

float Rms(const AudioClip& clip, float from, float to) {
  const auto first = static_cast<size_t>(from * clip.sampleRate);
  const auto last = std::min(clip.samples.size(), static_cast<size_t>(to * clip.sampleRate));
  double sum = 0.0;
  for (size_t i = first; i < last; ++i) sum += clip.samples[i] * clip.samples[i];
  return last > first ? static_cast<float>(std::sqrt(sum / static_cast<double>(last - first))) : 0.0f;
}

TEST(ClipSynthTest, EveryGameSoundIsAudibleUnclippedAndStartsAndEndsSilent) {
  for (const auto& path : kGameSounds) {
    SCOPED_TRACE(path);
    const auto clip = SynthesizeClip(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->path, path);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_GT(clip->Duration(), 0.05f);
    EXPECT_LT(clip->Duration(), 3.5f);
    float peak = 0.0f;
    for (float s : clip->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f);
    EXPECT_GT(Rms(*clip, 0.0f, clip->Duration()), 0.02f);
    // A step at either end is heard as a click.
    EXPECT_LT(std::abs(clip->samples.front()), 1e-3f);
    EXPECT_LT(std::abs(clip->samples.back()), 1e-3f);
    EXPECT_LT(std::abs(clip->samples[1]), 0.02f);
  }
}

TEST(ClipSynthTest, SoundsAreDistinctAndRepeatable) {
  std::vector<std::shared_ptr<const AudioClip>> clips;
  for (const auto& path : kGameSounds) clips.push_back(SynthesizeClip(path));
  for (size_t i = 0; i < clips.size(); ++i) {
    EXPECT_EQ(SynthesizeClip(kGameSounds[i])->samples, clips[i]->samples) << kGameSounds[i];
    for (size_t j = i + 1; j < clips.size(); ++j) {
      EXPECT_NE(clips[i]->samples, clips[j]->samples) << kGameSounds[i] << " vs " << kGameSounds[j];
    }
  }
}

TEST(ClipSynthTest, CountdownBeepsOncePerSecondForThreeSeconds) {
  const auto clip = SynthesizeClip("Sound/Countdown3");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->Duration(), 3.0f, 0.3f);
  for (int beep = 0; beep < 3; ++beep) {
    SCOPED_TRACE(beep);
    const float at = static_cast<float>(beep);
    EXPECT_GT(Rms(*clip, at, at + 0.12f), 0.1f);
    EXPECT_LT(Rms(*clip, at + 0.3f, at + 0.9f), 1e-4f);
  }
}

TEST(ClipSynthTest, UnknownPathLoadsAsNothing) {
  for (const std::string path : {"", "Sound/", "Sound/Nope", "sound/money", "Money", "Sound/Money "}) {
    EXPECT_EQ(SynthesizeClip(path), nullptr) << '"' << path << '"';
  }
}

struct BackendLog {
  std::vector<std::string> uploads;
  std::vector<std::pair<std::string, float>> plays;
  std::vector<float> masterVolumes;
};

class FakeBackend : public AudioBackend {
 public:
  explicit FakeBackend(BackendLog& log) : log_(log) {}
  void Upload(const AudioClip& clip) override { log_.uploads.push_back(clip.path); }
  void PlayOneShot(const AudioClip& clip, float volume) override { log_.plays.emplace_back(clip.path, volume); }
  void SetMasterVolume(float volume) override { log_.masterVolumes.push_back(volume); }

 private:
  BackendLog& log_;
};

TEST(AudioTest, LoadSynthesizesOncePerPathAndUploadsOnce) {
  BackendLog log;
  Audio audio;
  audio.SetBackend(std::make_unique<FakeBackend>(log));
  const auto first = audio.Load("Sound/Medal");
  const auto second = audio.Load("Sound/Medal");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(audio.Load("Sound/Missing"), nullptr);
  EXPECT_EQ(audio.Load("Sound/Missing"), nullptr);
  EXPECT_EQ(log.uploads, std::vector<std::string>{"Sound/Medal"});
}

TEST(AudioTest, LateBackendGetsLoadedClipsAndCurrentVolume) {
  BackendLog log;
  Audio audio;
  const auto clip = audio.Load("Sound/Shoot");
  audio.SetVolume(0.0f);
  audio.SetBackend(std::make_unique<FakeBackend>(log));
  EXPECT_EQ(log.uploads, std::vector<std::string>{"Sound/Shoot"});
  EXPECT_EQ(log.masterVolumes, std::vector<float>{0.0f});
  audio.PlayOneShot(clip, 1.0f);
  EXPECT_EQ(log.uploads.size(), 1u);
  EXPECT_EQ(log.plays.size(), 1u);
}

TEST(AudioTest, PlaysAreRecordedWithVolumesAndFrameEvenWhenMuted) {
  BackendLog log;
  Audio audio;
  audio.SetBackend(std::make_unique<FakeBackend>(log));
  const auto money = audio.Load("Sound/Money");
  audio.SetFrame(12);
  audio.PlayOneShot(money, 0.5f);
  audio.SetVolume(0.0f);
  audio.SetFrame(13);
  audio.PlayOneShot(money, 0.55f);
  audio.PlayOneShot(nullptr, 1.0f);
  audio.PlayOneShot(audio.Load("Sound/Missing"), 1.0f);

  ASSERT_EQ(audio.Plays().size(), 2u);
  EXPECT_EQ(audio.Plays()[0].path, "Sound/Money");
  EXPECT_FLOAT_EQ(audio.Plays()[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(audio.Plays()[0].listenerVolume, 1.0f);
  EXPECT_EQ(audio.Plays()[0].frame, 12);
  EXPECT_FLOAT_EQ(audio.Plays()[1].volume, 0.55f);
  EXPECT_FLOAT_EQ(audio.Plays()[1].listenerVolume, 0.0f);
  EXPECT_EQ(audio.Plays()[1].frame, 13);
  EXPECT_EQ(log.plays.size(), 2u);
  audio.ClearPlays();
  EXPECT_TRUE(audio.Plays().empty());
}

TEST(AudioTest, VolumesAreClampedToUnitRange) {
  BackendLog log;
  Audio audio;
  audio.SetBackend(std::make_unique<FakeBackend>(log));
  log.masterVolumes.clear();
  const struct {
    float given;
    float expected;
  } cases[] = {{-1.0f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {std::nanf(""), 0.0f}};
  for (const auto& c : cases) {
    audio.SetVolume(c.given);
    EXPECT_FLOAT_EQ(audio.Volume(), c.expected) << c.given;
    EXPECT_FLOAT_EQ(log.masterVolumes.back(), c.expected) << c.given;
    audio.PlayOneShot(audio.Load("Sound/Money"), c.given);
    EXPECT_FLOAT_EQ(log.plays.back().second, c.expected) << c.given;
  }
}

TEST(AudioTest, HeadlessServiceOnlyRecords) {
  Audio audio;
  audio.PlayOneShot(audio.Load("Sound/LevelEnd"), 1.0f);
  ASSERT_EQ(audio.Plays().size(), 1u);
  EXPECT_EQ(audio.Plays()[0].path, "Sound/LevelEnd");
  EXPECT_EQ(audio.Backend(), nullptr);
}

}  // namespace
}  // namespace engine
