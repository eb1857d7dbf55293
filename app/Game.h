#pragma once
// Puts the runtime together: the engine with its systems and services, the preferences and
// the game's scenes. Shared by the windowed game, the headless driver and the tests.

#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class Preferences;
}

// Makes an engine with every system attached and the scenes registered. Nothing is loaded yet.
std::unique_ptr<engine::Engine> CreateGameEngine(std::shared_ptr<engine::Preferences> prefs);
