// The state dump of a level played to its end by the autopilot (what `--dump` writes after a
// headless level): the text alone, and the text written to a file through the atomic writer
// (its two syncs included).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/HeadlessDriver.h"
#include "app/Levels.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/debug/StateDump.h"
#include "engine/io/Preferences.h"
#include "scene/Scenes.h"

namespace {

namespace fs = std::filesystem;

// A level played to the level-end panel on preferences of its own, removed afterwards.
class PlayedLevel {
 public:
  PlayedLevel() : folder_(fs::temp_directory_path() / ("dump_bench_" + std::to_string(getpid()))) {
    fs::remove_all(folder_);
    prefs_ = engine::Preferences::Open((folder_ / "prefs.db").string());
    engine_ = scene::CreateGameEngine(prefs_);
    engine::Random::InitState(1);
    engine_->LoadSceneNow(scene::kSampleScene);
    LevelPlayer player(*engine_, LevelsSettings{.levels = 1, .bot = true, .seed = 1});
    while (!player.PanelShown() && !player.Fault()) {
      player.BeforeFrame(HeadlessDriver::kFrameTime);
      engine_->Frame(HeadlessDriver::kFrameTime);
      player.AfterFrame();
    }
    fault_ = player.Fault().value_or("");
  }
  ~PlayedLevel() {
    engine_.reset();
    prefs_.reset();
    fs::remove_all(folder_);
  }
  const engine::Engine& Engine() const { return *engine_; }
  const std::string& Fault() const { return fault_; }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

 private:
  fs::path folder_;
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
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
