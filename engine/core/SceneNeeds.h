#pragma once
// What a scene needs of the engine, named when the scene is registered (Engine::RegisterScene).

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TypeSlot.h"

namespace engine {

// The services a scene cannot run without. Every load of the scene checks them once, before
// anything is unloaded, and throws std::logic_error naming what is missing; the scene's
// components then reach them with Service<S>() (or a system's own throwing accessor, such as
// Tweens::Of) and Prefs(), and never test for them. Services a scene does without (sound,
// haptics, analytics in a headless test) are looked up with GetSystem<S>() and skipped when
// null.
class SceneNeeds {
 public:
  template <class S>
  SceneNeeds& System(std::string name) {
    systems_.emplace_back(SystemSlot<S>(), std::move(name));
    return *this;
  }
  SceneNeeds& Prefs() {
    prefs_ = true;
    return *this;
  }

 private:
  friend class Engine;
  std::vector<std::pair<size_t, std::string>> systems_;  // by SystemSlot
  bool prefs_ = false;
};

}  // namespace engine
