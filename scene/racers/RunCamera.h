#pragma once
// The run's camera: a rig riding behind and above the runner's carrier and looking down the
// track, and the main camera it drives. The finale switches the rig's object off for its own.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scene {

// Rig placement relative to the carrier: high enough to see over the racers, far enough back
// that the three lanes fill the lower part of a portrait screen.
const engine::Vec3 kRunCameraOffset{0, 7.5f, -11.5f};
const engine::Vec3 kRunCameraLook{0, 0, 10};
constexpr float kRunCameraFieldOfView = 72.0f;
// On a narrow screen the view widens to keep this much either side of the carrier in view at
// the racers' depth: the outer lanes' racers (x -4 and 4) and their widest vehicles, with a margin.
constexpr float kRunCameraFitHalfWidth = 5.6f;

// Makes "Main Camera" (tagged "MainCamera") and the rig "RunCamera" following `carrier`;
// returns the rig's object.
engine::SceneObject* BuildRunCamera(engine::Engine& engine, engine::SceneObject& carrier);

}  // namespace scene
