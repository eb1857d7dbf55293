#pragma once
// A service that takes part in the frame (physics, tweens, input, user interface). The engine
// calls each hook at its fixed place in the frame; systems run in the order they were added.

namespace engine {

class Engine;
class SceneObject;
class Component;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before frame step 1, once per frame, after the frame counter has advanced.
  virtual void OnFrameStart(Engine&) {}
  // Frame step 1: fingers updated, finger events fired.
  virtual void OnInput(Engine&) {}
  // Frame step 2, once per fixed step after the FixedUpdate passes: sync and triggers.
  virtual void OnPhysicsStep(Engine&) {}
  // Frame step 6: tweens advanced and their callbacks run.
  virtual void OnTweens(Engine&, float /*deltaTime*/) {}
  // Frame step 7b: after the LateUpdate passes (camera rigs settle).
  virtual void OnLateFrame(Engine&) {}
  // A component was enabled and active (after its OnEnable) or stopped being so (before OnDisable).
  virtual void OnComponentLive(Component&) {}
  virtual void OnComponentDead(Component&) {}
  // An object was marked for destruction (its subtree follows); it is freed at the end of the frame.
  virtual void OnObjectMarked(SceneObject&) {}
  // Every object of the scene is about to go (scene load).
  virtual void OnSceneUnload(Engine&) {}
};

}  // namespace engine
