#pragma once
// The finale weapons of a racer, three tiers each of a rifle and a bow, held in the right hand
// so that the "Shoot" pose raises them to aim. All hidden.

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
