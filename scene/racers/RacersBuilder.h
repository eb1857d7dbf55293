#pragma once
// The racers of "SampleScene": the runner on its carrier with forward motion, the two rivals
// in the outer lanes level with it, the rivals' holder, and the run's camera.

#include "engine/core/Object.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

class Player;
class PlayerManager;
class RivalsManager;
class RoadManager;

namespace scene {

struct RacersScene {
  engine::Ref<Player> player;
  engine::Ref<RivalsManager> rivalsManager;
  engine::Ref<PlayerManager> playerManager;
  // The run's camera rig object (switched off by the finale).
  engine::Ref<engine::SceneObject> runCamera;
};

// Where the racers stand at the start: the carrier on the road in the middle lane.
constexpr float kRacersStartZ = 10.0f;

// Builds the racers and sets `roads.rivalsManager`.
RacersScene BuildRacers(engine::Engine& engine, RoadManager& roads);

}  // namespace scene
