#pragma once
// The user-interface canvas of "SampleScene": the main screen with the shop and the settings
// panel, the run's medal counter and hint, the finale's labels and backdrops and the level-end
// panel, laid out on the 1080 x 1920 reference canvas. Every element the main screen's
// component holds is named after its field. The player feedback's elements (the run's progress
// bar and carried count, the countdown, the result lines, the shop's cues, the flash and fade)
// carry names of their own.

#include "engine/core/Object.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

class CanvasManager;
class ScreenFlash;

namespace scene {

struct RacersScene;

struct UiScene {
  engine::Ref<CanvasManager> canvasManager;
  // The canvas root (carries the Canvas and the CanvasManager).
  engine::Ref<engine::SceneObject> canvas;
  // What the racers' feedback drives on the canvas: the rock hit's flash and the elements that
  // pop at a pickup (the carried-count badge, the medal counter's icon).
  engine::Ref<ScreenFlash> hitFlash;
  engine::Ref<engine::SceneObject> cashBadge;
  engine::Ref<engine::SceneObject> medalIcon;
};

// Builds the canvas and the analytics start-up object, and wires the main screen to the racers.
UiScene BuildUi(engine::Engine& engine, const RacersScene& racers);

}  // namespace scene
