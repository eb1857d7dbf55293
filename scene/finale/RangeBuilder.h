#pragma once
// The shooting range beyond the finish: its ground, side walls and back berm, and the target
// board of numbered bands facing the shooting spot. Each band is a collider whose object is
// named by its value; the values rise towards the board's centre, which lies straight ahead
// of the scope.

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scene {

// Builds the range and returns the board's root object ("TargetBoard").
engine::SceneObject& BuildRange(engine::Engine& engine);

}  // namespace scene
