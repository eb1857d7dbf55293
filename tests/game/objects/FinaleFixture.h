#pragma once
// A small finish and finale on top of the objects fixture: the runner on its carrier with a
// capsule, steering, an animator and ride vehicles; rivals with the same; a finish volume with
// LevelEnd and its three spots; the scope tagged "ShootCamera" (camera, CameraScope, the two
// finger camera components, ShootRay with ThrowShoot, quad, bullet, four rings); the camera
// that sees the scope; the canvas elements of the finale; and a board of three zones ahead of
// the scope: "10" straight ahead, "5" to the right of it and "Frame" (not a number) further
// right. The racers' own passes run, so weapons show when the finale sets their flags.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/input/DragToMove.h"
#include "engine/input/FingerPitchYaw.h"
#include "engine/input/MultiFingerUpdate.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Image.h"
#include "game/flow/PlayerManager.h"
#include "game/flow/ProgressStore.h"
#include "game/objects/Bullet.h"
#include "game/objects/CameraScope.h"
#include "game/objects/LevelEnd.h"
#include "game/objects/ThrowShoot.h"
#include "game/racers/Gate.h"
#include "game/racers/Tiers.h"
#include "tests/game/objects/ObjectsFixture.h"

class FinaleFixture : public ObjectsFixture {
 protected:
  using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

  inline static const engine::Vec3 kFinish{0, 1, 50};
  inline static const engine::Vec3 kFirst{0, 0, 60};
  inline static const engine::Vec3 kSecond{-3.5f, 0, 60};
  inline static const engine::Vec3 kThird{3.5f, 0, 60};
  inline static const engine::Vec3 kScope{0, 1.5f, 62};
  static constexpr float kBoardZ = 82;
  inline static const engine::Vec3 kBulletStart{0, 1.4f, 62.5f};

  void SetUp() override {
    ObjectsFixture::SetUp();  // the game's statics at their start values
    PlayerManager::speed = 19.0f;
    BuildRunner();
    DressRival(*rival1);
    DressRival(*rival2);
    BuildFinish();
    BuildScope();
    BuildCanvas();
    BuildBoard();
    player->SetEnabled(true);
    rival1->SetEnabled(true);
    rival2->SetEnabled(true);
    Step();
  }

  // Puts the racer into the finish volume and runs headless frames until the physics step has
  // seen it (at most a few frames). Returns the engine time of that frame.
  double Arrive(engine::SceneObject& racer) {
    const int before = levelEnd->Enter();
    racer.SetPosition(kFinish);
    for (int i = 0; i < 4 && levelEnd->Enter() == before; ++i) Step();
    return E().TimeExact();
  }

  // Moves the racer out of the volume for one physics step so its next Arrive is a new entry.
  void Leave(engine::SceneObject& racer) {
    racer.SetPosition({30, 0, -200});
    E().Frame(engine::Engine::kFixedDeltaTime);
  }

  // Runs headless frames until `done` holds; returns the seconds from `from` to that frame, or
  // a negative number when it never held within `limit` seconds.
  double StepUntil(const std::function<bool()>& done, double from, double limit = 12.0) {
    while (!done()) {
      if (E().TimeExact() - from > limit) return -1;
      Step();
    }
    return E().TimeExact() - from;
  }

  // The runner's arrival followed by its whole finale, up to the level-end panel.
  double PlayFinale() {
    const double t0 = Arrive(*runner);
    StepUntil([&] { return LevelEndPanel->ActiveSelf(); }, t0);
    return t0;
  }

  static bool Shown(const ObjectList& list, size_t i) { return list.at(i) && list.at(i)->ActiveSelf(); }
  static int CountShown(const ObjectList& list) {
    int n = 0;
    for (const auto& o : list) n += o && o->ActiveSelf();
    return n;
  }

  std::vector<const engine::AnalyticsEvent*> DesignEvents() const {
    std::vector<const engine::AnalyticsEvent*> out;
    for (const auto& ev : E().GetSystem<engine::Analytics>()->Events()) {
      if (ev.operation == engine::AnalyticsOperation::DesignEvent) out.push_back(&ev);
    }
    return out;
  }
  engine::Engine& E() const { return *engine_; }

  std::vector<std::string> Triggers(const engine::SceneObject& racer) const {
    return racer.GetComponent<engine::Animator>()->Triggers();
  }

  // Aims the scope at a zone: sets its world yaw directly, as a finger would.
  void Aim(float yaw) { scope->SetRotation(engine::Quat::Euler({0, yaw, 0})); }

  engine::SceneObject* carrier = nullptr;
  engine::SceneObject* runner = nullptr;
  engine::SceneObject* finish = nullptr;
  LevelEnd* levelEnd = nullptr;
  engine::SceneObject* first = nullptr;
  engine::SceneObject* second = nullptr;
  engine::SceneObject* third = nullptr;

