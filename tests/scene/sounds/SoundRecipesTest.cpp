// The game's synthesized sounds as the scene registers them: every path the game loads gives an
// audible, unclipped clip that starts and ends silent; the sounds differ from each other and are
// the same on every load; the countdown beeps once a second.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "scene/Scenes.h"
#include "scene/sounds/SoundRecipes.h"

namespace {

const std::vector<std::string> kGameSounds{"Sound/Money",      "Sound/Medal",      "Sound/Obstacle",
                                           "Sound/ShootReady", "Sound/Countdown3", "Sound/Shoot",
                                           "Sound/LevelEnd"};

float Rms(const engine::AudioClip& clip, float from, float to) {
  const auto first = static_cast<size_t>(from * clip.sampleRate);
  const auto last = std::min(clip.samples.size(), static_cast<size_t>(to * clip.sampleRate));
  double sum = 0.0;
  for (size_t i = first; i < last; ++i) sum += clip.samples[i] * clip.samples[i];
  return last > first ? static_cast<float>(std::sqrt(sum / static_cast<double>(last - first))) : 0.0f;
}

// An engine with only the audio service, and the scene's sounds registered on it.
class SoundRecipes : public testing::Test {
 protected:
  SoundRecipes() {
    audio = engine.AddSystem(std::make_unique<engine::Audio>());
    scene::RegisterSounds(engine);
  }
  // The clip as a fresh service makes it, to compare makes that share no cache.
  static std::shared_ptr<const engine::AudioClip> MadeAfresh(const std::string& path) {
    engine::Engine other;
    auto* otherAudio = other.AddSystem(std::make_unique<engine::Audio>());
    scene::RegisterSounds(other);
    return otherAudio->Load(path);
  }
  engine::Engine engine;
  engine::Audio* audio = nullptr;
};

TEST_F(SoundRecipes, EveryGameSoundIsAudibleUnclippedAndStartsAndEndsSilent) {
  for (const auto& path : kGameSounds) {
    SCOPED_TRACE(path);
    const auto clip = audio->Load(path);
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

TEST_F(SoundRecipes, SoundsAreDistinctAndRepeatable) {
  std::vector<std::shared_ptr<const engine::AudioClip>> clips;
  for (const auto& path : kGameSounds) clips.push_back(audio->Load(path));
  for (size_t i = 0; i < clips.size(); ++i) {
    ASSERT_NE(clips[i], nullptr) << kGameSounds[i];
    EXPECT_EQ(MadeAfresh(kGameSounds[i])->samples, clips[i]->samples) << kGameSounds[i];
    for (size_t j = i + 1; j < clips.size(); ++j) {
      EXPECT_NE(clips[i]->samples, clips[j]->samples) << kGameSounds[i] << " vs " << kGameSounds[j];
    }
  }
}

TEST_F(SoundRecipes, CountdownBeepsOncePerSecondForThreeSeconds) {
  const auto clip = audio->Load("Sound/Countdown3");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->Duration(), 3.0f, 0.3f);
  for (int beep = 0; beep < 3; ++beep) {
    SCOPED_TRACE(beep);
    const float at = static_cast<float>(beep);
    EXPECT_GT(Rms(*clip, at, at + 0.12f), 0.1f);
    EXPECT_LT(Rms(*clip, at + 0.3f, at + 0.9f), 1e-4f);
  }
}

TEST_F(SoundRecipes, OtherPathsLoadAsNothing) {
  for (const std::string path : {"", "Sound/", "Sound/Nope", "sound/money", "Money", "Sound/Money "}) {
    EXPECT_EQ(audio->Load(path), nullptr) << '"' << path << '"';
  }
}

TEST(SoundRegistration, RegisteringTheScenesRegistersTheSoundsWhenAudioIsAttached) {
  engine::Engine bare;
  scene::RegisterScenes(bare);  // no audio service attached: nothing to register with
  engine::Engine withAudio;
  auto* audio = withAudio.AddSystem(std::make_unique<engine::Audio>());
  EXPECT_FALSE(audio->HasClip("Sound/Money"));
  scene::RegisterScenes(withAudio);
  for (const auto& path : kGameSounds) EXPECT_TRUE(audio->HasClip(path)) << path;
}

}  // namespace
