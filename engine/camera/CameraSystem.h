#pragma once
// Keeps track of the enabled cameras and rigs and, after the late per-frame passes, moves the
// main camera to the pose of the driving rig (see Camera and CameraRig).

#include <vector>

#include "engine/camera/CameraWakeups.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"

namespace engine {

class Camera;
class CameraRig;

class CameraSystem : public EngineSystem {
 public:
  Camera* Main() const;
  Camera* Current() const;
  // The rig driving the main camera now; null when none is enabled.
  CameraRig* DrivingRig() const;

  // Choices over a list of cameras, in creation order.
  static Camera* PickMain(const std::vector<Camera*>& cameras);
  static Camera* PickCurrent(const std::vector<Camera*>& cameras);

  void OnComponentLive(Component& c) override;
  void OnComponentDead(Component& c) override;
  // Components resting on the main camera's travel; woken just before the late pass.
  CameraWakeups& Wakeups() { return wakeups_; }

  void OnTweens(Engine& engine, float deltaTime) override;
  void OnLateFrame(Engine& engine) override;
  void OnSceneUnload(Engine& engine) override;

 private:
  // Kept between calls so a frame does not allocate; each call overwrites it.
  const std::vector<Camera*>& LiveCameras() const;
  mutable std::vector<Camera*> live_;

  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<CameraRig>> rigs_;  // live rigs, in the order they went live
  CameraWakeups wakeups_;
};

}  // namespace engine
