// One-shot plays from an audio source reach the engine's audio record (and the dump), at the
// call's volume times the source's; silent sources play nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/debug/StateDump.h"
#include "tests/support/TestSounds.h"

using namespace engine;

namespace {

// The audio service attached the way the game attaches it.
Audio& GetAudio(Engine& engine) {
  // A later call in the same test must reach the service that already holds the clips and the
  // recorded plays, so a new one is made only when the engine has none.
  if (Audio* audio = engine.GetSystem<Audio>()) return *audio;
  // The engine takes ownership, so the returned reference is good only as long as the engine
  // lives.
  Audio* audio = engine.AddSystem(std::make_unique<Audio>());
  testsupport::RegisterTestSounds(*audio, {"Sound/Money", "Sound/Medal", "Sound/Obstacle"});
  return *audio;
}

struct PlayCase {
  const char* name;
  float sourceVolume;
  float scale;
  // A play needs mute off and both of the others on; each silent row below changes just one of the
  // three.
  bool mute, enabled, objectActive;
  bool played;
  // Compared only when a play is expected, so the silent rows just hold 0.
  float recordedVolume;
};

class OneShot : public testing::TestWithParam<PlayCase> {};

TEST_P(OneShot, IsRecordedWithItsVolume) {
  const PlayCase& c = GetParam();
  Engine engine;
  GetAudio(engine);
  SceneObject* o = engine.CreateObject("AudioSource");
  o->SetTag("source");
  auto* source = o->AddComponent<AudioSource>();
  source->volume = c.sourceVolume;
  source->mute = c.mute;
  source->SetEnabled(c.enabled);
  o->SetActive(c.objectActive);
  // One frame runs before the play, which is why the record is expected to carry frame 1.
  engine.Frame(1.0f / 60.0f);
  source->PlayOneShot(GetAudio(engine).Load("Sound/Money"), c.scale);
  const auto& plays = GetAudio(engine).Plays();
  // An assertion rather than an expectation, because plays[0] is read below and must exist.
  ASSERT_EQ(plays.size(), c.played ? 1u : 0u) << c.name;
  EXPECT_EQ(source->PlayCount(), c.played ? 1 : 0);
  if (!c.played) return;
  EXPECT_EQ(plays[0].path, "Sound/Money");
  EXPECT_FLOAT_EQ(plays[0].volume, c.recordedVolume) << c.name;
  EXPECT_EQ(plays[0].frame, 1);
}

// The recorded volume is source times call: 0.5 * 0.6 = 0.3, while 1.0 * 3.0 is cut to 1.0. The
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Audio, OneShot,
    testing::Values(PlayCase{"FullVolume", 1.0f, 1.0f, false, true, true, true, 1.0f},
                    PlayCase{"CallVolumeTimesSourceVolume", 0.5f, 0.6f, false, true, true, true, 0.3f},
                    PlayCase{"LoudCallIsClamped", 1.0f, 3.0f, false, true, true, true, 1.0f},
                    PlayCase{"MutedSourcePlaysNothing", 1.0f, 1.0f, true, true, true, false, 0.0f},
                    PlayCase{"DisabledSourcePlaysNothing", 1.0f, 1.0f, false, false, true, false, 0.0f},
                    PlayCase{"HiddenSourcePlaysNothing", 1.0f, 1.0f, false, true, false, false, 0.0f}),
    [](const testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

TEST(AudioSourceTest, PlaysShowInTheDumpWithTheListenerVolume) {
  Engine engine;
  GetAudio(engine);
  auto* source = engine.CreateObject("AudioSource")->AddComponent<AudioSource>();
  engine.Frame(1.0f / 60.0f);
  source->PlayOneShot(GetAudio(engine).Load("Sound/Medal"));
  // Set between the two plays, so the dump must show the listener volume each play had at its own
  // time: 1 for the first, 0 for the second.
  AudioListener::SetVolume(engine, 0.0f);  // muted from the settings: still recorded
  engine.Frame(1.0f / 60.0f);
  source->PlayOneShot(GetAudio(engine).Load("Sound/Obstacle"), 0.5f);
  source->PlayOneShot(nullptr);  // a missing sound plays nothing
  // Above the range, so it is cut to 1. It comes after the plays and must not alter what they
  // recorded.
  AudioListener::SetVolume(engine, 7.0f);
  EXPECT_FLOAT_EQ(AudioListener::Volume(engine), 1.0f);

  auto dump = nlohmann::json::parse(StateDump::ToJson(engine));
  const auto& sounds = dump["sounds"];
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["path"], "Sound/Medal");
  EXPECT_EQ(sounds[0]["frame"], 1);
  EXPECT_FLOAT_EQ(sounds[0]["listenerVolume"].get<float>(), 1.0f);
  EXPECT_EQ(sounds[1]["path"], "Sound/Obstacle");
  EXPECT_EQ(sounds[1]["frame"], 2);
  EXPECT_FLOAT_EQ(sounds[1]["volume"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(sounds[1]["listenerVolume"].get<float>(), 0.0f);
  const auto& fields = dump["objects"][0]["components"][0]["fields"];
  // The source's own count agrees with the record: the two real clips count, the null one does
  // not.
  EXPECT_EQ(fields["plays"], 2);
  EXPECT_EQ(fields["volume"], 1.0f);
  EXPECT_EQ(fields["mute"], false);
}

}  // namespace
