/*
 * Watches one racer's gate value and plays a burst when it changes to a ride mode. Read hides
 * whether the racer is the player or a rival, and Update compares the gate with the last one seen,
 * then drives sparks, camera kick and sound.
 */
#include "game/presentation/RideSwitchBurst.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/flow/PlayerManager.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/FeedbackSounds.h"
#include "game/presentation/Sparks.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/Tiers.h"

namespace {
// Plan entries 0 to 3 are ride modes; the level end (4) switches to a weapon instead.
constexpr int32_t kRideModes = 4;
}  // namespace

void RideSwitchBurst::Start() {
  // A rival's burst stays silent: with no source or clip loaded, Update skips the whoosh.
  if (!player) return;
  if (engine::SceneObject* s = GetEngine().FindWithTag("source"))
    audiosource_ = s->GetComponent<engine::AudioSource>();
  if (auto* audio = GetEngine().GetSystem<engine::Audio>()) whoosh_ = audio->Load(FeedbackSounds::kWhoosh);
}

// The player wins if both are set. With neither, the outputs are left untouched and Update does
// nothing.
bool RideSwitchBurst::Read(int32_t& enterGate, int32_t& tier) const {
  if (const Player* p = player.Get()) {
    enterGate = p->enterGate;
    tier = p->segmentLevel;
    return true;
  }
  if (const Rivals* r = rival.Get()) {
    enterGate = r->enterGate;
    tier = r->segmentLevel;
    return true;
  }
  return false;
}

void RideSwitchBurst::Update() {
  int32_t gate = -1, tier = 0;
  if (!Read(gate, tier)) return;
  if (gate != lastGate_ && gate >= 0 && gate < kRideModes) {
    ++bursts_;
    // A tier outside the table falls back to row 0, so the lookup never uses a bad index.
    const engine::Color color = Tiers::Row(Tiers::Valid(tier) ? tier : 0).puff;
    const float forward = player ? PlayerManager::speed : rival ? static_cast<float>(rival->speed) : 0.0f;
    if (sparks)
      sparks->Emit(GetObject().Position() + engine::Vec3{0, 1.0f, 0}, color, 16, 5.0f, {0, 0, forward});
    if (shake) shake->Kick();
    if (audiosource_ && whoosh_) audiosource_->PlayOneShot(whoosh_, 0.5f);
  }
  // Stored for values that give no burst as well, so going from 2 to 4 and back to 2 bursts again.
  lastGate_ = gate;
}

void RideSwitchBurst::Describe(engine::FieldVisitor& v) const {
  v.Field("player", player);
  v.Field("rival", rival);
  v.Field("sparks", sparks);
  v.Field("shake", shake);
  v.Field("bursts", bursts_);
}
