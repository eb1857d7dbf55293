#pragma once
// A small stand-in scene for the racers' tests: the runner on its carrier with forward motion,
// two rivals with ray throwers, the rivals' holder, a track builder that builds nothing (it only
// holds the runner's money list) and the shared audio source. Every racer wears four outfits,
// four vehicle lists and two weapon lists of one entry per tier, all hidden. Helpers make
// trigger volumes, bundles and rocks, and run frames of exactly one physics step.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/DragToMove.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/EngineServices.h"
#include "engine/tween/Tweens.h"
#include "game/flow/PlayerManager.h"
#include "game/racers/Player.h"
#include "game/racers/RayThrower.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/racers/Tiers.h"
#include "game/track/RoadManager.h"
#include "tests/support/FieldRecord.h"
#include "tests/support/GameStatics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSounds.h"

namespace racerstest {

using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

// The racer's look lists, as built by the fixture.
struct Wardrobe {
  ObjectList outfits, biking, gliding, surfing, boarding, rifle, archery;
};

// Names of the visible entries of a list, for readable failures.
inline std::vector<std::string> Shown(const ObjectList& list) {
  std::vector<std::string> out;
  for (const auto& o : list) {
    if (o && o->ActiveSelf()) out.push_back(o->Name());
  }
  return out;
}

class RacersFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = engine::Engine::kFixedDeltaTime;

  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetPrefs(prefs_);
    engine::AddEngineServices(*engine_);
    // The engine has no sounds of its own; these stand in for the scene's recipes.
    testsupport::RegisterTestSounds(*engine_, {"Sound/Money", "Sound/Obstacle"});
    engine::Random::InitState(7);
    testsupport::ResetGameStatics();
  }

  void TearDown() override {
    engine_.reset();
    prefs_.reset();
    testsupport::ResetGameStatics();
  }

  // Makes the racers with "Level" stored as `level` (and "HsMultiplier" as given), then runs
  // the first frame, which holds every start step. Rivals stand at x -4 and 4, level with the
  // runner at z `startZ`.
  void Build(int level = 0, float headStart = 0.0f, float startZ = 0.0f) {
    prefs_->SetInt("Level", level);
    prefs_->SetFloat("HsMultiplier", headStart);
    engine::Engine& e = *engine_;
    engine::SceneObject* source = e.CreateObject("AudioSource");
    source->SetTag("source");
    source->AddComponent<engine::AudioSource>();

    roads = e.CreateObject("RoadManager")->AddComponent<RoadManager>();
    roads->SetEnabled(false);  // holds the money list; builds no track

    carrier = e.CreateObject("PlayerParent");
    carrier->SetPosition({0, 0, startZ});
    runner = e.CreateObject("Player", carrier);
    runner->SetLocalPosition({});
    AddRacerBody(*runner);
    drag = runner->AddComponent<engine::DragToMove>();
    drag->SetEnabled(false);
    player = runner->AddComponent<Player>();
    player->PlayerCash = Hidden("PlayerCash", runner);
    playerLook = MakeWardrobe(*runner);
    player->SkinSelect = playerLook.outfits;
    player->BikingLevelList = playerLook.biking;
    player->GlidingLevelList = playerLook.gliding;
    player->SurfingLevelList = playerLook.surfing;
    player->BoardingLevelList = playerLook.boarding;
    player->RifleLevelList = playerLook.rifle;
    player->ArcheryLevelList = playerLook.archery;

    playerManager = e.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    playerManager->playerMove = carrier;

    rival1 = MakeRival("Rivals1", {-4, 0, startZ}, rival1Look);
    rival2 = MakeRival("Rivals2", {4, 0, startZ}, rival2Look);
    manager = e.CreateObject("RivalsManager")->AddComponent<RivalsManager>();
    manager->firstRivals = rival1;
    manager->secondRivals = rival2;
    roads->rivalsManager = manager;
    Frame();
  }

  // One frame of exactly one physics step.
  void Frame() { engine_->Frame(kStep); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // A trigger box with its centre at `position`.
  engine::SceneObject* Volume(const std::string& name, engine::Vec3 position,
                              engine::Vec3 size = {12, 5, 1}) {
    engine::SceneObject* o = engine_->CreateObject(name);
    o->SetPosition(position);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    box->includeInRaycasts = false;
    return o;
  }

  // A money bundle as the track places it: a ray box and a separate pickup trigger.
  engine::SceneObject* Bundle(engine::Vec3 position, const std::string& name = "MoneyBundlePrefab(Clone)") {
    engine::SceneObject* o = engine_->CreateObject(name);
    o->SetPosition(position);
    o->AddComponent<engine::BoxCollider>()->size = {1.4f, 2.0f, 0.9f};
    auto* pickup = o->AddComponent<engine::SphereCollider>();
    pickup->isTrigger = true;
    pickup->includeInRaycasts = false;
    return o;
  }

  // Moves a racer so its capsule centre stands at `position` (world) and runs one frame.
  void Put(engine::SceneObject& racer, engine::Vec3 position) {
    racer.SetPosition(position);
    Frame();
  }

  static std::vector<std::string> Triggers(const engine::SceneObject& racer) {
    return racer.GetComponent<engine::Animator>()->Triggers();
  }

  engine::Haptics& Haptic() { return *engine_->GetSystem<engine::Haptics>(); }
  engine::Audio& Sound() { return *engine_->GetSystem<engine::Audio>(); }
  engine::Tweens& Tween() { return engine::Tweens::Of(*engine_); }
  const std::vector<std::string>& Log() { return engine_->Debug().LogLines(); }

  testsupport::TempFolder temp_{"racers"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;

  RoadManager* roads = nullptr;
  engine::SceneObject* carrier = nullptr;
  engine::SceneObject* runner = nullptr;
  engine::DragToMove* drag = nullptr;
  Player* player = nullptr;
  PlayerManager* playerManager = nullptr;
  Rivals* rival1 = nullptr;
  Rivals* rival2 = nullptr;
  RivalsManager* manager = nullptr;
  Wardrobe playerLook, rival1Look, rival2Look;

 private:
  static void AddRacerBody(engine::SceneObject& racer) {
    racer.AddComponent<engine::Animator>();
    auto* capsule = racer.AddComponent<engine::CapsuleCollider>();
    capsule->center = {0, 1, 0};
    capsule->includeInRaycasts = false;
    racer.AddComponent<engine::Body>();
  }

  engine::SceneObject* Hidden(const std::string& name, engine::SceneObject* parent) {
    engine::SceneObject* o = engine_->CreateObject(name, parent);
    o->SetActive(false);
    return o;
  }

  ObjectList HiddenList(const std::string& prefix, int count, engine::SceneObject& parent) {
    ObjectList list;
    for (int i = 0; i < count; ++i) list.push_back(Hidden(prefix + std::to_string(i), &parent));
    return list;
  }

  Wardrobe MakeWardrobe(engine::SceneObject& racer) {
    const int tiers = Tiers::kCount;
    return {HiddenList("Outfit", 4, racer),     HiddenList("Bike", tiers, racer),
            HiddenList("Glider", tiers, racer), HiddenList("Surfboard", tiers, racer),
            HiddenList("Board", tiers, racer),  HiddenList("Rifle", tiers, racer),
            HiddenList("Bow", tiers, racer)};
  }

  Rivals* MakeRival(const std::string& name, engine::Vec3 position, Wardrobe& look) {
    engine::SceneObject* o = engine_->CreateObject(name);
    o->SetPosition(position);
    AddRacerBody(*o);
    auto* rival = o->AddComponent<Rivals>();
    rival->rivalMoney = Hidden("RivalMoney", o);
    look = MakeWardrobe(*o);
    rival->RivalsCosmeticsList = look.outfits;
    rival->BikingLevelList = look.biking;
    rival->GlidingLevelList = look.gliding;
    rival->SurfingLevelList = look.surfing;
    rival->BoardingLevelList = look.boarding;
    rival->RifleLevelList = look.rifle;
    rival->ArcheryLevelList = look.archery;
    rival->player = runner;
    // The throwing point ahead of the rival at running height; the satellite one unit further.
    engine::SceneObject* thrower = engine_->CreateObject("RayThrower", o);
    thrower->SetLocalPosition({0, 1, 0.8f});
    engine::SceneObject* origin = engine_->CreateObject("Origin", thrower);
    engine::SceneObject* satellite = engine_->CreateObject("Satellite", thrower);
    satellite->SetLocalPosition({0, 0, 1});
    auto* rays = thrower->AddComponent<RayThrower>();
    rays->SetPoints(origin, satellite);
    rival->SetRayThrower(rays);
    return rival;
  }
};

}  // namespace racerstest
