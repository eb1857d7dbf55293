// One tween step over 200 running tweens.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::RotateMode;
using engine::Vec3;

// 200 endless back-and-forth world moves, half of them on children of a moving parent.
void BM_Advance200Moves(benchmark::State& state) {
  engine::Engine e;
  auto* tweens = e.AddSystem(std::make_unique<engine::Tweens>());
  engine::SceneObject* piece = e.CreateObject("piece");
  for (int i = 0; i < 200; ++i) {
    // Odd i go under piece and even i have no parent, 100 of each, so the step covers both cases.
    engine::SceneObject* o = e.CreateObject(std::to_string(i), i % 2 ? piece : nullptr);
    // Looping without end means no move finishes, so the load stays at 200 however many iterations
    // the benchmark runs.
    tweens->Move(o, Vec3{1, 2, float(i)}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  }
  // Calls the tween system directly instead of e.Frame, which keeps the rest of a frame out of the
  // time.
  for (auto _ : state) tweens->OnTweens(e, 1.0f / 60.0f);
  state.counters["active"] = tweens->ActiveCount();
}
BENCHMARK(BM_Advance200Moves)->Unit(benchmark::kMicrosecond);

// 200 tweens of every kind: bobs, spins, jumps, scales and value animations.
void BM_Advance200MixedKinds(benchmark::State& state) {
  engine::Engine e;
  auto* tweens = e.AddSystem(std::make_unique<engine::Tweens>());
  float sink = 0;
  for (int i = 0; i < 200; ++i) {
    engine::SceneObject* o = e.CreateObject(std::to_string(i));
    // The remainder deals the 200 objects out evenly, 40 to each kind: objects 0, 5, 10 and so on
    // up to 195 bob, for example.
    switch (i % 5) {
      case 0:
        tweens->MoveY(o, 0.4f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
        break;
      case 1:
        tweens->Rotate(o, {0, 180, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
        break;
      case 2:
        tweens->Jump(o, Vec3{10, 0, 3}, 5.0f, 1, 0.8f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 3:
        tweens->Rotate(o, {0, 360, 0}, 1.0f, RotateMode::Euler).SetEase(Ease::OutBounce).SetLoops(-1);
        break;
      default:
        // These 40 tweens all read and write the one sink through references, so it has to outlive
        // the stepping below.
        tweens
            ->Value(
                o, [&sink] { return sink; }, [&sink](float v) { sink = v; }, 1.0f, 4.0f)
            .SetLoops(-1);
    }
  }
  for (auto _ : state) tweens->OnTweens(e, 1.0f / 60.0f);
  // Makes the final sink count as used, so the compiler cannot discard it as a dead value.
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Advance200MixedKinds)->Unit(benchmark::kMicrosecond);

}  // namespace
