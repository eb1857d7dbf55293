/*
 * Builds a main screen in code and drives it frame by frame, so that tests can press its buttons
 * and read back the store and the objects. SetUp opens a store in a temporary folder, hands it to
 * an engine and registers BuildScene; the screen does not exist until the test calls Load. Values
 * that the scene start should read must therefore go into Prefs() before Load. Touches wait in the
 * input system until the next Frame, so a test alternates the two and then looks at the result.
 * The store and the engine last through a second Load, which lets a test check what persists.
 */
#pragma once
// A small main screen over the whole engine: a canvas with every CanvasManager element as a
// plain box, a runner on its carrier with steering and an animator, two rivals, the forward
// motion and the analytics start-up, under the scene name "SampleScene" so NextScene reloads
// it. Fingers go through the input system, as on a phone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/DragToMove.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "engine/services/EngineServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/flow/AnalyticsInit.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/objects/ThrowShoot.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "tests/support/GameStatics.h"
#include "tests/support/TempFolder.h"

class FlowFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetPrefs(prefs_);
    engine::AddEngineServices(*engine_);
    engine_->RegisterScene(CanvasManager::kNextSceneName, [](engine::Engine& e) { BuildScene(e); });
    // Static game values outlive an engine, so they are reset both here and in TearDown: no test
    // depends on which one ran before it.
    testsupport::ResetGameStatics();
  }

  void TearDown() override {
    // The engine goes first, while the fixture still holds the store, so whatever ends with the
    // engine can still reach it.
    engine_.reset();
    prefs_.reset();
    testsupport::ResetGameStatics();
  }

  // Loads the scene and runs its first frame, which holds every start step.
  void Load() {
    engine_->LoadSceneNow(CanvasManager::kNextSceneName);
    Frame();
  }
  void Frame(float dt = kFrame) { engine_->Frame(dt); }

  // Looks the object up on each call, because Load builds a new CanvasManager. Call this again
  // after a reload instead of keeping the old reference. The result is dereferenced unchecked, so
  // Load must have run.
  CanvasManager& Canvas() const { return *engine_->FindObjectOfType<CanvasManager>(); }
  engine::Input& Fingers() const { return *engine_->GetSystem<engine::Input>(); }
  engine::Analytics& Reports() const { return *engine_->GetSystem<engine::Analytics>(); }
  engine::Preferences& Prefs() const { return *prefs_; }

  // Finger `id` down at the centre of the element (taken in the next frame).
  void Touch(const engine::SceneObject& element, int id = 0) {
    Fingers().Down(id, element.GetComponent<engine::UiRect>()->CanvasPosition());
  }
  template <class C>
  void Touch(const engine::Ref<C>& component, int id = 0) {
    Touch(component->GetObject(), id);
  }
  // A whole tap: down in one frame, up in the next.
  template <class T>
  void Tap(const T& element) {
    Touch(element);
    Frame();
    Fingers().Up(0);
    Frame();
  }

  // Counts the parents too: an element whose own flag is on is still not shown inside a hidden
  // panel. Use ActiveSelf() to ask about the element alone.
  static bool Shown(const engine::SceneObject& o) { return o.ActiveInHierarchy(); }
  template <class C>
  static bool Shown(const engine::Ref<C>& c) {
    return c->GetObject().ActiveInHierarchy();
  }
  // A reference to a SceneObject already is the object, with no owner to ask for; as a
  // non-template, this overload is preferred to the one above.
  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o->ActiveInHierarchy(); }

  // One stored value with its type, for whole-store comparisons.
  struct Stored {
    // Part of the comparison, so Int(1) and Float(1.0f) differ although both hold the value 1.
    bool isFloat;
    float value;
    bool operator==(const Stored&) const = default;
  };
  // Ints are compared as floats, which is exact up to 16777216; 16777217 would round to that same
  // value and compare equal to it.
  static Stored Int(int v) { return {false, static_cast<float>(v)}; }
  static Stored Float(float v) { return {true, v}; }
  std::map<std::string, Stored> StoreContents() const {
    std::map<std::string, Stored> out;
    for (const auto& e : prefs_->List()) out[e.key] = e.isFloat ? Float(e.floatValue) : Int(e.intValue);
    return out;
  }

 private:
  static engine::SceneObject& Element(engine::Engine& e, engine::SceneObject& parent, const std::string& name,
                                      engine::Vec2 position, engine::Vec2 size, bool takesFingers) {
    engine::SceneObject* o = e.CreateObject(name, &parent);
    o->SetPosition({position.x, position.y, 0});
    o->AddComponent<engine::UiRect>(size);
    // The Image is what lets an element catch a finger, so texts and plain panels go without one.
    if (takesFingers) o->AddComponent<engine::Image>();
    return *o;
  }
  static engine::Button* MakeButton(engine::Engine& e, engine::SceneObject& parent, const std::string& name,
                                    engine::Vec2 position) {
    return Element(e, parent, name, position, {200, 200}, true).AddComponent<engine::Button>();
  }
  static engine::Text* MakeText(engine::Engine& e, engine::SceneObject& parent, const std::string& name,
                                engine::Vec2 position) {
    return Element(e, parent, name, position, {300, 100}, false).AddComponent<engine::Text>();
  }

  static void BuildScene(engine::Engine& e) {
    e.CreateObject("AnalyticsInit")->AddComponent<AnalyticsInit>();

    // Racers: the runner rides on its carrier; steering starts disabled.
    engine::SceneObject* carrier = e.CreateObject("PlayerMove");
    engine::SceneObject* runner = e.CreateObject("Player", carrier);
    runner->AddComponent<engine::Animator>();
    // Disabled here so that a test can see the run start switch it on.
    runner->AddComponent<engine::DragToMove>()->SetEnabled(false);
    auto* player = runner->AddComponent<Player>();
    auto* manager = e.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    // The run moves the carrier and the runner follows as its child, so tests measure distance on
    // this object.
    manager->playerMove = carrier;
    auto* rivals = e.CreateObject("RivalsManager")->AddComponent<RivalsManager>();
    for (const char* name : {"Rivals1", "Rivals2"}) {
      engine::SceneObject* o = e.CreateObject(name);
      // Index 6 is the digit of the name: "Rivals1" goes to x = -4 and into firstRivals, "Rivals2"
      // to x = 4 and into secondRivals.
      o->SetPosition({name[6] == '1' ? -4.0f : 4.0f, 0, 0});
      o->AddComponent<engine::Animator>();
      (name[6] == '1' ? rivals->firstRivals : rivals->secondRivals) = o->AddComponent<Rivals>();
    }

    engine::SceneObject* root = e.CreateObject("Canvas");
    root->AddComponent<engine::Canvas>();
    auto* c = root->AddComponent<CanvasManager>();
    // The racers and managers are created before the canvas so that these references can be filled
    // here, ahead of the first frame and its start steps.
    c->player = player;
    c->playerManager = manager;
    c->rivalsManager = rivals;

    c->LevelText = MakeText(e, *root, "LevelText", {540, 1800});
    c->TotalMoneyText = MakeText(e, *root, "TotalMoneyText", {900, 1800});
    c->VersionText = MakeText(e, *root, "VersionText", {540, 40});
    // As large as the settings panel, but it takes no fingers, so it cannot catch touches meant
    // for the buttons.
    engine::SceneObject& game = Element(e, *root, "GamePanel", {540, 960}, {1080, 1920}, false);
    c->GamePanel = &game;
    c->HeadStartUpgradeButton = MakeButton(e, game, "HeadStartUpgradeButton", {300, 600});
    c->HeadStartMultiplierText = MakeText(e, game, "HeadStartMultiplierText", {300, 700});
    c->HeadStartPriceText = MakeText(e, game, "HeadStartPriceText", {300, 500});
    c->IncomeUpgradeButton = MakeButton(e, game, "IncomeUpgradeButton", {780, 600});
    c->IncomeMultiplierText = MakeText(e, game, "IncomeMultiplierText", {780, 700});
    c->IncomePriceText = MakeText(e, game, "IncomePriceText", {780, 500});
    c->StartButton = MakeButton(e, *root, "StartButton", {540, 250});
    // The run starts from this trigger when the finger goes down, not from the button's click.
    c->StartButton->GetObject().AddComponent<engine::EventTrigger>();
    c->OpenSettingsPanelButton = MakeButton(e, *root, "OpenSettingsPanelButton", {120, 1800});

    // The settings panel covers the whole screen with its backdrop.
    engine::SceneObject& settings = Element(e, *root, "SettingsPanel", {540, 960}, {1080, 1920}, true);
    c->SettingsPanel = &settings;
    // Both buttons of a switch sit at the same spot, so a tap there reaches whichever of the two
    // is active.
    c->OpenSoundButton = MakeButton(e, settings, "OpenSoundButton", {700, 1200});
    c->CloseSoundButton = MakeButton(e, settings, "CloseSoundButton", {700, 1200});
    c->OpenHapticButton = MakeButton(e, settings, "OpenHapticButton", {700, 900});
    c->CloseHapticButton = MakeButton(e, settings, "CloseHapticButton", {700, 900});
    c->CloseSettingsPanelButton = MakeButton(e, settings, "CloseSettingsPanelButton", {900, 1500});
    settings.SetActive(false);

    engine::SceneObject& medals = Element(e, *root, "MedalCounterObj", {150, 1650}, {250, 120}, false);
    c->MedalCounterObj = &medals;
    c->MedalCounterText = MakeText(e, medals, "MedalCounterText", {150, 1650});
    medals.SetActive(false);

    engine::SceneObject& levelEnd = Element(e, *root, "LevelEndPanel", {540, 960}, {1080, 1920}, true);
    c->LevelEndPanel = &levelEnd;
    c->NextButton = MakeButton(e, levelEnd, "NextButton", {540, 500});
    levelEnd.SetActive(false);

    // Stands outside the canvas and starts inactive, so a test can see the run start show it.
    engine::SceneObject* clip = e.CreateObject("RunClip");
    clip->SetTag("RunClip");
    clip->SetActive(false);
    c->RunClip = clip;
  }

  // Declared before the store and the engine, so it is destroyed after them and the folder
  // outlives the database opened in it.
  testsupport::TempFolder temp_{"flow"};
  std::shared_ptr<engine::Preferences> prefs_;

 protected:
  std::unique_ptr<engine::Engine> engine_;
};
