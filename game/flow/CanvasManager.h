#pragma once
// The main screen: at scene start it reports the level start, applies the first-play values,
// restores the sound and haptics switches, fills the texts and wires every button; touching
// the start button sets the run going. It also sells the two upgrades, moves on to the next
// level, and holds the screen elements the finale uses.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class PlayerManager;
class RivalsManager;
class Player;

class CanvasManager : public engine::Component {
  ENGINE_COMPONENT(CanvasManager)
 public:
  // Prices of the next purchase by purchases made so far; every count from 9 on pays the last.
  static constexpr int kPriceCount = 10;
  static constexpr int kMaxPriceIndex = kPriceCount - 1;
  static constexpr float kUpgradeStep = 0.1f;
  static constexpr const char* kNextSceneName = "SampleScene";

  // Scene references, set by the scene builder.
  engine::Ref<engine::SceneObject> LevelEndPanel;
  engine::Ref<engine::Button> NextButton;
  engine::Ref<engine::SceneObject> MoneyMoveTarget;
  engine::Ref<engine::SceneObject> MedalPos;
  engine::Ref<engine::SceneObject> xPos;
  engine::Ref<engine::SceneObject> ScopePos;
  engine::Ref<engine::SceneObject> ScopeBG;
  engine::Ref<engine::SceneObject> MoneyBG;
  engine::Ref<engine::SceneObject> MoneyBGIcon;
  engine::Ref<engine::Text> MoneyBGText;
  engine::Ref<engine::Text> x;
  engine::Ref<engine::Text> Target;
  engine::Ref<engine::SceneObject> SettingsPanel;
  engine::Ref<engine::Button> OpenSettingsPanelButton;
  engine::Ref<engine::Button> CloseSettingsPanelButton;
  engine::Ref<engine::Button> OpenHapticButton;
  engine::Ref<engine::Button> CloseHapticButton;
  engine::Ref<engine::Button> OpenSoundButton;
  engine::Ref<engine::Button> CloseSoundButton;
  engine::Ref<engine::Text> VersionText;
  engine::Ref<engine::SceneObject> GamePanel;
  engine::Ref<engine::Button> StartButton;
  engine::Ref<engine::Button> HeadStartUpgradeButton;
  engine::Ref<engine::Button> IncomeUpgradeButton;
  engine::Ref<engine::SceneObject> MedalCounterObj;
  engine::Ref<engine::Text> MedalCounterText;
  engine::Ref<engine::Text> TotalMoneyText;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::SceneObject> LevelBG;
  engine::Ref<engine::Text> HeadStartMultiplierText;
  engine::Ref<engine::Text> HeadStartPriceText;
  engine::Ref<engine::Text> IncomePriceText;
  engine::Ref<engine::Text> IncomeMultiplierText;

 private:
  std::vector<int> PriceList{150, 240, 380, 600, 950, 1500, 2500, 4000, 6400, 9000};

 public:
  engine::Ref<PlayerManager> playerManager;
  engine::Ref<RivalsManager> rivalsManager;
  engine::Ref<Player> player;
  engine::Ref<engine::SceneObject> RunClip;

 private:
  // Set by the first NextScene of this scene, so a second click banks nothing more.
  bool levelClosed = false;

 public:
  // Scene start: reports, first play, switches, texts, listeners (see the .cpp for the order).
  void Start() override;
  void Describe(engine::FieldVisitor& v) const override;

  // Run start: steering on, "Start" on the three racers, their start flags, the run's screen.
  void StartGame();
  // Restores the two switches from "Sound" and "Haptic".
  void SettingsControl();
  // Fills the shop's value and price texts and the money text.
  void UpgradeControl();
  // Buy one step; a balance below the price changes nothing.
  void IncomeUpgrade();
  void HeadStartUpgrade();
  // Sound on (volume 1, "Sound" = 0) and muted (volume 0, "Sound" = 1).
  void CloseSound();
  void OpenSound();
  // Haptics on ("Haptic" = 0) and off ("Haptic" = 1).
  void CloseHaptic();
  void OpenHaptic();
  void CloseSettingsPanel();
  void OpenSettingsPanel();
  // Reports the completion, banks the payout, raises "Level" and reloads the scene; at most
  // once per scene.
  void NextScene();

  // Index into the price list for a purchase count: negative counts 0, counts from 9 on 9.
  static int PriceIndex(int count);
  // The "0.0" pattern: the float's exact value rounded half away from zero to one decimal.
  static std::string FormatOneDecimal(float value);

  // Shows or hides the object a handle names (or a component's object), and sets a text; a null
  // handle is left alone. Shared with the finale, which drives the same canvas.
  static void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown);
  template <class T>
  static void SetShown(const engine::Ref<T>& component, bool shown) {
    if (T* c = component.Get()) c->GetObject().SetActive(shown);
  }
  static void SetText(const engine::Ref<engine::Text>& text, const std::string& value);

 private:
  struct Upgrade {
    const char* countKey;
    const char* valueKey;
    engine::Ref<engine::Text> CanvasManager::*valueText;
    engine::Ref<engine::Text> CanvasManager::*priceText;
  };
  static const Upgrade kIncome;
  static const Upgrade kHeadStart;
  // The back key: closes the settings panel, or quits from the main screen; nothing in the run.
  void Back();
  void BuyUpgrade(const Upgrade& upgrade);
  void FillUpgrade(const Upgrade& upgrade);
  int PriceFor(int count) const;
};
