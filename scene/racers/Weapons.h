#pragma once
// The finale weapons of a racer, a rifle and a bow of each tier of the tier table, held in the
// right hand so that the "Shoot" pose raises them to aim. All hidden.

#include <vector>

#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace scene {

struct Figure;

struct WeaponLists {
  std::vector<engine::Ref<engine::SceneObject>> rifle, archery;
};

WeaponLists BuildWeapons(const Figure& figure);

}  // namespace scene
