#pragma once
// The scope (on the object tagged "ShootCamera"): turns its object left or right by the angle of
// a finger around the scope's screen point, and holds the finale's elements that the finish and
// the finale switch on and off.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Image;
class SceneObject;
struct Finger;
}  // namespace engine

class CameraScope : public engine::Component {
  ENGINE_COMPONENT(CameraScope)
 public:
  // The turn is kept within this many degrees either side of straight ahead.
  static constexpr float kMaxAngle = 15.0f;

  // The camera through which the scope's screen point is computed.
  engine::Ref<engine::Camera> camera;
  // Carries the shot (ThrowShoot); hidden until the aiming phase.
  engine::Ref<engine::SceneObject> ShootRay;
  // The scope's overlay; shown when the aiming phase starts.
  engine::Ref<engine::SceneObject> quad;
  // The run's camera rig, hidden at the runner's arrival, and the finale's, shown then.
  engine::Ref<engine::SceneObject> cinCamera;
  engine::Ref<engine::SceneObject> cinCamera2;
  // Countdown rings; their fill amounts run down to 0 in the aiming phase.
  engine::Ref<engine::Image> circle1;
  engine::Ref<engine::Image> circle2;
  engine::Ref<engine::Image> circle3;
  engine::Ref<engine::Image> circle4;
  // The bullet; hidden until the shot.
  engine::Ref<engine::SceneObject> bullet;

 private:
  // Token of the finger-update subscription; 0 while not subscribed.
  int fingerListener = 0;

 public:
  // Degrees of a finger at `finger` around the screen point `center`: 0 straight above,
  // positive to the right, clamped to [-kMaxAngle, kMaxAngle].
  static float AimAngle(engine::Vec2 finger, engine::Vec2 center);

  // Subscribes to the finger updates.
  void Start() override;
  // Unsubscribes.
  void OnDestroy() override;
  void Describe(engine::FieldVisitor& v) const override;

  // The scope turn for one finger: world rotation (0, angle, 0).
  void OnFingerUpdate(const engine::Finger& finger);
};
