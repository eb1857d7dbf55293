/*
 * Counts racers in at the finish, leads them to their spots and runs the finale's timed steps.
 * Start gathers the references; OnTriggerEnter then numbers the entries and passes the first three
 * to PlayerArrival or RivalArrival, which stop the racer, tween it to a spot and call its closer.
 * The runner's arrival also times InvokeSceneLoad, which starts the aiming phase and in turn times
 * InvokeBulletActivate. Two counts are kept: one for all racers, and one for rivals alone that
 * chooses their spots.
 */
#include "game/objects/LevelEnd.h"

#include <cstdint>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/DragToMove.h"
#include "engine/input/FingerPitchYaw.h"
#include "engine/input/MultiFingerUpdate.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/objects/CameraScope.h"
#include "game/racers/Player.h"
#include "game/racers/RacerNames.h"
#include "game/racers/RideLook.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/racers/Tiers.h"

namespace {

constexpr const char* kRunTrigger = "Run";
constexpr const char* kShootTrigger = "Shoot";

void Trigger(engine::SceneObject& object, const char* name) {
  if (auto* animator = object.GetComponent<engine::Animator>()) animator->SetTrigger(name);
}

template <class T>
void SetComponentEnabled(engine::SceneObject& object, bool enabled) {
  if (auto* c = object.GetComponent<T>()) c->SetEnabled(enabled);
}

}  // namespace

bool LevelEnd::ZoomFor(int32_t tier, float& fieldOfView) {
  if (!Tiers::Valid(tier)) return false;
  fieldOfView = Tiers::Row(tier).scopeFieldOfView;
  return true;
}

LevelEnd::LevelEnd() {
  // Invoke runs these steps by name, so the strings must match the ones passed to Invoke in
  // PlayerArrival and InvokeSceneLoad.
  RegisterOperation("InvokeSceneLoad", [this] { InvokeSceneLoad(); });
  RegisterOperation("InvokeBulletActivate", [this] { InvokeBulletActivate(); });
}

void LevelEnd::Start() {
  engine::Engine& e = GetEngine();
  if (engine::SceneObject* source = e.FindWithTag("source"))
    audiosource = source->GetComponent<engine::AudioSource>();
  if (auto* audio = e.GetSystem<engine::Audio>()) {
    audioClipShoot = audio->Load(kShootSound);
    audioClipReady = audio->Load(kReadySound);
    audioClipCountdown = audio->Load(kCountdownSound);
  }
  player = e.FindObjectOfType<Player>();
  rivalsManager = e.FindObjectOfType<RivalsManager>();
  canvasManager = e.FindObjectOfType<CanvasManager>();
  if (engine::SceneObject* scope = e.FindWithTag("ShootCamera"))
    cameraScope = scope->GetComponent<CameraScope>();
}

void LevelEnd::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& racer = other.GetObject();
  const bool runner = RacerNames::IsPlayer(racer.Name()) && racer.GetComponent<Player>() != nullptr;
  // Anything that is neither racer takes no number, so it can never push the runner out of
  // the places and lock the level out of its finale.
  if (!runner && racer.GetComponent<Rivals>() == nullptr) return;
  // Held at INT32_MAX, because an overflow could turn the count negative, which would pass the
  // kPlaces test below and place a late entry.
  if (enter < INT32_MAX) ++enter;
  const int32_t n = enter;
  if (n > kPlaces) return;
  if (runner) {
    PlayerArrival(other, n);
  } else {
    RivalArrival(other);
  }
}

