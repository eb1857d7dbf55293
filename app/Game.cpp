/*
 * Builds an engine with its preferences, services and scenes, and hands ownership to the caller,
 * who still has to load a scene.
 */
#include "app/Game.h"

#include "engine/io/Preferences.h"
#include "engine/services/EngineServices.h"
#include "scene/Scenes.h"

std::unique_ptr<engine::Engine> CreateGameEngine(std::shared_ptr<engine::Preferences> prefs) {
  auto engine = std::make_unique<engine::Engine>();
  engine->SetPrefs(std::move(prefs));
  engine::AddEngineServices(*engine);
  scene::RegisterScenes(*engine);
  return engine;
}
