// The records the dump shows (sounds, haptic pulses, analytics events, log lines): whole within
// a scene, the newest kept across scene loads, the ones let go counted in the dump, and every
// analytics event still handed to the sinks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/MemoryRecorder.h"
#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/Records.h"
#include "engine/debug/StateDump.h"
#include "engine/haptics/Haptics.h"

namespace engine {
namespace {

// An engine with the three services and an empty scene to reload.
struct RecordingEngine {
  RecordingEngine() {
    audio = engine.AddSystem(std::make_unique<Audio>());
    haptics = engine.AddSystem(std::make_unique<Haptics>());
    analytics = engine.AddSystem(std::make_unique<Analytics>());
    audio->RegisterClip("Sound/Tick",
                        [](const std::string& path) { return ClipBuilder(0.01f).Finish(path, 1.0f); });
    engine.RegisterScene("Empty", [](Engine&) {});
  }
  Engine engine;
  Audio* audio = nullptr;
  Haptics* haptics = nullptr;
  Analytics* analytics = nullptr;
};

// One kind of record: how to make the n-th, how many are kept, what the n-th kept one is, and
// the dump's keys for the list and its dropped count.
struct RecordKind {
  const char* name;
  std::function<void(RecordingEngine&, int n)> make;
  std::function<size_t(const RecordingEngine&)> count;
  std::function<int(const RecordingEngine&, size_t i)> numberAt;  // n of the i-th kept record
  const char* listKey;
  const char* droppedKey;
};

const RecordKind kKinds[] = {
    {"Sounds",
     [](RecordingEngine& r, int n) {
       r.audio->SetFrame(n);
       r.audio->PlayOneShot(r.audio->Load("Sound/Tick"));
     },
     [](const RecordingEngine& r) { return r.audio->Plays().size(); },
     [](const RecordingEngine& r, size_t i) { return r.audio->Plays()[i].frame; }, "sounds", "soundsDropped"},
    {"HapticPulses",
     [](RecordingEngine& r, int n) {
       r.haptics->SetFrame(n);
       r.haptics->Pulse(HapticType::SoftImpact);
     },
     [](const RecordingEngine& r) { return r.haptics->Pulses().size(); },
     [](const RecordingEngine& r, size_t i) { return r.haptics->Pulses()[i].frame; }, "haptics",
     "hapticsDropped"},
    {"AnalyticsEvents",
     [](RecordingEngine& r, int n) { r.analytics->DesignEvent("Tick", static_cast<float>(n)); },
     [](const RecordingEngine& r) { return r.analytics->Events().size(); },
     [](const RecordingEngine& r, size_t i) { return static_cast<int>(r.analytics->Events()[i].value); },
     "analytics", "analyticsDropped"},
    {"LogLines", [](RecordingEngine& r, int n) { r.engine.Log(std::to_string(n)); },
     [](const RecordingEngine& r) { return r.engine.Debug().LogLines().size(); },
     [](const RecordingEngine& r, size_t i) { return std::stoi(r.engine.Debug().LogLines()[i]); }, "log",
     "logDropped"},
};

class Records : public testing::TestWithParam<RecordKind> {};

TEST_P(Records, StayWholeWithinASceneAndKeepTheNewestAcrossLoads) {
  const RecordKind& kind = GetParam();
  RecordingEngine r;
  r.engine.LoadSceneNow("Empty");
  const int made = static_cast<int>(kKeptRecords) + 44;
  for (int n = 1; n <= made; ++n) kind.make(r, n);
  EXPECT_EQ(kind.count(r), static_cast<size_t>(made)) << "nothing goes within a scene";
  auto dump = nlohmann::json::parse(StateDump::ToJson(r.engine));
  EXPECT_EQ(dump[kind.droppedKey], 0);

  r.engine.LoadSceneNow("Empty");
  ASSERT_EQ(kind.count(r), kKeptRecords);
  EXPECT_EQ(kind.numberAt(r, 0), 45) << "the oldest go first";
  EXPECT_EQ(kind.numberAt(r, kKeptRecords - 1), made);
  dump = nlohmann::json::parse(StateDump::ToJson(r.engine));
  EXPECT_EQ(dump[kind.listKey].size(), kKeptRecords);
  EXPECT_EQ(dump[kind.droppedKey], 44);

  r.engine.LoadSceneNow("Empty");  // fewer than kept: nothing more goes
  kind.make(r, made + 1);
  r.engine.LoadSceneNow("Empty");
  EXPECT_EQ(kind.count(r), kKeptRecords);
  EXPECT_EQ(nlohmann::json::parse(StateDump::ToJson(r.engine))[kind.droppedKey], 45);
}

INSTANTIATE_TEST_SUITE_P(Dump, Records, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<RecordKind>& info) {
                           return std::string(info.param.name);
                         });

TEST(RecordsTest, AnalyticsSinksGetEveryEventWhateverTheServiceKeeps) {
  RecordingEngine r;
  auto recorder = std::make_shared<MemoryRecorder>();
  r.analytics->Attach(recorder);
  const int made = 2 * static_cast<int>(kKeptRecords);
  for (int n = 0; n < made; ++n) {
    r.analytics->DesignEvent("Tick", static_cast<float>(n));
    if (n % 10 == 9) r.engine.LoadSceneNow("Empty");
  }
  EXPECT_EQ(recorder->Events().size(), static_cast<size_t>(made));
  EXPECT_EQ(r.analytics->Events().size() + r.analytics->DroppedEvents(), static_cast<size_t>(made));
}

}  // namespace
}  // namespace engine
