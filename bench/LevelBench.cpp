// Whole levels headless. A level played by the autopilot from the scene load to the level-end
// panel, as one figure; and one frame of a running level with all three racers, the pickups'
// tweens and the rivals' sweeps live (target: at most 3 us), also with the level's placements
// repeated four times along the track (within 15% of the plain level: what lies far from the
// racers costs nothing a frame), and split into the frames where both rivals sweep and the
// others (a sweep frame at most 1.5 times another). The level start on its own is TrackBench's
// figure.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/HeadlessDriver.h"
#include "app/Levels.h"
#include "bench/BenchGame.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "game/racers/Rivals.h"
#include "game/track/Road.h"
#include "game/track/RoadManager.h"
#include "scene/Scenes.h"

namespace {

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
  BenchGame game("level_bench");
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

// Copies every placement of the built track `times - 1` more times, each copy further along by
// the track's length: the same level where the racers run, and more of it beyond the finish.
void RepeatPlacements(engine::Engine& engine, int times) {
  if (times <= 1) return;
  const RoadManager* roads = engine.FindObjectOfType<RoadManager>();
  if (!roads || roads->RoadList.empty()) return;
  const float length =
      roads->RoadList.back()->GetObject().Position().z - roads->RoadList.front()->GetObject().Position().z;
  for (const engine::Ref<Road>& ref : roads->RoadList) {
    Road& piece = *ref;
    std::vector<engine::TemplateRef> templates{piece.CoinPrefab, piece.CoinRoadPreafab, piece.ObstaclePrefab,
                                               piece.MedalPrefab, piece.MedalBundlePrefab};
    templates.insert(templates.end(), piece.GatePrefab.begin(), piece.GatePrefab.end());
    const std::vector<engine::SceneObject*> placed = piece.GetObject().Children();
    for (engine::SceneObject* child : placed) {
      for (const engine::TemplateRef& t : templates) {
        if (!t || child->Name() != t->name + "(Clone)") continue;
        for (int k = 1; k < times; ++k) {
          engine::SceneObject* copy = engine.Instantiate(t, &piece.GetObject());
          copy->SetPosition(child->Position() + engine::Vec3{0, 0, length * static_cast<float>(k)});
        }
        break;
      }
    }
  }
}

// A level running from 1 s into the run to 14 s, well before the finish: the racers run, the
// pickups bob, medals spin, rivals sweep, gates and rocks do their work. It starts again
// whenever the window is used up.
class RunningLevel {
 public:
  RunningLevel(engine::Engine& engine, int repeats) : engine_(engine), repeats_(repeats) { Restart(); }
  void Restart() {
    engine_.LoadSceneNow(scene::kSampleScene);
    player_ = std::make_unique<LevelPlayer>(engine_, LevelsSettings{.levels = 1, .bot = true, .seed = 1});
    Step();  // the track is built in the first frame's starts
    RepeatPlacements(engine_, repeats_);
    PlayUntil(engine_, *player_, [&] { return player_->Pilot().CurrentPhase() == Bot::Phase::Running; });
    for (long i = 0; i < kWarmFrames; ++i) Step();
    left_ = kWindowFrames;
    rival_ = engine_.FindObjectOfType<Rivals>();
  }
  bool UsedUp() const { return left_ == 0; }
  // Both rivals sweep in the coming frame (they count their frames in step).
  bool SweepComes() const { return rival_ && rival_->RayCounter() == 9; }
  // The engine's frame alone; the runner holds its lane meanwhile. Not inlined, so a profile
  // can count it alone (callgrind --toggle-collect='*RunningLevel::Frame*').
  [[gnu::noinline]] void Frame() {
    engine_.Frame(kDt);
    --left_;
  }
  // The same, under its own name for a profile of the frames timed one by one.
  [[gnu::noinline]] void TimedFrame() { Frame(); }

 private:
  static constexpr long kWarmFrames = 60, kWindowFrames = 780;
  void Step() {
    player_->BeforeFrame(kDt);
    engine_.Frame(kDt);
    player_->AfterFrame();
  }
  engine::Engine& engine_;
  int repeats_;
  std::unique_ptr<LevelPlayer> player_;
  Rivals* rival_ = nullptr;
  long left_ = 0;
};

// Arg: how many times the track's placements are laid.
void BM_RunningFrame(benchmark::State& state) {
  BenchGame game("level_bench");
  RunningLevel level(game.Engine(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (level.UsedUp()) {
      state.PauseTiming();
      level.Restart();
      state.ResumeTiming();
    }
    level.Frame();
  }
  state.counters["objects"] = static_cast<double>(game.Engine().Objects().size());
  // Loops paused at the end: the far pickups' bobs and spins nothing looks at.
  if (const auto* tweens = game.Engine().GetSystem<engine::Tweens>())
    state.counters["paused"] = static_cast<double>(tweens->PausedCount());
}
BENCHMARK(BM_RunningFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same whole window of frames each iteration (the level started again untimed in between),
// for figures that compare exactly: "frame" is the time of one frame. Arg as above.
void BM_RunningWindow(benchmark::State& state) {
  BenchGame game("level_bench");
  RunningLevel level(game.Engine(), static_cast<int>(state.range(0)));
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    level.Restart();
    state.ResumeTiming();
    while (!level.UsedUp()) {
      level.Frame();
      ++frames;
    }
  }
  state.counters["frame"] = benchmark::Counter(static_cast<double>(frames),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunningWindow)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Arg 1: the frames where both rivals sweep; 0: the others. Each iteration times one such frame.
void BM_RunningFrameBySweep(benchmark::State& state) {
  BenchGame game("level_bench");
  RunningLevel level(game.Engine(), 1);
  const bool sweeps = state.range(0) == 1;
  for (auto _ : state) {
    for (;;) {
      if (level.UsedUp()) level.Restart();
      if (level.SweepComes() == sweeps) break;
      level.Frame();
    }
    const auto start = std::chrono::steady_clock::now();
    level.TimedFrame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_RunningFrameBySweep)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
// The same over a set number of frames, whole windows of the level (78 sweep frames, 702 others
// each), so that instruction counts of a profile compare from run to run.
BENCHMARK(BM_RunningFrameBySweep)
    ->Name("BM_RunningFrameBySweepWindows")
    ->Arg(1)
    ->Iterations(4 * 78)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningFrameBySweep)
    ->Name("BM_RunningFrameBySweepWindows")
    ->Arg(0)
    ->Iterations(702)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
