// Frame dispatch and template copies.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

// Measures two engine costs: a frame in which few of many objects want ticks, and making then
// destroying batches of template copies. Waiter asks for no ticks, so its objects only add to the
// population, while Ticker signs up for update and fixed ticks and does a little work in each.
// Each benchmark sets up its own engine before its timed loop.
class Waiter : public engine::Component {
  ENGINE_COMPONENT(Waiter)
};

class Ticker : public engine::Component {
  ENGINE_COMPONENT(Ticker)
 public:
  Ticker() { SetTicking(engine::TickUpdate | engine::TickFixed); }
  void Update() override { GetObject().SetPosition(GetObject().Position() + engine::Vec3{0, 0, 0.1f}); }
  void FixedUpdate() override { ++steps; }
  int steps = 0;
};

// 300 objects, 3 of them ticking: the cost of one frame's dispatch.
void BM_FrameOver300Objects(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 297; ++i) e.CreateObject("o" + std::to_string(i))->AddComponent<Waiter>();
  for (int i = 0; i < 3; ++i) e.CreateObject("t" + std::to_string(i))->AddComponent<Ticker>();
  // One frame runs untimed, so that first-frame work such as start steps stays out of the figure.
  e.Frame(1.0f / 60.0f);
  for (auto _ : state) e.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameOver300Objects)->Unit(benchmark::kMicrosecond);

// 250 copies of a small template (root, one child, two components), then destroyed.
void BM_MakeAndDestroy250Copies(benchmark::State& state) {
  engine::Engine e;
  engine::Template t;
  t.name = "MoneyBundlePrefab";
  t.build = [](engine::SceneObject& root) {
    root.AddComponent<Waiter>();
    root.GetEngine().CreateObject("Trigger", &root)->AddComponent<Waiter>();
  };
  engine::SceneObject* piece = e.CreateObject("piece");
  for (auto _ : state) {
    for (int i = 0; i < 250; ++i) e.Instantiate(t, piece);
    // Walks a copy of the child list, so changes to the list during destruction cannot upset the
    // loop.
    for (engine::SceneObject* child : std::vector<engine::SceneObject*>(piece->Children())) e.Destroy(child);
    e.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MakeAndDestroy250Copies)->Unit(benchmark::kMicrosecond);

}  // namespace
