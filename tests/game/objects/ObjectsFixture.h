#pragma once
// A small scene for the track-object and finale tests: an engine with the standard services and
// a throw-away preferences database, the shared source tagged "source", a track builder, the
// runner "Player" and the rivals "Rivals1" and "Rivals2" (each a body with a box collider and a
// hidden bottom money object), their RivalsManager and a CanvasManager with a MedalCounterText.
//
// The partners are disabled: they are found by type as in the game, but their own scene-start
// steps and passes (track build, main screen, racers' motion and rays) stay out of these tests.
// Enable one where a test needs its behaviour.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/EngineServices.h"
#include "engine/ui/Text.h"
#include "game/flow/CanvasManager.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/track/RoadManager.h"
#include "tests/support/FieldRecord.h"
#include "tests/support/GameStatics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSounds.h"

class ObjectsFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  // Local heights of the bottom money objects, different per racer so a mix-up shows.
  static constexpr float kPlayerCashY = 1.1f;
  static constexpr float kRival1MoneyY = 0.9f;
  static constexpr float kRival2MoneyY = 0.8f;

  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetPrefs(prefs_);
    engine::AddEngineServices(*engine_);
    // The engine has no sounds of its own; these stand in for the scene's recipes.
    testsupport::RegisterTestSounds(
        *engine_, {"Sound/Money", "Sound/Medal", "Sound/Obstacle", "Sound/ShootReady", "Sound/Countdown3",
                   "Sound/Shoot", "Sound/LevelEnd"});
    engine::Random::InitState(7);
    testsupport::ResetGameStatics();
    BuildPartners();
  }

  void TearDown() override {
    engine_.reset();
    prefs_.reset();
    testsupport::ResetGameStatics();
  }

  engine::Engine& E() { return *engine_; }

  // The game's sound paths, each made here as a short silent clip carrying its path.
  static constexpr const char* kSounds[] = {"Sound/Money",      "Sound/Medal",      "Sound/Obstacle",
                                            "Sound/ShootReady", "Sound/Countdown3", "Sound/Shoot",
                                            "Sound/LevelEnd"};
  void RegisterSound(const std::string& path) {
    engine_->GetSystem<engine::Audio>()->RegisterClip(path, [](const std::string& p) {
      auto clip = std::make_shared<engine::AudioClip>();
      clip->path = p;
      clip->samples.assign(64, 0.0f);
      return std::shared_ptr<const engine::AudioClip>(clip);
    });
  }

  // Runs `count` frames of the headless frame time.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) engine_->Frame(kFrame);
  }

  // Puts `racer` on `volume`'s world position for one frame holding exactly one physics step,
  // then parks it again, so each touch is one fresh overlap.
  void Touch(engine::SceneObject& racer, const engine::SceneObject& volume) {
    engine::Vec3 park = racer.Position();
    racer.SetPosition(volume.Position());
    engine_->Frame(engine::Engine::kFixedDeltaTime);
    racer.SetPosition(park);
  }

  // An object that trigger volumes see enter: a body with a box collider, parked off the track.
  engine::SceneObject* AddRacerBody(const std::string& name, engine::Vec3 park) {
    engine::SceneObject* o = engine_->CreateObject(name);
    o->AddComponent<engine::Body>();
    o->AddComponent<engine::BoxCollider>()->size = {1, 2, 1};
    o->SetPosition(park);
    return o;
  }

  // A trigger volume at a world position; the caller adds the behaviour under test.
  engine::SceneObject* AddVolume(const std::string& name, engine::Vec3 position, float radius = 0.7f) {
    engine::SceneObject* o = engine_->CreateObject(name);
    auto* sphere = o->AddComponent<engine::SphereCollider>();
    sphere->radius = radius;
    sphere->isTrigger = true;
    o->SetPosition(position);
    return o;
  }

  // One-shot plays of a sound path and pulses of a kind, so far.
  int Plays(const std::string& path, float volume) const {
    int n = 0;
    for (const auto& p : engine_->GetSystem<engine::Audio>()->Plays())
      n += p.path == path && p.volume == volume;
    return n;
  }
  int AllPlays() const { return static_cast<int>(engine_->GetSystem<engine::Audio>()->Plays().size()); }
  int Pulses(engine::HapticType type) const {
    int n = 0;
    for (const auto& p : engine_->GetSystem<engine::Haptics>()->Pulses()) n += p.type == type;
    return n;
  }
  int AllPulses() const { return static_cast<int>(engine_->GetSystem<engine::Haptics>()->Pulses().size()); }

  engine::SceneObject* Racer(const std::string& name) const { return engine_->Find(name); }

  testsupport::TempFolder temp_{"objects"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;

  engine::AudioSource* source = nullptr;
  RoadManager* roads = nullptr;
  Player* player = nullptr;
  Rivals* rival1 = nullptr;
  Rivals* rival2 = nullptr;
  RivalsManager* rivalsManager = nullptr;
  CanvasManager* canvas = nullptr;
  engine::Text* medalCounterText = nullptr;

 private:
  static engine::SceneObject* AddBottomMoney(engine::Engine& e, engine::SceneObject& racer, float y) {
    engine::SceneObject* money = e.CreateObject(racer.Name() + "Money", &racer);
    money->SetLocalPosition({0.75f, y, -0.475f});
    money->SetActive(false);
    return money;
  }

  void BuildPartners() {
    engine::Engine& e = *engine_;
    engine::SceneObject* sourceObject = e.CreateObject("AudioSource");
    sourceObject->SetTag("source");
    source = sourceObject->AddComponent<engine::AudioSource>();

    roads = e.CreateObject("RoadManager")->AddComponent<RoadManager>();
    roads->SetEnabled(false);

    engine::SceneObject* runner = AddRacerBody("Player", {-20, 0, -100});
    player = runner->AddComponent<Player>();
    player->SetEnabled(false);
    player->PlayerCash = AddBottomMoney(e, *runner, kPlayerCashY);

    engine::SceneObject* first = AddRacerBody("Rivals1", {0, 0, -100});
    rival1 = first->AddComponent<Rivals>();
    rival1->SetEnabled(false);
    rival1->rivalMoney = AddBottomMoney(e, *first, kRival1MoneyY);

    engine::SceneObject* second = AddRacerBody("Rivals2", {20, 0, -100});
    rival2 = second->AddComponent<Rivals>();
    rival2->SetEnabled(false);
    rival2->rivalMoney = AddBottomMoney(e, *second, kRival2MoneyY);

    rivalsManager = e.CreateObject("RivalsManager")->AddComponent<RivalsManager>();
    rivalsManager->firstRivals = rival1;
    rivalsManager->secondRivals = rival2;

    engine::SceneObject* canvasObject = e.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<CanvasManager>();
    canvas->SetEnabled(false);
    medalCounterText = e.CreateObject("MedalCounterText", canvasObject)->AddComponent<engine::Text>("0");
    canvas->MedalCounterText = medalCounterText;
  }
};
