#include "scene/Scenes.h"

#include "engine/core/Engine.h"
#include "game/track/RoadManager.h"
#include "scene/track/TrackTemplates.h"

namespace scene {

namespace {

// The track builder, with the six piece templates.
void AddTrack(engine::Engine& engine) {
  auto* roads = engine.CreateObject("RoadManager")->AddComponent<RoadManager>();
  TrackTemplates t = MakeTrackTemplates();
  roads->runningRoad = t.runningRoad;
  roads->surfRoad = t.surfRoad;
  roads->glideRoad = t.glideRoad;
  roads->bikeRoad = t.bikeRoad;
  roads->levelEndRoad = t.levelEndRoad;
  roads->boardRoad = t.boardRoad;
}

}  // namespace

void RegisterScenes(engine::Engine& engine) { engine.RegisterScene(kSampleScene, BuildSampleScene); }

void BuildSampleScene(engine::Engine& engine) {
  AddTrack(engine);
  // Racers ("Player", "Rivals1", "Rivals2") and their manager: wire RoadManager.rivalsManager.
  // Canvas, cameras, the shared audio source (tag "source") and the finale's target board.
}

}  // namespace scene
