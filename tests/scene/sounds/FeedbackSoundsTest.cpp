// The player feedback's synthesized sounds: each path gives an audible, unclipped clip that starts
// and ends silent and differs from the others; the music is one clip as long as its loop, busy
// from its first bar to its last, so plays back to back make one steady loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "game/presentation/FeedbackSounds.h"
#include "scene/sounds/SoundRecipes.h"

namespace {

const std::vector<std::string> kFeedbackSounds{FeedbackSounds::kClick,  FeedbackSounds::kPurchase,
                                               FeedbackSounds::kDenied, FeedbackSounds::kCheer,
                                               FeedbackSounds::kWhoosh, FeedbackSounds::kMusic};

float Rms(const engine::AudioClip& clip, float from, float to) {
  const auto first = static_cast<size_t>(from * clip.sampleRate);
  const auto last = std::min(clip.samples.size(), static_cast<size_t>(to * clip.sampleRate));
  double sum = 0.0;
  for (size_t i = first; i < last; ++i) sum += clip.samples[i] * clip.samples[i];
  return last > first ? static_cast<float>(std::sqrt(sum / static_cast<double>(last - first))) : 0.0f;
}

class FeedbackSoundsTest : public testing::Test {
 protected:
  FeedbackSoundsTest() {
    audio = engine.AddSystem(std::make_unique<engine::Audio>());
    scene::RegisterSounds(engine);
  }
  engine::Engine engine;
  engine::Audio* audio = nullptr;
};

TEST_F(FeedbackSoundsTest, EachIsAudibleUnclippedSilentAtItsEndsAndItsOwn) {
  std::vector<std::shared_ptr<const engine::AudioClip>> clips;
  for (const auto& path : kFeedbackSounds) {
    SCOPED_TRACE(path);
    const auto clip = audio->Load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->path, path);
    float peak = 0.0f;
    for (float s : clip->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f);
    EXPECT_GT(Rms(*clip, 0.0f, clip->Duration()), 0.01f);
    EXPECT_LT(std::abs(clip->samples.front()), 1e-3f);
    EXPECT_LT(std::abs(clip->samples.back()), 1e-3f);
    for (const auto& other : clips) EXPECT_NE(other->samples, clip->samples);
    clips.push_back(clip);
  }
  // A click is short enough to sit under every press.
  EXPECT_LT(audio->Load(FeedbackSounds::kClick)->Duration(), 0.1f);
}

TEST_F(FeedbackSoundsTest, TheMusicFillsItsLoopEvenly) {
  const auto music = audio->Load(FeedbackSounds::kMusic);
  ASSERT_NE(music, nullptr);
  EXPECT_NEAR(music->Duration(), FeedbackSounds::kMusicSeconds, 1.0f / 44100.0f * 2);
  // Each of the four bars is about as loud as the others: no silent gap in the loop.
  std::vector<float> bars;
  const float bar = FeedbackSounds::kMusicSeconds / 4;
  for (int i = 0; i < 4; ++i)
    bars.push_back(Rms(*music, bar * static_cast<float>(i), bar * static_cast<float>(i + 1)));
  const auto [low, high] = std::minmax_element(bars.begin(), bars.end());
  EXPECT_GT(*low, 0.02f);
  EXPECT_LT(*high / *low, 2.0f);
}

}  // namespace
