#pragma once
// A perspective camera looking along its object's forward axis (+z), y up. The screen is the
// input system's (1080 x 1920 without one): screen points are in pixels from the bottom left,
// y up. Projection works whether or not the camera is enabled.
//
// Main(): the camera the rigs drive, the first enabled one tagged "MainCamera", else the first
// enabled one of the lowest depth. Current(): the camera the screen shows, the enabled one with the highest
// depth (the later-made one on a tie); a camera of a higher depth takes over while enabled.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;

struct CameraRay {
  Vec3 origin;
  Vec3 direction;  // unit length
};

class Camera final : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees; used clamped to 1..179
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  int depth = 0;

  Vec2 ScreenSize() const;
  float Aspect() const;
  // x, y: the screen point; z: distance in front of the camera along its forward axis
  // (negative behind it). A point at the camera's own position maps to the screen centre.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The ray from the camera through a screen point.
  CameraRay ScreenPointToRay(Vec2 screen) const;

  static Camera* Main(const Engine& engine);
  static Camera* Current(const Engine& engine);

  void Describe(FieldVisitor& v) const override;

 private:
  float TanHalfFov() const;
};

}  // namespace engine
