/*
 * Creates the main camera and a separate rig object that follows the carrier, both starting in the
 * rig's own pose so the view is already in place before the rig first updates.
 */
#include "scene/racers/RunCamera.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Engine.h"

namespace scene {

engine::SceneObject* BuildRunCamera(engine::Engine& engine, engine::SceneObject& carrier) {
  engine::SceneObject* camera = engine.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->SetPosition(carrier.Position() + kRunCameraOffset);
  auto* lens = camera->AddComponent<engine::Camera>();
  lens->fieldOfView = kRunCameraFieldOfView;
  lens->farClip = 400.0f;

  engine::SceneObject* rigObject = engine.CreateObject("RunCamera");
  auto* rig = rigObject->AddComponent<engine::CameraRig>();
  rig->target = &carrier;
  rig->offset = kRunCameraOffset;
  rig->lookAtTarget = true;
  rig->lookOffset = kRunCameraLook;
  rig->fieldOfView = kRunCameraFieldOfView;
  rig->fitHalfWidth = kRunCameraFitHalfWidth;
  // The racers' depth along the view: the offset seen along the line to the look point.
  const engine::Vec3 toLook = kRunCameraLook - kRunCameraOffset;
  // With the offset (0, 7.5, -11.5) and look point (0, 0, 10) this is 303.5 / 22.77, about 13.3,
  // shorter than the straight distance to the carrier because only the part along the view counts.
  rig->fitDepth = engine::Vec3::Dot(engine::Vec3{} - kRunCameraOffset, toLook.Normalized());
  rigObject->SetPosition(rig->PosePosition());
  rigObject->SetRotation(rig->PoseRotation());
  camera->SetRotation(rig->PoseRotation());
  return rigObject;
}

}  // namespace scene
