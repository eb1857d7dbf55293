#pragma once
// The finish: a trigger volume across the last road piece. Racers entering it take arrival
// numbers, stop and are led to their spots; the runner's arrival hands the game to the finale,
// whose timed steps (aiming phase, medal counter move, bullet release) also run here.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Collider;
class SceneObject;
}  // namespace engine

class Player;
class RivalsManager;
class CanvasManager;
class CameraScope;

class LevelEnd : public engine::Component {
  ENGINE_COMPONENT(LevelEnd)
 public:
  // Arrival numbers that place a racer; later entries change nothing.
  static constexpr int32_t kPlaces = 3;
  // Move of a racer (and the runner's parent) to its spot.
  static constexpr float kMoveTime = 0.5f;
  // The finale's timeline, counted from the runner's arrival here:
  //   +0 s  PlayerArrival: the runner stops; "InvokeSceneLoad" is timed for kAimDelay later.
  //   +2 s  InvokeSceneLoad: the aiming phase. The scope shows its ShootRay, whose ThrowShoot
  //         counts its `timer` (kBulletDelay) from its first frame shown; "InvokeBulletActivate"
  //         is timed for kBulletDelay later.
  //   +5 s  ThrowShoot::Update casts the shot and sets the payout and the hit point; in the same
  //         frame InvokeBulletActivate shows the bullet, which flies to that point. The shot
  //         comes first because a frame runs its Update passes before the timed calls due in it
  //         (engine/core/Engine.h).
  //   +9 s  ThrowShoot's "InvokeSceneLoad", timed at the shot for ThrowShoot::kPanelDelay:
  //         the level-end panel.
  static constexpr float kAimDelay = 2.0f;
  static constexpr float kBulletDelay = 3.0f;
  // Medal counter's move to its finale spot.
  static constexpr float kMedalMoveTime = 1.0f;
  // Countdown rings empty over this time.
  static constexpr float kRingTime = 4.0f;

  static constexpr const char* kReadySound = "Sound/ShootReady";
  static constexpr const char* kShootSound = "Sound/Shoot";
  static constexpr const char* kCountdownSound = "Sound/Countdown3";

  // The scope camera's field of view for a tier (the tier table's); false for a tier outside
  // the table (left as is).
  static bool ZoomFor(int32_t tier, float& fieldOfView);

 private:
  int32_t enter = 0;
  int32_t enterPlace = 0;
  engine::Ref<Player> player;
  engine::Ref<RivalsManager> rivalsManager;
  engine::Ref<CanvasManager> canvasManager;

 public:
  // The runner's spot, whatever its place.
  engine::Ref<engine::SceneObject> FirstPlace;
  // Spot of the second rival to arrive.
  engine::Ref<engine::SceneObject> SecondPlace;
  // Spot of the first rival to arrive; also the runner's parent's when the runner is third.
  engine::Ref<engine::SceneObject> ThirthPlace;

 private:
  engine::Ref<CameraScope> cameraScope;
  engine::Ref<engine::AudioSource> audiosource;
  std::shared_ptr<const engine::AudioClip> audioClipReady;
  std::shared_ptr<const engine::AudioClip> audioClipShoot;
  std::shared_ptr<const engine::AudioClip> audioClipCountdown;

 public:
  LevelEnd();

  // Finds the shared source, the sounds, the runner, the rivals, the canvas and the scope.
  void Start() override;
  // The arrival step: a number for each entry of the runner or a rival; any other object is
  // ignored and takes no number.
  void OnTriggerEnter(engine::Collider& other) override;
  void Describe(engine::FieldVisitor& v) const override;

  // Read-outs of private state for the scene and tests.
  int32_t Enter() const { return enter; }
  int32_t EnterPlace() const { return enterPlace; }

 private:
  void PlayerArrival(engine::Collider& other, int32_t n);
  void PlayerCompletion(engine::SceneObject& runner);
  void RivalArrival(engine::Collider& other);
  // The runner's and a rival's finish clean-up.
  void PlayerCloser(engine::Collider& other);
  void RivalCloser(engine::Collider& other);
  // Timed steps of the finale: InvokeSceneLoad and InvokeBulletActivate run by name through
  // Invoke; InvokeSceneLoad calls InvokeMoveCanvasPos directly.
  void InvokeSceneLoad();
  void InvokeMoveCanvasPos();
  void InvokeBulletActivate();
  void Play(const std::shared_ptr<const engine::AudioClip>& clip) const;
};
