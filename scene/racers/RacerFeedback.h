#pragma once
// The racers' feedback in the world: the shared spark pool, each racer's stumble, rock-hit and
// ride-switch watchers, the runner's pickup pops, the speed streaks beside the road and the run
// camera's shake and widening. Presentation only: nothing here has a collider or draws from the
// shared random generator.

namespace engine {
class Engine;
}  // namespace engine

namespace scene {

struct RacersScene;
struct UiScene;

void BuildRacerFeedback(engine::Engine& engine, const RacersScene& racers, const UiScene& ui);

}  // namespace scene
