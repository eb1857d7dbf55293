#pragma once
// A camera placement that drives the main camera while it is enabled on an active object.
// Of several such rigs the one with the highest priority drives, the latest enabled on a tie,
// so two rigs switch by enabling one and disabling the other, or by showing one's object and
// hiding the other's. The pose is applied after the late per-frame passes:
//   with a target: position = target + offset; it looks at target + lookOffset when
//   lookAtTarget is set, else along `eulerAngles`;
//   without a target: the rig object's own world position and rotation.
// The rig object is moved to the pose too, so it shows where the camera is.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class CameraRig final : public Component {
  ENGINE_COMPONENT(CameraRig)
 public:
  // The widest view a width fit gives, in degrees.
  static constexpr float kMaxFitFieldOfView = 120.0f;

  Ref<SceneObject> target;
  Vec3 offset{0, 6, -9};
  bool lookAtTarget = true;
  Vec3 lookOffset{0, 0, 6};
  Vec3 eulerAngles{};
  float fieldOfView = 0.0f;  // above 0: the camera's field of view while this rig drives
  // Both above 0 (and fieldOfView too): on a screen too narrow for it, the field of view widens
  // so that the view still reaches fitHalfWidth to either side at fitDepth along its forward
  // axis (a portrait phone of any height keeps the same width in view).
  float fitHalfWidth = 0.0f;
  float fitDepth = 0.0f;
  int priority = 0;

  Vec3 PosePosition() const;
  Quat PoseRotation() const;
  // The vertical field of view this rig gives on a screen of this width / height; 0: none.
  float FieldOfViewFor(float aspect) const;

  void Describe(FieldVisitor& v) const override;
};

// Rotation whose forward axis points along `forward`, with `up` kept as close as it can be.
Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

}  // namespace engine
