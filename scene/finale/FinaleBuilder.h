#pragma once
// The finale's share of "SampleScene": the finish trigger lives on the finish piece's template
// (see scene/track/PieceTemplates.cpp); this builds the shooting range beyond it with the target
// board, the scope tagged "ShootCamera" with its shot, bullet and overlay, and the finale's
// camera rig, and wires the scope to the run's camera rig.

namespace engine {
class Engine;
}  // namespace engine

namespace scene {

struct RacersScene;
struct UiScene;

void BuildFinale(engine::Engine& engine, const RacersScene& racers, const UiScene& ui);

}  // namespace scene
