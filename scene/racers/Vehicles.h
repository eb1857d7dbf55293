#pragma once
// The ride vehicles of a racer, one of each tier of the tier table: bicycles, hang gliders,
// surfboards and snowboards, standing at the racer's feet (the glider's wing above its head).
// All hidden.

#include <vector>

#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace scene {

struct VehicleLists {
  std::vector<engine::Ref<engine::SceneObject>> biking, gliding, surfing, boarding;
};

VehicleLists BuildVehicles(engine::SceneObject& racer);

}  // namespace scene
