/*
 * Slows a racer that touches the rock by one step and throws the rock aside. OnTriggerEnter tells
 * rivals from the runner by object name: a rival's speed is compared with this component's own
 * fields, the runner's shared speed goes through PlayerStepDown. Both paths end in ObstacleJump,
 * which picks a side from the rock's lane and destroys the rock once it lands.
 */
#include "game/objects/Rock.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/flow/PlayerManager.h"
#include "game/racers/RacerNames.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/track/Lanes.h"

namespace {
constexpr int32_t kSideRollMax = 100;
constexpr int32_t kLeftSideRoll = 50;
}  // namespace

void Rock::Start() {
  engine::Engine& e = GetEngine();
  if (engine::SceneObject* source = e.FindWithTag("source"))
    audiosource = source->GetComponent<engine::AudioSource>();
  if (auto* audio = e.GetSystem<engine::Audio>()) audioClip = audio->Load(kSound);
  rivalsManager = e.FindObjectOfType<RivalsManager>();
}

void Rock::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& racer = other.GetObject();
  const std::string& name = racer.Name();
  if (RacerNames::IsRival(name)) {
    Rivals* rival = rivalsManager ? rivalsManager->ByName(name) : nullptr;
    // When the manager is absent or does not know the name, the entering object's own component is
    // slowed instead.
    if (!rival) rival = racer.GetComponent<Rivals>();
    if (rival) {
      // One hit takes one step: with the default fields 22 becomes 19 and 21 becomes 18, while any
      // other speed stays as it is.
      if (rival->speed == rivalsSpeedMid) {
        rival->speed = rivalsSetSpeedMin;
      } else if (rival->speed == rivalsSpeedMax) {
        rival->speed = rivalsSetSpeedMid;
      }
    }
    ObstacleJump();
  } else if (RacerNames::IsPlayer(name)) {
    if (audiosource) audiosource->PlayOneShot(audioClip, 1.0f);
    if (auto* haptics = GetEngine().GetSystem<engine::Haptics>()) haptics->Pulse(engine::HapticType::Failure);
    PlayerManager::speed = PlayerStepDown(PlayerManager::speed);
    ObstacleJump();
  }
}

float Rock::PlayerStepDown(float speed) const {
  // From the second tier up: a speed that is a tier's steps to the tier below's.
  for (int32_t tier = 1; tier < Tiers::kCount; ++tier) {
    if (speed == static_cast<float>(Tiers::SpeedOf(tier, playerSpeedMin, playerSpeedMid, playerSpeedMax)))
      return static_cast<float>(Tiers::SpeedOf(tier - 1, playerSpeedMin, playerSpeedMid, playerSpeedMax));
  }
  // The lowest tier is not tested above, so a runner already at its speed keeps it.
  return speed;
}

void Rock::ObstacleJump() {
  engine::SceneObject& rock = GetObject();
  engine::Vec3 p = rock.Position();
  bool left;
  if (p.x == Lanes::kLeft) {
    left = true;
  } else if (p.x == Lanes::kRight) {
    left = false;
  } else if (p.x == Lanes::kMiddle) {
    // A roll of exactly 50 still sends the rock left.
    left = engine::Random::Range(0, kSideRollMax + 1) <= kLeftSideRoll;
  } else {
    return;
  }
  // Only the left lane's rock lands behind where it stood; every other jump lands ahead.
  float depth = p.x == Lanes::kLeft ? -kJumpDepth : kJumpDepth;
  // A left-lane rock at z 40 lands 10 further left at z 37, a right-lane one 10 further right at z
  // 43.
  engine::Vec3 end{p.x + (left ? -kJumpSide : kJumpSide), p.y, p.z + depth};
  engine::Engine& e = GetEngine();
  engine::Tweens& tweens = engine::Tweens::Of(e);
  // The callback runs after this method has returned, so it holds a reference it can test before
  // destroying the rock.
  engine::Ref<engine::SceneObject> flying = &rock;
  tweens.Jump(&rock, end, kJumpArc, 1, kJumpTime).OnComplete([&e, flying] {
    if (flying) e.Destroy(flying.Get());
  });
  tweens.Rotate(&rock, {0, 0, left ? kTilt : -kTilt}, kTiltTime, engine::RotateMode::Shortest);
}

void Rock::Describe(engine::FieldVisitor& v) const {
  v.Field("isDirty", isDirty);
  v.Field("rivalsSpeedMid", rivalsSpeedMid);
  v.Field("rivalsSpeedMax", rivalsSpeedMax);
  v.Field("rivalsSetSpeedMin", rivalsSetSpeedMin);
  v.Field("rivalsSetSpeedMid", rivalsSetSpeedMid);
  v.Field("playerSpeedMin", playerSpeedMin);
  v.Field("playerSpeedMid", playerSpeedMid);
  v.Field("playerSpeedMax", playerSpeedMax);
  v.Field("rivalsManager", rivalsManager);
  v.Field("audiosource", audiosource);
  v.Field("audioClip", audioClip ? audioClip->path : std::string());
}
