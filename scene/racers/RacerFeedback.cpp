/*
 * Attaches the visual feedback to racers that are already built and wires it to the camera rig and
 * the screen parts. One pool of sparks is made first and shared by every racer. Watch then adds
 * the stumble, rock hit and ride switch components to the runner and to each rival present, while
 * the camera shake, screen flash, pickup pop and speed streaks go to the runner alone. The links
 * are set once here, so the racers and the UI must be built before this runs.
 */
#include "scene/racers/RacerFeedback.h"

#include <string>

#include "engine/camera/CameraRig.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/flow/PlayerManager.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/PickupPop.h"
#include "game/presentation/RideSwitchBurst.h"
#include "game/presentation/RockHitFeedback.h"
#include "game/presentation/Sparks.h"
#include "game/presentation/SpeedStreaks.h"
#include "game/presentation/Stumble.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "scene/racers/RacerPose.h"
#include "scene/racers/RacersBuilder.h"
#include "scene/track/MoneyTemplates.h"
#include "scene/ui/UiBuilder.h"

namespace scene {

namespace {

// The runner and up to two rivals draw on this one pool, so bursts close together share these
// bits.
constexpr int kSparkBits = 48;
constexpr int kStreaks = 12;

Sparks& BuildSparks(engine::Engine& engine) {
  engine::SceneObject* pool = engine.CreateObject("Sparks");
  auto* sparks = pool->AddComponent<Sparks>();
  for (int i = 0; i < kSparkBits; ++i) {
    engine::SceneObject* bit = engine.CreateObject("Spark", pool);
    auto* look = bit->AddComponent<engine::MeshRenderer>();
    look->shape = engine::MeshShape::Box;
    look->castShadow = false;
    // Bits start hidden, so nothing shows until the pool's owner uses them.
    bit->SetActive(false);
    sparks->bits.push_back(bit);
  }
  return *sparks;
}

// The streaks hang on the carrier rather than on the runner, so they follow the carrier's movement
// and not the runner's own offset within it.
SpeedStreaks& BuildStreaks(engine::Engine& engine, engine::SceneObject& carrier) {
  engine::SceneObject* holder = engine.CreateObject("SpeedStreaks", &carrier);
  holder->SetLocalPosition({});
  auto* streaks = holder->AddComponent<SpeedStreaks>();
  for (int i = 0; i < kStreaks; ++i) {
    engine::SceneObject* streak = engine.CreateObject("Streak", holder);
    auto* look = streak->AddComponent<engine::MeshRenderer>();
    look->shape = engine::MeshShape::Box;
    look->size = {0.05f, 0.05f, 4.0f};
    look->material.baseColor = {0.95f, 0.97f, 1.0f, 1};
    // Unlit, so the streaks keep their pale colour whatever the scene's light.
    look->material.unlit = true;
    look->castShadow = false;
    streak->SetActive(false);
    streaks->streaks.push_back(streak);
  }
  return *streaks;
}

// The bright bundle a pickup lands on the runner's stack.
engine::SceneObject& StackPop(engine::Engine& engine, engine::SceneObject& runner) {
  engine::SceneObject* ghost = engine.CreateObject("StackPop", &runner);
  auto* look = ghost->AddComponent<engine::MeshRenderer>();
  look->shape = engine::MeshShape::Box;
  // The height is that of a money bundle from the templates, so the box keeps matching the stack
  // if that constant changes.
  look->size = {0.55f, kMoneyStackHeight, 0.32f};
  look->material.baseColor = {0.55f, 1.0f, 0.55f, 1};
  look->material.emissive = {0.35f, 0.6f, 0.3f, 1};
  look->castShadow = false;
  ghost->SetActive(false);
  return *ghost;
}

// The watchers every racer carries; the camera and screen parts are the runner's alone.
void Watch(engine::SceneObject& racer, Sparks& sparks, CameraShake* shake, const UiScene* ui) {
  auto* stumble = racer.AddComponent<Stumble>();
  // The pose and the hit feedback get the same Stumble. The pose must already be on the racer
  // here, otherwise this link is skipped.
  if (auto* pose = racer.GetComponent<RacerPose>()) pose->stumble = stumble;
  auto* hit = racer.AddComponent<RockHitFeedback>();
  hit->stumble = stumble;
  hit->sparks = &sparks;
  // Rivals pass null for both the shake and the UI, so these fields keep their defaults on them.
  if (shake) hit->shake = shake;
  if (ui) hit->flash = ui->hitFlash;
  auto* ride = racer.AddComponent<RideSwitchBurst>();
  ride->sparks = &sparks;
  if (shake) ride->shake = shake;
  // Only one of the two fields is set, depending on which component the racer carries.
  if (Player* player = racer.GetComponent<Player>()) {
    ride->player = player;
  } else {
    ride->rival = racer.GetComponent<Rivals>();
  }
}

}  // namespace

void BuildRacerFeedback(engine::Engine& engine, const RacersScene& racers, const UiScene& ui) {
  Sparks& sparks = BuildSparks(engine);
  Player* player = racers.player.Get();
  // The runner is the anchor for everything below: without one, the rivals get no feedback either
  // and just the hidden spark pool is left.
  if (!player) return;
  engine::SceneObject& runner = player->GetObject();

  // Stays null when there is no run camera, and Watch then leaves the shake out while the rest
  // still works.
  CameraShake* shake = nullptr;
  if (engine::SceneObject* rigObject = racers.runCamera.Get()) {
    shake = rigObject->AddComponent<CameraShake>();
    shake->rig = rigObject->GetComponent<engine::CameraRig>();
    shake->player = player;
    shake->playerManager = racers.playerManager;
  }
  Watch(runner, sparks, shake, &ui);
  if (const RivalsManager* rivals = racers.rivalsManager.Get()) {
    for (Rivals* rival : {rivals->firstRivals.Get(), rivals->secondRivals.Get()}) {
      // Either rival may be absent, and the other is still wired.
      if (rival) Watch(rival->GetObject(), sparks, nullptr, nullptr);
    }
  }

  auto* pop = runner.AddComponent<PickupPop>();
  pop->player = player;
  pop->sparks = &sparks;
  pop->stackPop = &StackPop(engine, runner);
  pop->cashBadge = ui.cashBadge;
  pop->medalIcon = ui.medalIcon;

  // A runner without a parent gets no streaks, as there is nothing to carry them.
  if (engine::SceneObject* carrier = runner.Parent()) {
    SpeedStreaks& streaks = BuildStreaks(engine, *carrier);
    streaks.player = player;
    streaks.playerManager = racers.playerManager;
  }
}

}  // namespace scene
