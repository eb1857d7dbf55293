#include "engine/services/EngineServices.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/camera/CameraSystem.h"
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
}

}  // namespace engine
