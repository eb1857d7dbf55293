#pragma once
// A racer's low-poly figure: hips, upper body, head and four limbs as jointed parts, in the
// racer's own clothes, with a pose component that moves the joints by the animator's state.

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace scene {

class RacerPose;

// A racer's colours: clothes, trousers, skin and hair.
struct RacerColors {
  engine::Color shirt;
  engine::Color trousers;
  engine::Color skin;
  engine::Color hair;
};

// The joints the outfits, weapons and the pose attach to.
struct Figure {
  engine::SceneObject* body = nullptr;  // the whole figure, lifted and turned by the pose
  engine::SceneObject* hips = nullptr;
  engine::SceneObject* torso = nullptr;  // upper body, leaning from the hips
  engine::SceneObject* head = nullptr;
  engine::SceneObject* armL = nullptr;  // hang from the shoulders along -y
  engine::SceneObject* armR = nullptr;
  engine::SceneObject* legL = nullptr;  // hang from the hips along -y
  engine::SceneObject* legR = nullptr;
  RacerPose* pose = nullptr;
};

// Upper body and arm lengths, for placing things on the figure.
constexpr float kHipHeight = 0.95f;
constexpr float kShoulderHeight = 0.62f;  // above the hips, in the upper body
constexpr float kHeadHeight = 0.82f;      // head centre above the hips
constexpr float kArmLength = 0.62f;

// Builds the figure under `racer` (whose origin stands at the feet) and its pose component on
// `racer`, driven by the racer's animator.
Figure BuildFigure(engine::SceneObject& racer, const RacerColors& colors);

}  // namespace scene
