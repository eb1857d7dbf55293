/*
 * Turns a racer's touch into one more counted pickup, one more visible money object and the
 * removal of the pickup itself. Start looks up the shared objects and begins the bob;
 * OnTriggerEnter then sorts the toucher by its object name into the runner's or the rival's path.
 * Both paths read the count before raising it: at zero they reveal the money object the racer
 * already has, above zero they ask StackCopy for another on top.
 */
#include "game/objects/Money.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/racers/Player.h"
#include "game/racers/RacerNames.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/track/RoadManager.h"

// With a bottom height of 0.5, a count of 1 gives y 0.57 and a count of 3 gives y 0.71.
engine::Vec3 Money::StackPosition(float bottomY, int count) {
  return {kStackX, bottomY + static_cast<float>(count) * kStackStep, kStackZ};
}

void Money::Start() {
  engine::Engine& e = GetEngine();
  if (engine::SceneObject* source = e.FindWithTag("source"))
    audiosource = source->GetComponent<engine::AudioSource>();
  if (engine::Audio* audio = e.GetSystem<engine::Audio>()) audioClip = audio->Load(kSoundPath);
  rivalsManager = e.FindObjectOfType<RivalsManager>();
  roadManager = e.FindObjectOfType<RoadManager>();
  StartBob();
}

// Snaps the world height to one draw, then swings between it and a second draw for ever.
void Money::StartBob() {
  engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
  engine::SceneObject* self = &GetObject();
  float low = engine::Random::Range(kBobMin, kBobMax);
  tweens.MoveY(self, low, 0.0f);
  float high = engine::Random::Range(kBobMin, kBobMax);
  // Draws of 0.15 and 0.35 make the pickup climb 0.2 in one second and sink back in the next.
  tweens.MoveY(self, high, kBobTime).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
}

void Money::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& racer = other.GetObject();
  const std::string& name = racer.Name();
  if (RacerNames::IsPlayer(name)) {
    CollectByPlayer(racer);
  } else if (RacerNames::IsRival(name)) {
    CollectByRival(racer, name == RacerNames::kFirstRival);
  }
}

void Money::CollectByPlayer(engine::SceneObject& racer) {
  Player* player = racer.GetComponent<Player>();
  // Leaves before the sound, the count and the removal, so a racer without the component changes
  // nothing.
  if (!player) return;
  if (audiosource) audiosource->PlayOneShot(audioClip, kVolume);
  if (engine::Haptics* haptics = GetEngine().GetSystem<engine::Haptics>())
    haptics->Pulse(engine::HapticType::SoftImpact);
  if (Player::CashCounter == 0) {
    if (player->PlayerCash) player->PlayerCash->SetActive(true);
  } else if (engine::SceneObject* copy = StackCopy(racer, player->PlayerCash.Get(), Player::CashCounter)) {
    if (roadManager) roadManager->moneyList.push_back(copy);
  }
  // Rises even when no copy could be made, so a later copy still gets the height that belongs to
  // its number.
  ++Player::CashCounter;
  GetEngine().Destroy(&GetObject());
}

// The count lives on the rival the manager names; the stack on the entering object's own
// Rivals, which the scene makes the same component.
void Money::CollectByRival(engine::SceneObject& racer, bool first) {
  Rivals* counted = nullptr;
  if (rivalsManager) counted = (first ? rivalsManager->firstRivals : rivalsManager->secondRivals).Get();
  Rivals* own = racer.GetComponent<Rivals>();
  // Both components are needed: one holds the count, the other the money object and the list of
  // copies.
  if (!counted || !own) return;
  if (counted->rivalCashCounter == 0) {
    if (own->rivalMoney) own->rivalMoney->SetActive(true);
  } else if (engine::SceneObject* copy = StackCopy(racer, own->rivalMoney.Get(), counted->rivalCashCounter)) {
    own->rivalMoneyList.push_back(copy);
  }
  ++counted->rivalCashCounter;
  GetEngine().Destroy(&GetObject());
}

engine::SceneObject* Money::StackCopy(engine::SceneObject& racer, const engine::SceneObject* bottom,
                                      int count) {
  if (!moneyPrefab) return nullptr;
  engine::SceneObject* copy = GetEngine().Instantiate(moneyPrefab, &racer);
  // The racer is the copy's parent, so this height is local to it; with no bottom object the stack
  // is measured from local zero.
  copy->SetLocalPosition(StackPosition(bottom ? bottom->LocalPosition().y : 0.0f, count));
  return copy;
}

void Money::Describe(engine::FieldVisitor& v) const {
  v.Field("moneyPrefab", moneyPrefab);
  v.Field("roadManager", roadManager);
  v.Field("rivalsManager", rivalsManager);
  v.Field("audiosource", audiosource);
  v.Field("audioClip", audioClip ? audioClip->path : std::string());
}
