#include "scene/Scenes.h"

#include "engine/Engine.h"

namespace scene {

void RegisterScenes(engine::Engine& engine) { engine.RegisterScene(kSampleScene, BuildSampleScene); }

void BuildSampleScene(engine::Engine& /*engine*/) {}

}  // namespace scene
