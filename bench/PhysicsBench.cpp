// The collision world at the size of one level: 300 trigger boxes along three lanes, never
// moving or bobbing up and down at every step as the track's pickups do, three racers (capsules
// with bodies) running through them. And the same track made longer, its pickups bobbing only
// near the racers (as pickups far away stay still): a step costs the same whatever lies beyond.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

namespace {

constexpr float kLanes[3] = {-4, 0, 4};
constexpr float kTrackLength = 200;

// Pickups that bob: all of them, none, or those within this distance along z of the racers.
enum class Bobbing { kNone, kAll, kNear };
constexpr float kNearBobbing = 30;
constexpr int kPickupsPerTrack = 300;

class Pickups {
 public:
  explicit Pickups(bool bobbing = false, int tracks = 1)
      : Pickups(bobbing ? Bobbing::kAll : Bobbing::kNone, tracks) {}
  Pickups(Bobbing bobbing, int tracks) : bobbing_(bobbing) {
    physics = engine.AddSystem(std::make_unique<engine::Physics>());
    for (int i = 0; i < kPickupsPerTrack * tracks; ++i) {
      engine::SceneObject* o = engine.CreateObject("Money" + std::to_string(i));
      o->SetPosition({kLanes[i % 3], 0.5f, 2.0f * static_cast<float>(i / 3) + 1});
      auto* box = o->AddComponent<engine::BoxCollider>();
      box->isTrigger = true;
      box->size = {1, 1, 0.5f};
      pickups.push_back(o);
    }
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* o = engine.CreateObject("Racer" + std::to_string(i));
      o->SetPosition({kLanes[i], 1, 0.7f * static_cast<float>(i)});
      o->AddComponent<engine::CapsuleCollider>();
      o->AddComponent<engine::Body>();
      racers[i] = o;
    }
    for (int i = 0; i < 5; ++i) Step();  // settle: never-moving colliders go to sleep
  }

  // One fixed step: the racers run 20 units/s, the pickups bob (when they do), then the world
  // syncs and reports enters.
  void Step() {
    ++steps_;
    if (bobbing_ == Bobbing::kAll) Bob(0, pickups.size());
    if (bobbing_ == Bobbing::kNear) {
      // Three pickups every 2 units from z 1 on: those near the racers by their index.
      const float z = racers[0]->Position().z;
      const auto at = [&](float along) {
        return static_cast<size_t>(std::clamp(3 * std::floor((along - 1) / 2), 0.0f, float(pickups.size())));
      };
      Bob(at(z - kNearBobbing), at(z + kNearBobbing));
    }
    for (engine::SceneObject* r : racers) {
      engine::Vec3 p = r->Position();
      p.z += 20 * engine::Engine::kFixedDeltaTime;
      if (p.z > kTrackLength) p.z -= kTrackLength;
      r->SetPosition(p);
    }
    physics->OnPhysicsStep(engine);
  }

  engine::Engine engine;
  engine::Physics* physics = nullptr;
  engine::SceneObject* racers[3] = {};
  std::vector<engine::SceneObject*> pickups;

 private:
  void Bob(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      engine::Vec3 p = pickups[i]->Position();
      p.y = 0.5f + 0.25f * std::sin(0.1f * static_cast<float>(steps_ + static_cast<long>(i)));
      pickups[i]->SetPosition(p);
    }
  }

  Bobbing bobbing_;
  long steps_ = 0;
};

void BM_StepWith300StaticTriggersAnd3Bodies(benchmark::State& state) {
  Pickups world;
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_StepWith300StaticTriggersAnd3Bodies)->Unit(benchmark::kMicrosecond);

void BM_StepWith300BobbingTriggersAnd3Bodies(benchmark::State& state) {
  Pickups world(true);
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_StepWith300BobbingTriggersAnd3Bodies)->Unit(benchmark::kMicrosecond);

// The track repeated range(0) times along z (300 pickups each), the racers running through the
// first 200 units; /4 within a few percent of /1.
void BM_StepAlongALongerTrack(benchmark::State& state) {
  Pickups world(Bobbing::kNear, static_cast<int>(state.range(0)));
  for (auto _ : state) world.Step();
  state.counters["colliders"] = world.physics->ColliderCount();
}
BENCHMARK(BM_StepAlongALongerTrack)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// One ray of length 10 from a racer, swept over the fan a rival uses (19 yaws).
void BM_RayOfLength10(benchmark::State& state) {
  Pickups world;
  engine::Vec3 origin = world.racers[1]->Position() + engine::Vec3{0, -0.5f, 0};
  int yaw = -90;
  int hits = 0;
  for (auto _ : state) {
    engine::Vec3 dir = engine::Quat::Euler(0, static_cast<float>(yaw), 0) * engine::Vec3{0, 0, 1};
    hits += world.physics->Raycast(origin, dir, 10).has_value();
    yaw = yaw >= 90 ? -90 : yaw + 10;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hitRate"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RayOfLength10)->Unit(benchmark::kMicrosecond);

}  // namespace
