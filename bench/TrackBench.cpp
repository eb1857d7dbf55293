// The start of "SampleScene": the scene load (the previous load's objects unloaded, every
// object created, every early step) and the first frame, which runs every start step: the
// track build of 67 pieces and the copies placed on them with their colliders, then the
// copies' own start steps. Target: at most 2 ms in a release build.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Physics.h"
#include "game/track/Road.h"
#include "game/track/RoadManager.h"
#include "scene/Scenes.h"

namespace {

// Template copies placed on the track's pieces.
int PlacedObjects(const RoadManager& roads) {
  int count = 0;
  for (const auto& piece : roads.RoadList) {
    for (const engine::SceneObject* child : piece->GetObject().Children()) {
      count += child->Name().ends_with("(Clone)") ? 1 : 0;
    }
  }
  return count;
}

void BM_SampleSceneStart(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("track_bench_" + std::to_string(getpid()));
  fs::remove_all(folder);
  {
    std::shared_ptr<engine::Preferences> prefs = engine::Preferences::Open((folder / "prefs.db").string());
    prefs->SetInt("Level", static_cast<int>(state.range(0)));
    std::unique_ptr<engine::Engine> engine = scene::CreateGameEngine(prefs);
    engine::Random::InitState(1);
    double pieces = 0, placed = 0, colliders = 0;
    for (auto _ : state) {
      engine->LoadSceneNow(scene::kSampleScene);
      engine->Frame(1.0f / 60.0f);
      state.PauseTiming();
      const RoadManager* roads = engine->FindObjectOfType<RoadManager>();
      pieces += static_cast<double>(roads->RoadList.size());
      placed += PlacedObjects(*roads);
      colliders += engine->GetSystem<engine::Physics>()->ColliderCount();
      state.ResumeTiming();
    }
    double runs = static_cast<double>(state.iterations());
    state.counters["pieces"] = pieces / runs;
    state.counters["placed"] = placed / runs;
    state.counters["colliders"] = colliders / runs;
    state.counters["objects"] = static_cast<double>(engine->Objects().size());
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_SampleSceneStart)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