void LevelEnd::PlayerArrival(engine::Collider& other, int32_t n) {
  engine::SceneObject& runner = other.GetObject();
  // Timed before the optional references are checked, so the finale's steps run even with no
  // canvas or scope.
  Invoke("InvokeSceneLoad", kAimDelay);
  if (canvasManager) CanvasManager::SetShown(canvasManager->LevelBG, false);
  if (cameraScope) {
    CanvasManager::SetShown(cameraScope->cinCamera, false);
    CanvasManager::SetShown(cameraScope->cinCamera2, true);
    engine::SceneObject& scope = cameraScope->GetObject();
    SetComponentEnabled<engine::FingerPitchYaw>(scope, true);
    SetComponentEnabled<engine::MultiFingerUpdate>(scope, true);
  }
  SetComponentEnabled<engine::CapsuleCollider>(runner, false);
  // PlayerManager::Update moves the carrier by this speed, so it must be 0 before the tween below
  // takes the carrier over; otherwise both would write its position.
  PlayerManager::speed = 0.0f;
  Trigger(runner, kRunTrigger);

  engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
  if (engine::SceneObject* carrier = runner.Parent()) {
    const engine::Ref<engine::SceneObject>& spot = n == kPlaces ? ThirthPlace : FirstPlace;
    if (spot) tweens.Move(carrier, spot.Get(), kMoveTime).SetEase(engine::Ease::Linear).SetOwner(this);
  }
  if (FirstPlace) {
    // The tween ends half a second later, so the callback holds a Ref and tests it instead of
    // keeping a plain reference to a runner that may be gone by then.
    engine::Ref<engine::SceneObject> runnerRef = &runner;
    tweens.Move(&runner, FirstPlace.Get(), kMoveTime)
        .SetEase(engine::Ease::Linear)
        .SetOwner(this)
        .OnComplete([this, runnerRef] {
          if (runnerRef) PlayerCompletion(*runnerRef);
        });
  }
  if (auto* p = runner.GetComponent<Player>()) p->isEnterGate = false;
  PlayerCloser(other);
}

void LevelEnd::PlayerCompletion(engine::SceneObject& runner) {
  Trigger(runner, kShootTrigger);
  Play(audioClipReady);
  if (engine::SceneObject* carrier = runner.Parent(); carrier && FirstPlace)
    carrier->SetParent(FirstPlace.Get(), true);
}

void LevelEnd::RivalArrival(engine::Collider& other) {
  engine::SceneObject& racer = other.GetObject();
  if (auto* rival = racer.GetComponent<Rivals>()) rival->speed = 0;
  Trigger(racer, kRunTrigger);
  // enterPlace counts rivals alone, so the runner's place does not shift their spots: in the order
  // rival, runner, rival the arrival numbers are 1, 2, 3 while enterPlace is 0 and then 1, giving
  // ThirthPlace and then SecondPlace.
  const engine::Ref<engine::SceneObject>& spot = enterPlace == 0 ? ThirthPlace : SecondPlace;
  if (spot) {
    engine::Ref<engine::SceneObject> racerRef = &racer;
    engine::Tweens::Of(GetEngine())
        .Move(&racer, spot.Get(), kMoveTime)
        .SetEase(engine::Ease::Linear)
        .SetOwner(this)
        .OnComplete([racerRef] {
          if (racerRef) Trigger(*racerRef, kShootTrigger);
        });
    racer.SetParent(spot.Get(), true);
  }
  // Raised after the choice above, and even when the spot is unset, so the next rival still gets
  // SecondPlace.
  ++enterPlace;
  RivalCloser(other);
}

void LevelEnd::PlayerCloser(engine::Collider& other) {
  engine::SceneObject& runner = other.GetObject();
  SetComponentEnabled<engine::DragToMove>(runner, false);
  if (const auto* p = runner.GetComponent<Player>()) {
    RideLook::HideVehicles(p->BikingLevelList, p->GlidingLevelList, p->SurfingLevelList,
                           p->BoardingLevelList);
  }
}

void LevelEnd::RivalCloser(engine::Collider& other) {
  auto* rival = other.GetObject().GetComponent<Rivals>();
  if (!rival) return;
  RideLook::HideVehicles(rival->BikingLevelList, rival->GlidingLevelList, rival->SurfingLevelList,
                         rival->BoardingLevelList);
  for (const auto& money : rival->rivalMoneyList) {
    if (money) GetEngine().Destroy(money.Get());
  }
}

