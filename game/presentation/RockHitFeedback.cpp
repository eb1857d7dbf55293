/*
 * Answers a racer's trigger contact with a rock by setting off the stumble, chips, shake and flash
 * that are wired up. Each effect is optional, so the same component serves the runner and the
 * rivals.
 */
#include "game/presentation/RockHitFeedback.h"

#include "engine/physics/Collider.h"
#include "game/flow/PlayerManager.h"
#include "game/objects/Rock.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/ScreenFlash.h"
#include "game/presentation/Sparks.h"
#include "game/presentation/Stumble.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"

namespace {
const engine::Color kChips{0.55f, 0.55f, 0.58f, 1};
const engine::Color kHitTint{0.95f, 0.12f, 0.10f, 0.38f};
}  // namespace

void RockHitFeedback::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& rock = other.GetObject();
  // Other triggers, such as pickups or gates, end here and are not counted as hits.
  if (!rock.GetComponent<Rock>()) return;
  ++hits_;
  if (stumble) stumble->Trip();
  // Chips keep up with the racer that broke them.
  engine::Vec3 carry{};
  // The runner's speed is a static of PlayerManager, while a rival carries its own. A racer with
  // neither component leaves the chips without forward speed.
  if (GetComponent<Player>()) carry.z = PlayerManager::speed;
  if (const Rivals* rival = GetComponent<Rivals>()) carry.z = static_cast<float>(rival->speed);
  if (sparks) sparks->Emit(GetObject().Position() + engine::Vec3{0, 1.0f, 0.8f}, kChips, 10, 4.5f, carry);
  if (shake) shake->Shake();
  if (flash) flash->Flash(kHitTint);
}

void RockHitFeedback::Describe(engine::FieldVisitor& v) const {
  v.Field("stumble", stumble);
  v.Field("sparks", sparks);
  v.Field("shake", shake);
  v.Field("flash", flash);
  v.Field("hits", hits_);
}
