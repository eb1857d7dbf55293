#pragma once
// The finale's shot (on the scope's ShootRay): counts 3 s while active, then casts one ray along
// its forward. The numbered zone it hits sets the payout (zone value x medals x income factor),
// which is shown, flown to the money counter and kept in TotalMoney for the next button; the
// level-end panel follows 4 s after the shot.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/objects/LevelEnd.h"

namespace engine {
class AudioSource;
class Camera;
class SceneObject;
}  // namespace engine

class Player;
class CanvasManager;

class ThrowShoot : public engine::Component {
  ENGINE_COMPONENT(ThrowShoot)
 public:
  static constexpr float kRayLength = 100.0f;
  // The hit mark stands this far along world z from the hit point (towards the shooter).
  static constexpr float kImpactOffsetZ = -0.12f;
  // From the shot to the level-end panel (the last step of the timeline in LevelEnd.h).
  static constexpr float kPanelDelay = 4.0f;
  // The labels' moves, the scope backdrop's growth, and each step of the payout display.
  static constexpr float kLabelMoveTime = 1.0f;
  static constexpr float kScopeGrowTime = 1.5f;
  static constexpr float kDisplayStepTime = 1.0f;
  static constexpr const char* kSoundPath = "Sound/LevelEnd";

 private:
  engine::Ref<Player> player;
  engine::Ref<CanvasManager> canvasManager;

 public:
  // The scope camera; its object carries the finger camera components the shot turns off.
  engine::Ref<engine::Camera> camera;
  // Hit mark placed at the hit point.
  engine::TemplateRef BulletImpact;
  // World point the last shot hit; kept on a miss. The bullet flies here.
  engine::Vec3 hitPoint{};
  // Payout of the level: written by every shot (0 on a miss), banked by the next button.
  static int32_t TotalMoney;

 private:
  // The shot falls with the bullet's release (the finale's timeline is in LevelEnd.h).
  float timer = LevelEnd::kBulletDelay;
  float timeCounter = 0.0f;
  bool isShoot = true;
  engine::Ref<engine::AudioSource> audiosource;
  std::shared_ptr<const engine::AudioClip> audioClip;

 public:
  ThrowShoot();

  // Finds the shared source, the sound, the runner and the canvas.
  void Start() override;
  // Counts frame time; takes the one shot once the timer is reached.
  void Update() override;
  void Describe(engine::FieldVisitor& v) const override;
  // "ThrowShoot.TotalMoney".
  static void DescribeStatics(engine::FieldVisitor& v);

  // The value a zone's name stands for: an optional sign and decimal digits only, fitting a
  // 32-bit integer. False for any other name.
  static bool ZoneValue(const std::string& name, int32_t& value);
  // (f x (m x v)) in single precision, truncated toward zero; m x v in 64 bits. A result that
  // does not fit saturates; one that is not a number pays 0.
  static int32_t Payout(float incomeMultiplier, int32_t medals, int32_t value);

  // Read-outs of private state for the scene and tests.
  bool IsShootPending() const { return isShoot; }
  float TimeCounter() const { return timeCounter; }

 private:
  void Shoot();
  void Hit(engine::Vec3 point, int32_t value);
  void PayoutDisplay();
  void PayoutFly();
  void PayoutBank();
  // Shows the level-end panel; run only by the timed call the shot schedules.
  void InvokeSceneLoad();
};
