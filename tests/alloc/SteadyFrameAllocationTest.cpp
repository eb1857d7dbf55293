// Steady frames allocate nothing: the idle main screen, running (a finger down steering, the
// rivals' sweep frames among them) and the finale, a few hundred frames each. A frame counts as
// steady when nothing came or went in it: no object made, marked or freed, no component going
// live or dead, no trigger enter, no sound, pulse, analytics event or log line recorded. The collision
// library takes fresh memory through new as well.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/HeadlessDriver.h"
#include "app/Levels.h"
#include "engine/analytics/Analytics.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Random.h"
#include "engine/haptics/Haptics.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Physics.h"
#include "scene/Scenes.h"
#include "tests/alloc/CountingNew.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Counts components that go live or dead and objects marked for destruction.
class ChangeWatch : public engine::EngineSystem {
 public:
  void OnComponentLive(engine::Component&) override { ++changes; }
  void OnComponentDead(engine::Component&) override { ++changes; }
  void OnObjectMarked(engine::SceneObject&) override { ++changes; }
  uint64_t changes = 0;
};

class SteadyFrameAllocationTest : public testing::Test {
 protected:
  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = scene::CreateGameEngine(prefs_);
    watch_ = engine_->AddSystem(std::make_unique<ChangeWatch>());
    engine::Random::InitState(7);
    engine_->LoadSceneNow(scene::kSampleScene);
  }
  void TearDown() override {
    engine_.reset();
    prefs_.reset();
  }

  // What a frame may leave behind that a steady frame never does.
  struct Marks {
    size_t objects = 0;
    uint64_t lastId = 0;
    uint64_t records = 0;
    uint64_t changes = 0;
    bool operator==(const Marks&) const = default;
  };
  Marks Now() const {
    Marks m;
    m.objects = engine_->Objects().size();
    m.lastId = engine_->Objects().empty() ? 0 : engine_->Objects().back()->Id();
    const auto* audio = engine_->GetSystem<engine::Audio>();
    const auto* haptics = engine_->GetSystem<engine::Haptics>();
    const auto* analytics = engine_->GetSystem<engine::Analytics>();
    m.changes = watch_->changes + engine_->GetSystem<engine::Physics>()->BeganCount();
    m.records = audio->Plays().size() + audio->DroppedPlays() + haptics->Pulses().size() +
                haptics->DroppedPulses() + analytics->Events().size() + analytics->DroppedEvents() +
                engine_->Debug().LogLines().size() + engine_->Debug().DroppedLogLines();
    return m;
  }

  // One frame; its allocations when it was steady, -1 when something came or went.
  long CountedFrame() {
    const Marks before = Now();
    alloc_count::Arm();
    engine_->Frame(HeadlessDriver::kFrameTime);
    const uint64_t made = alloc_count::Disarm();
    const bool steady = Now() == before;
    alloc_count::EndFrame(steady);
    return steady ? static_cast<long>(made) : -1;
  }

  struct Tally {
    long steady = 0;
    long allocating = 0;  // steady frames that allocated
    uint64_t allocations = 0;
  };
  void Add(Tally& t, long made) {
    if (made < 0) return;
    ++t.steady;
    if (made > 0) {
      ++t.allocating;
      t.allocations += static_cast<uint64_t>(made);
    }
  }

  testsupport::TempFolder temp_{"alloc"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
  ChangeWatch* watch_ = nullptr;
};

// Frames after a phase began before it counts as steady: lists reach their working size.
constexpr long kWarmFrames = 60;

TEST_F(SteadyFrameAllocationTest, TheMainScreenRunningAndTheFinaleAllocateNothingInASteadyFrame) {
  Tally idle;
  for (long i = 0; i < kWarmFrames + 300; ++i) {
    const long made = CountedFrame();
    if (i >= kWarmFrames) Add(idle, made);
  }

  // The autopilot plays on: running with its finger down, then the finale up to the panel.
  std::map<Bot::Phase, Tally> byPhase;
  LevelPlayer player(*engine_, LevelsSettings{.levels = 1, .bot = true, .skill = 0.8f, .seed = 7});
  Bot::Phase phase = player.Pilot().CurrentPhase();
  long inPhase = 0;
  long sweepFrames = 0;
  while (!player.PanelShown() && !player.Fault()) {
    player.BeforeFrame(HeadlessDriver::kFrameTime);
    const long made = CountedFrame();
    player.AfterFrame();
    if (player.Pilot().CurrentPhase() != phase) {
      phase = player.Pilot().CurrentPhase();
      inPhase = 0;
    }
    if (++inPhase > kWarmFrames) {
      Add(byPhase[phase], made);
      // Both rivals sweep on every tenth frame of the run.
      if (phase == Bot::Phase::Running && made >= 0 && engine_->FrameCount() % 10 == 0) ++sweepFrames;
    }
  }
  ASSERT_FALSE(player.Fault()) << *player.Fault();

  Tally finale;
  for (Bot::Phase p : {Bot::Phase::Finish, Bot::Phase::Aiming, Bot::Phase::Shot, Bot::Phase::WaitNext}) {
    finale.steady += byPhase[p].steady;
    finale.allocating += byPhase[p].allocating;
    finale.allocations += byPhase[p].allocations;
  }
  const Tally& running = byPhase[Bot::Phase::Running];
  // Enough steady frames of each kind that the check means something.
  EXPECT_GE(idle.steady, 300);
  EXPECT_GE(running.steady, 1000);
  EXPECT_GE(sweepFrames, 100);
  EXPECT_GE(finale.steady, 200);
  EXPECT_EQ(idle.allocations, 0u) << idle.allocating << " of " << idle.steady << " idle frames allocated";
  EXPECT_EQ(running.allocations, 0u) << running.allocating << " of " << running.steady
                                     << " running frames allocated";
  EXPECT_EQ(finale.allocations, 0u) << finale.allocating << " of " << finale.steady
                                    << " finale frames allocated";
}

}  // namespace