void LevelEnd::InvokeSceneLoad() {
  InvokeMoveCanvasPos();
  Play(audioClipCountdown);
  if (player) player->isEnterLevelEnd = true;
  if (rivalsManager) {
    if (rivalsManager->firstRivals) rivalsManager->firstRivals->isEnterLevelEnd = true;
    if (rivalsManager->secondRivals) rivalsManager->secondRivals->isEnterLevelEnd = true;
  }
  // Timed in the same step that shows ShootRay, whose own timer also runs for kBulletDelay, so
  // that the bullet appears as the shot is cast. It stands before the scope check, so
  // InvokeBulletActivate runs even without a scope.
  Invoke("InvokeBulletActivate", kBulletDelay);
  if (!cameraScope) return;
  engine::Tweens& tweens = engine::Tweens::Of(GetEngine());
  for (const engine::Ref<engine::Image>* ring :
       {&cameraScope->circle1, &cameraScope->circle2, &cameraScope->circle3, &cameraScope->circle4}) {
    // The lambdas below take a copy of the handle, not the loop's pointer, because they go on
    // running after this loop has ended.
    engine::Ref<engine::Image> image = *ring;
    if (!image) continue;
    // Each ring runs from its present fill to 0 over 4 s, so it is still running down when the
    // bullet is released after 3 s.
    tweens.Value(
        image.Get(), [image] { return image ? image->FillAmount() : 0.0f; },
        [image](float fill) {
          if (image) image->SetFillAmount(fill);
        },
        0.0f, kRingTime);
  }
  engine::SceneObject& scope = cameraScope->GetObject();
  auto* camera = scope.GetComponent<engine::Camera>();
  if (camera) camera->SetEnabled(true);
  CanvasManager::SetShown(cameraScope->ShootRay, true);
  CanvasManager::SetShown(cameraScope->quad, true);
  float fieldOfView = 0.0f;
  // A tier outside the table, or no player, leaves the camera at the field of view it already had.
  if (camera && player && ZoomFor(player->segmentLevel, fieldOfView)) camera->fieldOfView = fieldOfView;
}

void LevelEnd::InvokeMoveCanvasPos() {
  if (!canvasManager || !canvasManager->MedalCounterObj || !canvasManager->MedalPos) return;
  engine::Tweens::Of(GetEngine())
      .Move(canvasManager->MedalCounterObj.Get(), canvasManager->MedalPos.Get(), kMedalMoveTime)
      .SetOwner(this);
}

// Showing the bullet starts its flight, since Bullet::Start takes the shot's hit point at that
// moment; this step must therefore not run before ThrowShoot has cast.
void LevelEnd::InvokeBulletActivate() {
  Play(audioClipShoot);
  if (auto* haptics = GetEngine().GetSystem<engine::Haptics>())
    haptics->Pulse(engine::HapticType::HeavyImpact);
  if (cameraScope) CanvasManager::SetShown(cameraScope->bullet, true);
}

void LevelEnd::Play(const std::shared_ptr<const engine::AudioClip>& clip) const {
  if (audiosource) audiosource->PlayOneShot(clip, 1.0f);
}

void LevelEnd::Describe(engine::FieldVisitor& v) const {
  v.Field("enter", enter);
  v.Field("enterPlace", enterPlace);
  v.Field("player", player);
  v.Field("rivalsManager", rivalsManager);
  v.Field("canvasManager", canvasManager);
  v.Field("FirstPlace", FirstPlace);
  v.Field("SecondPlace", SecondPlace);
  v.Field("ThirthPlace", ThirthPlace);
  v.Field("cameraScope", cameraScope);
  v.Field("audiosource", audiosource);
  v.Field("audioClipReady", audioClipReady ? audioClipReady->path : std::string());
  v.Field("audioClipShoot", audioClipShoot ? audioClipShoot->path : std::string());
  v.Field("audioClipCountdown", audioClipCountdown ? audioClipCountdown->path : std::string());
}
