#pragma once
// The carried money object: a flat green stack of banknotes with a paper band. Copies stack on
// a racer's back, one per pickup; the racers' bottom money objects wear the same look.

#include "engine/core/Template.h"

namespace engine {
class SceneObject;
}

namespace scene {

// Height of one stacked banknote bundle, a little under the stack's step of 0.07 so bundles
// read as separate layers.
constexpr float kMoneyStackHeight = 0.065f;

// "MoneyStackPrefab": the look only, no collider and no behaviour, so a stack never collects
// itself or blocks a ray.
engine::TemplateRef MakeMoneyStackTemplate();
// Gives `object` the banknote-bundle look, centred on its origin.
void SetMoneyStackLook(engine::SceneObject& object);

}  // namespace scene
