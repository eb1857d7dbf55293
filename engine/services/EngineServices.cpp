/*
 * Creates one of each standard system and hands its ownership to the engine through AddSystem. The
 * sequence of calls is the running order, so moving a line changes which system acts first in a
 * frame. Nothing here checks for services already attached.
 */
#include "engine/services/EngineServices.h"

#include <memory>

#include "engine/analytics/Analytics.h"
#include "engine/audio/Audio.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void AddEngineServices(Engine& engine) {
  engine.AddSystem(std::make_unique<Input>());
  engine.AddSystem(std::make_unique<UiSystem>(engine));
  engine.AddSystem(std::make_unique<Physics>());
  engine.AddSystem(std::make_unique<Tweens>());
  engine.AddSystem(std::make_unique<CameraSystem>());
  engine.AddSystem(std::make_unique<Audio>());
  engine.AddSystem(std::make_unique<Haptics>());
  engine.AddSystem(std::make_unique<Analytics>());
}

}  // namespace engine
