#include "scene/Scenes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Physics.h"
#include "engine/services/EngineServices.h"
#include "engine/tween/Tweens.h"
#include "game/flow/PlayerManager.h"
#include "game/objects/ThrowShoot.h"
#include "game/presentation/MusicLoop.h"
#include "game/racers/Gate.h"
#include "game/racers/Player.h"
#include "game/track/RoadManager.h"
#include "scene/finale/FinaleBuilder.h"
#include "scene/racers/RacerFeedback.h"
#include "scene/racers/RacersBuilder.h"
#include "scene/sounds/SoundRecipes.h"
#include "scene/track/TrackTemplates.h"
#include "scene/ui/UiBuilder.h"

namespace scene {

namespace {

// The track builder, with the six piece templates.
RoadManager& AddTrack(engine::Engine& engine) {
  auto* roads = engine.CreateObject("RoadManager")->AddComponent<RoadManager>();
  TrackTemplates t = MakeTrackTemplates();
  roads->runningRoad = t.runningRoad;
  roads->surfRoad = t.surfRoad;
  roads->glideRoad = t.glideRoad;
  roads->bikeRoad = t.bikeRoad;
  roads->levelEndRoad = t.levelEndRoad;
  roads->boardRoad = t.boardRoad;
  return *roads;
}

// The one audio source every one-shot sound of the game plays on.
void AddSharedSource(engine::Engine& engine) {
  engine::SceneObject* source = engine.CreateObject("AudioSource");
  source->SetTag("source");
  source->AddComponent<engine::AudioSource>();
}

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  // The progress keys, the collision world and the tweens, which the game's rules run on; sound,
  // haptics, analytics, fingers and the canvas hit tests only carry the game out and in, and
  // stay optional (CONTRIBUTING, "Services").
  engine.RegisterScene(
      kSampleScene, BuildSampleScene,
      engine::SceneNeeds().Prefs().System<engine::Physics>("Physics").System<engine::Tweens>("Tweens"));
  RegisterSounds(engine);
  engine.AddStaticsDescriber(&PlayerManager::DescribeStatics);
  engine.AddStaticsDescriber(&Player::DescribeStatics);
  engine.AddStaticsDescriber(&Gate::DescribeStatics);
  engine.AddStaticsDescriber(&ThrowShoot::DescribeStatics);
  engine.AddStaticsDescriber(&MusicLoop::DescribeStatics);
}

// Each subsystem's builder makes its objects and returns the handles the later builders wire
// to; references that the components find by type or tag at start are not wired here.
void BuildSampleScene(engine::Engine& engine) {
  AddSharedSource(engine);
  RoadManager& roads = AddTrack(engine);
  RacersScene racers = BuildRacers(engine, roads);
  UiScene ui = BuildUi(engine, racers);
  BuildFinale(engine, racers, ui);
  BuildRacerFeedback(engine, racers, ui);
}

std::unique_ptr<engine::Engine> CreateGameEngine(std::shared_ptr<engine::Preferences> prefs) {
  auto engine = std::make_unique<engine::Engine>();
  engine->SetPrefs(std::move(prefs));
  engine::AddEngineServices(*engine);
  RegisterScenes(*engine);
  return engine;
}

}  // namespace scene