  engine::SceneObject* scope = nullptr;
  engine::Camera* scopeCamera = nullptr;
  CameraScope* cameraScope = nullptr;
  engine::SceneObject* shootRay = nullptr;
  ThrowShoot* throwShoot = nullptr;
  engine::SceneObject* quad = nullptr;
  engine::SceneObject* bullet = nullptr;
  engine::SceneObject* cinCamera = nullptr;
  engine::SceneObject* cinCamera2 = nullptr;
  engine::Camera* viewCamera = nullptr;
  std::vector<engine::Image*> rings;
  engine::TemplateRef impact;

  engine::Text* scoreText = nullptr;
  engine::SceneObject* LevelEndPanel = nullptr;
  engine::SceneObject* LevelBG = nullptr;
  engine::SceneObject* MedalCounterObj = nullptr;
  engine::SceneObject* MedalPos = nullptr;
  engine::Text* xText = nullptr;
  engine::SceneObject* xPos = nullptr;
  engine::Text* targetText = nullptr;
  engine::SceneObject* ScopePos = nullptr;
  engine::SceneObject* ScopeBG = nullptr;
  engine::SceneObject* MoneyBG = nullptr;
  engine::SceneObject* MoneyBGIcon = nullptr;
  engine::Text* moneyBGText = nullptr;
  engine::SceneObject* MoneyMoveTarget = nullptr;
  engine::Text* totalMoneyText = nullptr;

 private:
  // A shown vehicle per tier in each ride list and a hidden weapon per tier in each weapon list.
  void Dress(engine::SceneObject& racer, std::vector<ObjectList*> ride, std::vector<ObjectList*> weapons) {
    racer.AddComponent<engine::Animator>();
    for (ObjectList* list : ride) {
      for (int i = 0; i < Tiers::kCount; ++i)
        list->push_back(E().CreateObject("Vehicle" + std::to_string(i), &racer));
    }
    for (ObjectList* list : weapons) {
      for (int i = 0; i < Tiers::kCount; ++i) {
        engine::SceneObject* w = E().CreateObject("Weapon" + std::to_string(i), &racer);
        w->SetActive(false);
        list->push_back(w);
      }
    }
  }

  void BuildRunner() {
    runner = Racer("Player");
    E().Destroy(runner->GetComponent<engine::BoxCollider>());
    auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    carrier = E().CreateObject("PlayerMove");
    carrier->SetPosition(runner->Position());
    runner->SetParent(carrier, true);
    runner->AddComponent<engine::DragToMove>();
    Dress(*runner,
          {&player->BikingLevelList, &player->GlidingLevelList, &player->SurfingLevelList,
           &player->BoardingLevelList},
          {&player->RifleLevelList, &player->ArcheryLevelList});
    scoreText = E().CreateObject("ScoreText")->AddComponent<engine::Text>("");
    player->ScoreText = scoreText;
  }

  void DressRival(Rivals& rival) {
    Dress(
        rival.GetObject(),
        {&rival.BikingLevelList, &rival.GlidingLevelList, &rival.SurfingLevelList, &rival.BoardingLevelList},
        {&rival.RifleLevelList, &rival.ArcheryLevelList});
    for (int i = 0; i < 2; ++i)
      rival.rivalMoneyList.push_back(E().CreateObject("Stacked", &rival.GetObject()));
  }

  void BuildFinish() {
    finish = AddVolume("Finish", kFinish, 1.0f);
    first = E().CreateObject("FirstPlace");
    first->SetPosition(kFirst);
    second = E().CreateObject("SecondPlace");
    second->SetPosition(kSecond);
    third = E().CreateObject("ThirthPlace");
    third->SetPosition(kThird);
    levelEnd = finish->AddComponent<LevelEnd>();
    levelEnd->FirstPlace = first;
    levelEnd->SecondPlace = second;
    levelEnd->ThirthPlace = third;
  }

