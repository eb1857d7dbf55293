#include "scene/racers/RacersBuilder.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/DragToMove.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/flow/PlayerManager.h"
#include "game/racers/Player.h"
#include "game/racers/RacerNames.h"
#include "game/racers/RayThrower.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/track/Lanes.h"
#include "game/track/RoadManager.h"
#include "scene/racers/Outfits.h"
#include "scene/racers/RacerFigure.h"
#include "scene/racers/RunCamera.h"
#include "scene/racers/Vehicles.h"
#include "scene/racers/Weapons.h"
#include "scene/track/MoneyTemplates.h"
#include "scene/track/PieceTemplates.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

using engine::Color;
using engine::Vec3;

// Where a racer's bottom money object sits; the stack climbs from it (copies at x 0.75,
// z -0.475 above it), on the racer's back, right of the spine.
const Vec3 kBottomMoney{0.75f, 1.2f, -0.475f};
// The rays start ahead of a rival at knee height, below the top of a bobbing bundle's ray box
// and through a rock's middle; the satellite lies one unit further ahead.
const Vec3 kRayOrigin{0, 0.7f, 1.0f};

// The rivals' speeds until their first gate. A runner without head start (19) runs level with
// "Rivals1" and loses ground to "Rivals2", so every head-start step bought shows on the first
// stretch: ten of them (19 + 1.0) catch "Rivals2". Different speeds also keep the two rivals, which
// the gates give equal speeds by tier, from running the level side by side at one depth.
constexpr int kRival1StartSpeed = 19;
constexpr int kRival2StartSpeed = 20;

struct RacerLook {
  const char* name;
  RacerColors colors;
};

const RacerLook kRunnerLook{
    RacerNames::kPlayer,
    {{0.15f, 0.45f, 0.95f, 1}, {0.12f, 0.16f, 0.35f, 1}, {0.96f, 0.78f, 0.62f, 1}, {0.25f, 0.15f, 0.08f, 1}}};
const RacerLook kRival1Look{
    RacerNames::kFirstRival,
    {{0.92f, 0.22f, 0.2f, 1}, {0.3f, 0.1f, 0.1f, 1}, {0.78f, 0.56f, 0.4f, 1}, {0.08f, 0.06f, 0.05f, 1}}};
const RacerLook kRival2Look{
    RacerNames::kSecondRival,
    {{0.58f, 0.25f, 0.85f, 1}, {0.2f, 0.12f, 0.3f, 1}, {0.55f, 0.38f, 0.26f, 1}, {0.9f, 0.75f, 0.3f, 1}}};

// What every racer carries: a solid capsule (left out of ray casts, so no ray or shot ever stops
// at a racer), a body so trigger volumes see it, and an animator.
void AddRacerBody(engine::SceneObject& racer) {
  racer.AddComponent<engine::Animator>();
  auto* capsule = racer.AddComponent<engine::CapsuleCollider>();
  capsule->center = {0, 1, 0};
  capsule->radius = 0.5f;
  capsule->height = 2.0f;
  capsule->isTrigger = false;
  capsule->includeInRaycasts = false;
  racer.AddComponent<engine::Body>();
}

engine::SceneObject* BottomMoney(engine::SceneObject& racer) {
  engine::SceneObject& money = AddMarker(racer, "RacerMoney", kBottomMoney);
  SetMoneyStackLook(money);
  money.SetActive(false);
  return &money;
}

// The figure in its own clothes, with the outfits, vehicles and weapons a racer switches.
struct Wardrobe {
  std::vector<engine::Ref<engine::SceneObject>> outfits;
  VehicleLists vehicles;
  WeaponLists weapons;
};

Wardrobe Dress(engine::SceneObject& racer, const RacerLook& look) {
  Figure figure = BuildFigure(racer, look.colors);
  return {BuildOutfits(figure, look.colors.shirt), BuildVehicles(racer), BuildWeapons(figure)};
}

Player* BuildRunner(engine::Engine& engine, engine::SceneObject& carrier) {
  engine::SceneObject* runner = engine.CreateObject(kRunnerLook.name, &carrier);
  runner->SetLocalPosition({});
  AddRacerBody(*runner);
  auto* drag = runner->AddComponent<engine::DragToMove>();
  drag->sensitivity = 12.0f;  // a drag across the screen crosses the road
  drag->clampMin = Lanes::kX[0];
  drag->clampMax = Lanes::kX[2];
  drag->SetEnabled(false);  // the run start turns steering on
  Wardrobe w = Dress(*runner, kRunnerLook);
  auto* player = runner->AddComponent<Player>();
  player->PlayerCash = BottomMoney(*runner);
  player->SkinSelect = w.outfits;
  player->BikingLevelList = w.vehicles.biking;
  player->GlidingLevelList = w.vehicles.gliding;
  player->SurfingLevelList = w.vehicles.surfing;
  player->BoardingLevelList = w.vehicles.boarding;
  player->RifleLevelList = w.weapons.rifle;
  player->ArcheryLevelList = w.weapons.archery;
  return player;
}

Rivals* BuildRival(engine::Engine& engine, const RacerLook& look, float x, int speed,
                   engine::SceneObject& runner) {
  engine::SceneObject* racer = engine.CreateObject(look.name);
  racer->SetPosition({x, 0, kRacersStartZ});
  AddRacerBody(*racer);
  Wardrobe w = Dress(*racer, look);
  auto* rival = racer->AddComponent<Rivals>();
  rival->rivalMoney = BottomMoney(*racer);
  rival->RivalsCosmeticsList = w.outfits;
  rival->BikingLevelList = w.vehicles.biking;
  rival->GlidingLevelList = w.vehicles.gliding;
  rival->SurfingLevelList = w.vehicles.surfing;
  rival->BoardingLevelList = w.vehicles.boarding;
  rival->RifleLevelList = w.weapons.rifle;
  rival->ArcheryLevelList = w.weapons.archery;
  rival->player = &runner;
  rival->speed = speed;
  engine::SceneObject& thrower = AddMarker(*racer, "RayThrower", kRayOrigin);
  engine::SceneObject& origin = AddMarker(thrower, "Origin", {});
  engine::SceneObject& satellite = AddMarker(thrower, "Satellite", {0, 0, 1});
  auto* rays = thrower.AddComponent<RayThrower>();
  rays->SetPoints(&origin, &satellite);
  rival->SetRayThrower(rays);
  return rival;
}

}  // namespace

RacersScene BuildRacers(engine::Engine& engine, RoadManager& roads) {
  RacersScene out;
  engine::SceneObject* carrier = engine.CreateObject("PlayerMove");
  carrier->SetPosition({Lanes::kX[1], 0, kRacersStartZ});
  Player* player = BuildRunner(engine, *carrier);
  out.player = player;

  auto* forward = engine.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
  forward->playerMove = carrier;
  out.playerManager = forward;

  auto* manager = engine.CreateObject("RivalsManager")->AddComponent<RivalsManager>();
  manager->firstRivals =
      BuildRival(engine, kRival1Look, Lanes::kX[0], kRival1StartSpeed, player->GetObject());
  manager->secondRivals =
      BuildRival(engine, kRival2Look, Lanes::kX[2], kRival2StartSpeed, player->GetObject());
  out.rivalsManager = manager;
  roads.rivalsManager = manager;

  out.runCamera = BuildRunCamera(engine, *carrier);
  return out;
}

}  // namespace scene
