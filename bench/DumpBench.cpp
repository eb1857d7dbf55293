// The state dump of a level played to its end by the autopilot (what `--dump` writes after a
// headless level): the text alone, and the text written to a file through the atomic writer
// (its two syncs included).

#include <benchmark/benchmark.h>

#include <string>

#include "app/HeadlessDriver.h"
#include "app/Levels.h"
#include "bench/BenchGame.h"
#include "engine/core/Engine.h"
#include "engine/debug/StateDump.h"
#include "scene/Scenes.h"

namespace {

// A level played to the level-end panel on preferences of its own, removed afterwards.
class PlayedLevel {
 public:
  PlayedLevel() : game_("dump_bench") {
    engine::Engine& engine = game_.Engine();
    engine.LoadSceneNow(scene::kSampleScene);
    LevelPlayer player(engine, LevelsSettings{.levels = 1, .bot = true, .seed = 1});
    while (!player.PanelShown() && !player.Fault()) {
      player.BeforeFrame(HeadlessDriver::kFrameTime);
      engine.Frame(HeadlessDriver::kFrameTime);
      player.AfterFrame();
    }
    fault_ = player.Fault().value_or("");
  }
  const engine::Engine& Engine() const { return game_.Engine(); }
  const std::string& Fault() const { return fault_; }
  std::string File(const std::string& name) const { return game_.File(name); }

 private:
  BenchGame game_;
  std::string fault_;
};

void BM_DumpText(benchmark::State& state) {
  PlayedLevel level;
  if (!level.Fault().empty()) return state.SkipWithError(level.Fault().c_str());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = engine::StateDump::ToJson(level.Engine());
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["objects"] = static_cast<double>(level.Engine().Objects().size());
}
BENCHMARK(BM_DumpText)->Unit(benchmark::kMillisecond);

void BM_DumpToFile(benchmark::State& state) {
  PlayedLevel level;
  if (!level.Fault().empty()) return state.SkipWithError(level.Fault().c_str());
  const std::string path = level.File("dump.json");
  for (auto _ : state) engine::StateDump::Write(level.Engine(), path);
}
BENCHMARK(BM_DumpToFile)->Unit(benchmark::kMillisecond);

}  // namespace