  void BuildScope() {
    // The view camera stands behind and above the scope, so the scope sits below the screen's
    // centre, straight ahead.
    engine::SceneObject* view = E().CreateObject("ViewCamera");
    view->SetPosition({0, 3, 52});
    viewCamera = view->AddComponent<engine::Camera>();
    cinCamera = E().CreateObject("RunRig");
    cinCamera2 = E().CreateObject("FinaleRig");
    cinCamera2->SetActive(false);

    scope = E().CreateObject("Scope");
    scope->SetTag("ShootCamera");
    scope->SetPosition(kScope);
    scopeCamera = scope->AddComponent<engine::Camera>();
    scopeCamera->depth = 1;
    scopeCamera->SetEnabled(false);
    cameraScope = scope->AddComponent<CameraScope>();
    auto* pitchYaw = scope->AddComponent<engine::FingerPitchYaw>();
    pitchYaw->pitchMin = pitchYaw->pitchMax = 0;
    pitchYaw->yawMin = -CameraScope::kMaxAngle;
    pitchYaw->yawMax = CameraScope::kMaxAngle;
    pitchYaw->SetEnabled(false);
    scope->AddComponent<engine::MultiFingerUpdate>()->SetEnabled(false);

    shootRay = E().CreateObject("ShootRay", scope);
    shootRay->SetLocalPosition({});
    throwShoot = shootRay->AddComponent<ThrowShoot>();
    throwShoot->camera = scopeCamera;
    auto mark = std::make_shared<engine::Template>();
    mark->name = "BulletImpact";
    mark->rotation = engine::Quat::Euler(0, 40, 0);
    impact = mark;
    throwShoot->BulletImpact = impact;
    throwShoot->hitPoint = {0, 9, 99};
    shootRay->SetActive(false);

    quad = E().CreateObject("quad", scope);
    quad->SetActive(false);
    bullet = E().CreateObject("Bullet", scope);
    bullet->SetPosition(kBulletStart);
    bullet->AddComponent<Bullet>();
    bullet->SetActive(false);

    engine::SceneObject* ringHolder = E().CreateObject("Rings");
    for (int i = 0; i < 4; ++i) {
      auto* image =
          E().CreateObject("circle" + std::to_string(i + 1), ringHolder)->AddComponent<engine::Image>();
      image->fillMethod = engine::FillMethod::Radial;
      rings.push_back(image);
    }
    cameraScope->camera = viewCamera;
    cameraScope->ShootRay = shootRay;
    cameraScope->quad = quad;
    cameraScope->cinCamera = cinCamera;
    cameraScope->cinCamera2 = cinCamera2;
    cameraScope->circle1 = rings[0];
    cameraScope->circle2 = rings[1];
    cameraScope->circle3 = rings[2];
    cameraScope->circle4 = rings[3];
    cameraScope->bullet = bullet;
  }

  engine::SceneObject* Element(const std::string& name, engine::Vec3 position, bool shown = true) {
    engine::SceneObject* o = E().CreateObject(name, &canvas->GetObject());
    o->SetPosition(position);
    o->SetActive(shown);
    return o;
  }

  void BuildCanvas() {
    CanvasManager& c = *canvas;
    LevelEndPanel = Element("LevelEndPanel", {540, 960, 0}, false);
    c.LevelEndPanel = LevelEndPanel;
    LevelBG = Element("LevelBG", {540, 1800, 0});
    c.LevelBG = LevelBG;
    MedalCounterObj = Element("MedalCounterObj", {900, 1800, 0});
    c.MedalCounterObj = MedalCounterObj;
    MedalPos = Element("MedalPos", {700, 1200, 0});
    c.MedalPos = MedalPos;
    xText = Element("x", {300, 700, 0}, false)->AddComponent<engine::Text>("x");
    c.x = xText;
    xPos = Element("xPos", {500, 1200, 0});
    c.xPos = xPos;
    targetText = Element("Target", {540, 960, 0}, false)->AddComponent<engine::Text>("");
    c.Target = targetText;
    ScopePos = Element("ScopePos", {400, 1200, 0});
    c.ScopePos = ScopePos;
    ScopeBG = Element("ScopeBG", {540, 1200, 0}, false);
    ScopeBG->SetLocalScale({0, 0, 0});
    c.ScopeBG = ScopeBG;
    MoneyBG = Element("MoneyBG", {540, 900, 0}, false);
    MoneyBG->SetLocalScale({0.2f, 0.2f, 0.2f});
    MoneyBG->AddComponent<engine::Image>();
    c.MoneyBG = MoneyBG;
    MoneyBGIcon = Element("MoneyBGIcon", {440, 900, 0});
    c.MoneyBGIcon = MoneyBGIcon;
    moneyBGText = Element("MoneyBGText", {600, 900, 0})->AddComponent<engine::Text>("");
    c.MoneyBGText = moneyBGText;
    MoneyMoveTarget = Element("MoneyMoveTarget", {150, 1850, 0});
    c.MoneyMoveTarget = MoneyMoveTarget;
    totalMoneyText = Element("TotalMoneyText", {150, 1850, 0})->AddComponent<engine::Text>("0");
    c.TotalMoneyText = totalMoneyText;
  }

  void AddZone(const std::string& name, float x, float width) {
    engine::SceneObject* zone = E().CreateObject(name);
    zone->SetPosition({x, kScope.y, kBoardZ});
    zone->AddComponent<engine::BoxCollider>()->size = {width, 3, 0.2f};
  }

  void BuildBoard() {
    AddZone("10", 0, 2);
    AddZone("5", 2.5f, 3);
    AddZone("Frame", 5.5f, 3);
  }
};
