// Whole levels headless. A level played by the autopilot from the scene load to the level-end
// panel, as one figure (target: at most 94 ms in a release build, with the process start-up
// that `runner --headless --bot` adds); and one frame of a running level with all three racers,
// the pickups' tweens and the rivals' sweeps live (target: at most 15 us). The level start on
// its own is TrackBench's figure.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "app/HeadlessDriver.h"
#include "app/Levels.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "scene/Scenes.h"

namespace {

namespace fs = std::filesystem;

// An engine on preferences of its own, removed afterwards.
class BenchGame {
 public:
  BenchGame() : folder_(fs::temp_directory_path() / ("level_bench_" + std::to_string(getpid()))) {
    fs::remove_all(folder_);
    prefs_ = engine::Preferences::Open((folder_ / "prefs.db").string());
    engine_ = CreateGameEngine(prefs_);
    engine::Random::InitState(1);
  }
  ~BenchGame() {
    engine_.reset();
    prefs_.reset();
    fs::remove_all(folder_);
  }
  engine::Engine& Engine() { return *engine_; }

 private:
  fs::path folder_;
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
};

constexpr float kDt = HeadlessDriver::kFrameTime;

// Runs frames under the player's input until `done` says stop; false when the level got stuck.
template <class Done>
bool PlayUntil(engine::Engine& engine, LevelPlayer& player, Done done) {
  while (!done()) {
    player.BeforeFrame(kDt);
    engine.Frame(kDt);
    player.AfterFrame();
    if (player.Fault()) return false;
  }
  return true;
}

void BM_WholeLevelWithTheAutopilot(benchmark::State& state) {
  BenchGame game;
  engine::Engine& engine = game.Engine();
  double frames = 0, medals = 0, payout = 0;
  for (auto _ : state) {
    engine.LoadSceneNow(scene::kSampleScene);
    LevelPlayer player(engine, LevelsSettings{.levels = 1, .bot = true, .seed = 1});
    if (!PlayUntil(engine, player, [&] { return player.PanelShown(); })) {
      state.SkipWithError(player.Fault()->c_str());
      return;
    }
    frames += static_cast<double>(player.Frames());
    medals += player.Current().medals;
    payout += player.Current().payout;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["frames"] = frames / runs;
  state.counters["medals"] = medals / runs;
  state.counters["payout"] = payout / runs;
}
BENCHMARK(BM_WholeLevelWithTheAutopilot)->Unit(benchmark::kMillisecond);

// Frames from 1 s into the run to 14 s, well before the finish: the racers run, the pickups
// bob, medals spin, rivals sweep, gates and rocks do their work. The level starts again
// (untimed) whenever the window is used up.
void BM_RunningFrame(benchmark::State& state) {
  BenchGame game;
  engine::Engine& engine = game.Engine();
  constexpr long kWarmFrames = 60, kWindowFrames = 780;
  std::unique_ptr<LevelPlayer> player;
  long left = 0;
  auto restart = [&] {
    engine.LoadSceneNow(scene::kSampleScene);
    player = std::make_unique<LevelPlayer>(engine, LevelsSettings{.levels = 1, .bot = true, .seed = 1});
    PlayUntil(engine, *player, [&] { return player->Pilot().CurrentPhase() == Bot::Phase::Running; });
    for (long i = 0; i < kWarmFrames; ++i) {
      player->BeforeFrame(kDt);
      engine.Frame(kDt);
      player->AfterFrame();
    }
    left = kWindowFrames;
  };
  restart();
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    // The engine's frame alone; the runner holds its lane meanwhile.
    engine.Frame(kDt);
    --left;
  }
  state.counters["objects"] = static_cast<double>(engine.Objects().size());
}
BENCHMARK(BM_RunningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
