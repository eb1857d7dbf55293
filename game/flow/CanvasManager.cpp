/*
 * Runs the screens around one level: the start screen with its upgrade shop and settings, the
 * switch to the run, and the payout that leads to the next scene. Start fills the labels from
 * stored progress and binds the buttons to the methods here; after that, touches and the back key
 * drive it. Switches, purchases and the payout are written to Preferences through ProgressStore,
 * and labels are filled from what is stored there, so a reloaded scene picks up the same state.
 * Scene references may be empty: SetText, SetShown and the listener setup skip those.
 */
#include "game/flow/CanvasManager.h"

#include <cmath>
#include <cstdio>

#include "engine/analytics/Analytics.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/DragToMove.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "game/flow/AnalyticsInit.h"
#include "game/flow/PlayerManager.h"
#include "game/flow/ProgressStore.h"
#include "game/objects/ThrowShoot.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"

namespace {

constexpr const char* kStartTrigger = "Start";

}  // namespace

void CanvasManager::Start() {
  engine::Engine& e = GetEngine();
  engine::Preferences& prefs = e.Prefs();
  // Level start, to both services.
  if (engine::Analytics* analytics = e.GetSystem<engine::Analytics>()) {
    AnalyticsInit::ReportLevelStart(*analytics, ProgressStore::ReadInt(prefs, ProgressStore::kLevel));
  }
  // Version label.
  SetText(VersionText, "v " + engine::Application::Version());
  // First-play values.
  ProgressStore::InitFirstPlay(prefs);
  // Switches, then the shop.
  SettingsControl();
  // Has to follow InitFirstPlay, as SettingsControl does, so that both read the first-play values
  // on a new store.
  UpgradeControl();
  // Level and money.
  const long long shownLevel =
      static_cast<long long>(ProgressStore::ReadInt(prefs, ProgressStore::kLevel)) + 1;
  // The stored level counts from 0, so a stored 4 shows as LEVEL 5. The sum is made in long long,
  // so the largest int does not overflow.
  SetText(LevelText, "LEVEL " + std::to_string(shownLevel));
  SetText(TotalMoneyText, std::to_string(ProgressStore::ReadInt(prefs, ProgressStore::kTotalMoney)));
  // Click listeners, bound to this component so a reload's old listeners never run.
  auto listen = [this](const engine::Ref<engine::Button>& button, void (CanvasManager::*op)()) {
    if (engine::Button* b = button.Get()) b->onClick.AddListener(*this, [this, op] { (this->*op)(); });
  };
  listen(NextButton, &CanvasManager::NextScene);
  listen(OpenSettingsPanelButton, &CanvasManager::OpenSettingsPanel);
  listen(CloseSettingsPanelButton, &CanvasManager::CloseSettingsPanel);
  listen(OpenHapticButton, &CanvasManager::OpenHaptic);
  listen(CloseHapticButton, &CanvasManager::CloseHaptic);
  listen(OpenSoundButton, &CanvasManager::OpenSound);
  listen(CloseSoundButton, &CanvasManager::CloseSound);
  // The run starts as the finger touches the start button: a pointer-down entry, no click.
  if (engine::Button* start = StartButton.Get()) {
    if (auto* trigger = start->GetObject().GetComponent<engine::EventTrigger>()) {
      engine::Ref<CanvasManager> self(this);
      trigger->entries.push_back(engine::EventTriggerEntry{
          engine::PointerEventKind::PointerDown, [self](const engine::PointerEventData&) {
            // Unlike the click listeners, this entry is not bound to the component, so it holds a
            // Ref and checks it before each use.
            if (CanvasManager* c = self.Get(); c && !c->IsDestroying()) c->StartGame();
          }});
    }
  }
  // The shop's buttons.
  listen(HeadStartUpgradeButton, &CanvasManager::HeadStartUpgrade);
  listen(IncomeUpgradeButton, &CanvasManager::IncomeUpgrade);
  // The back key, for as long as this scene lives.
  if (auto* input = e.GetSystem<engine::Input>()) input->OnBack().AddListener(*this, [this] { Back(); });
}

void CanvasManager::Back() {
  // Settings are checked first because opening them leaves GamePanel as it was; the other way
  // round, the back key could ask to quit while the settings are open. During a run StartGame has
  // hidden GamePanel, so the key does nothing.
  if (SettingsPanel && SettingsPanel->ActiveInHierarchy()) {
    CloseSettingsPanel();
  } else if (GamePanel && GamePanel->ActiveInHierarchy()) {
    // Still on the main screen: the run has not started.
    if (auto* input = GetEngine().GetSystem<engine::Input>()) input->RequestQuit();
  }
}

// Switches from the start screen to the run, called from the start button's pointer-down entry.
// The runner, the rivals manager and each rival may be missing; what is there still starts.
void CanvasManager::StartGame() {
  Player* runner = player.Get();
  RivalsManager* rivals = rivalsManager.Get();
  Rivals* first = rivals ? rivals->firstRivals.Get() : nullptr;
  Rivals* second = rivals ? rivals->secondRivals.Get() : nullptr;
  // Steering on.
  if (runner) {
    if (auto* drag = runner->GetObject().GetComponent<engine::DragToMove>()) drag->SetEnabled(true);
  }
  // The start button goes.
  SetShown(StartButton, false);
  // "Start" on the runner, then the first and the second rival.
  for (engine::Component* racer :
       {static_cast<engine::Component*>(runner), static_cast<engine::Component*>(first),
        static_cast<engine::Component*>(second)}) {
    // The list holds null for a racer that is not in the scene.
    if (!racer) continue;
    if (auto* animator = racer->GetObject().GetComponentInChildren<engine::Animator>()) {
      animator->SetTrigger(kStartTrigger);
    }
  }
  // Start flags in the same order.
  if (PlayerManager* manager = playerManager.Get()) manager->isStart = true;
  if (first) first->isStart = true;
  if (second) second->isStart = true;
  // The run's screen.
  SetShown(RunClip, true);
  SetShown(GamePanel, false);
  // Settings must stay out of reach during a run, because CloseSettingsPanel shows the start and
  // shop buttons again.
  SetShown(OpenSettingsPanelButton, false);
  SetShown(MedalCounterObj, true);
}

// Applies the stored switches by calling the same methods the buttons use. Those also write the
// value back, so any stored value other than 0 becomes 1.
void CanvasManager::SettingsControl() {
  const engine::Preferences& prefs = GetEngine().Prefs();
  if (ProgressStore::ReadInt(prefs, ProgressStore::kSound) == 0) {
    CloseSound();
  } else {
    OpenSound();
  }
  if (ProgressStore::ReadInt(prefs, ProgressStore::kHaptic) == 0) {
    CloseHaptic();
  } else {
    OpenHaptic();
  }
}

// The two shop items differ only in their store keys and labels. The labels are held as member
// pointers, so one static description serves any instance and is resolved with this->* when used.
const CanvasManager::Upgrade CanvasManager::kIncome{
    ProgressStore::kIncomeLevel, ProgressStore::kIncomeMultiplier, &CanvasManager::IncomeMultiplierText,
    &CanvasManager::IncomePriceText};
const CanvasManager::Upgrade CanvasManager::kHeadStart{ProgressStore::kHsLevel, ProgressStore::kHsMultiplier,
                                                       &CanvasManager::HeadStartMultiplierText,
                                                       &CanvasManager::HeadStartPriceText};

void CanvasManager::UpgradeControl() {
  FillUpgrade(kIncome);
  SetText(TotalMoneyText,
          std::to_string(ProgressStore::ReadInt(GetEngine().Prefs(), ProgressStore::kTotalMoney)));
  FillUpgrade(kHeadStart);
  SetText(TotalMoneyText,
          std::to_string(ProgressStore::ReadInt(GetEngine().Prefs(), ProgressStore::kTotalMoney)));
}

void CanvasManager::IncomeUpgrade() { BuyUpgrade(kIncome); }

void CanvasManager::HeadStartUpgrade() { BuyUpgrade(kHeadStart); }

// Shows what the next purchase would give, not what is owned: the label is the stored value plus
// one kUpgradeStep, beside the price for the present count.
void CanvasManager::FillUpgrade(const Upgrade& upgrade) {
  const engine::Preferences& prefs = GetEngine().Prefs();
  const int count = ProgressStore::ReadInt(prefs, upgrade.countKey);
  SetText(this->*upgrade.valueText,
          FormatOneDecimal(ProgressStore::ReadFloat(prefs, upgrade.valueKey) + kUpgradeStep));
  SetText(this->*upgrade.priceText, std::to_string(PriceFor(count)));
}

void CanvasManager::BuyUpgrade(const Upgrade& upgrade) {
  engine::Preferences& prefs = GetEngine().Prefs();
  // Balance, count and value are read and written in one transaction: another runner on the same
  // store waits for it, so two purchases at once are both charged, and a purchase is kept whole
  // or not at all.
  ProgressStore::WriteTogether(prefs, [&] {
    const int count = ProgressStore::ReadInt(prefs, upgrade.countKey);
    const int money = ProgressStore::ReadInt(prefs, ProgressStore::kTotalMoney);
    const int price = PriceFor(count);
    // Leaves only the lambda: nothing has been written yet, and the labels below are still
    // refreshed. A balance equal to the price is enough.
    if (money < price) return;
    // The price belongs to the count before the purchase. If PriceList[2] were 300, a buyer with
    // count 2 and 500 in money would end with count 3 and 200.
    ProgressStore::WriteInt(prefs, ProgressStore::kTotalMoney, money - price);
    ProgressStore::WriteInt(prefs, upgrade.countKey, ProgressStore::SaturatingAdd(count, 1));
    ProgressStore::WriteFloat(prefs, upgrade.valueKey,
                              ProgressStore::ReadFloat(prefs, upgrade.valueKey) + kUpgradeStep);
  });
  // Read again after the transaction, so the labels show what the store holds whether or not the
  // purchase went through.
  SetText(this->*upgrade.valueText,
          FormatOneDecimal(ProgressStore::ReadFloat(prefs, upgrade.valueKey) + kUpgradeStep));
  SetText(this->*upgrade.priceText,
          std::to_string(PriceFor(ProgressStore::ReadInt(prefs, upgrade.countKey))));
  SetText(TotalMoneyText, std::to_string(ProgressStore::ReadInt(prefs, ProgressStore::kTotalMoney)));
}

// The stored 0 stands for full volume, and the button then on show is OpenSoundButton.
// SettingsControl relies on this pairing, so volume, buttons and stored value have to change
// together.
void CanvasManager::CloseSound() {
  engine::AudioListener::SetVolume(GetEngine(), 1.0f);
  SetShown(OpenSoundButton, true);
  SetShown(CloseSoundButton, false);
  ProgressStore::WriteInt(GetEngine().Prefs(), ProgressStore::kSound, 0);
}

// The counterpart: volume 0, CloseSoundButton on show, and 1 in the store.
void CanvasManager::OpenSound() {
  engine::AudioListener::SetVolume(GetEngine(), 0.0f);
  SetShown(OpenSoundButton, false);
  SetShown(CloseSoundButton, true);
  ProgressStore::WriteInt(GetEngine().Prefs(), ProgressStore::kSound, 1);
}

// Follows the same pattern as sound: a stored 0 means haptics are enabled. The buttons and the
// stored value are updated even when there is no haptics system.
void CanvasManager::CloseHaptic() {
  if (engine::Haptics* h = GetEngine().GetSystem<engine::Haptics>()) h->SetEnabled(true);
  SetShown(OpenHapticButton, true);
  SetShown(CloseHapticButton, false);
  ProgressStore::WriteInt(GetEngine().Prefs(), ProgressStore::kHaptic, 0);
}

void CanvasManager::OpenHaptic() {
  if (engine::Haptics* h = GetEngine().GetSystem<engine::Haptics>()) h->SetEnabled(false);
  SetShown(OpenHapticButton, false);
  SetShown(CloseHapticButton, true);
  ProgressStore::WriteInt(GetEngine().Prefs(), ProgressStore::kHaptic, 1);
}

// The start button has to go too: it reacts to the finger going down, so a touch meant for the
// panel could otherwise start the run.
void CanvasManager::OpenSettingsPanel() {
  SetShown(SettingsPanel, true);
  SetShown(HeadStartUpgradeButton, false);
  SetShown(IncomeUpgradeButton, false);
  SetShown(OpenSettingsPanelButton, false);
  SetShown(StartButton, false);
}

// Restores exactly what OpenSettingsPanel hid, without checking whether a run is going on, so it
// belongs to the start screen only.
void CanvasManager::CloseSettingsPanel() {
  SetShown(SettingsPanel, false);
  SetShown(HeadStartUpgradeButton, true);
  SetShown(IncomeUpgradeButton, true);
  SetShown(OpenSettingsPanelButton, true);
  SetShown(StartButton, true);
}

void CanvasManager::NextScene() {
  // Set before anything is paid, so a second tap before the scene changes neither pays out nor
  // advances the level again.
  if (levelClosed) return;
  levelClosed = true;
  engine::Engine& e = GetEngine();
  engine::Preferences& prefs = e.Prefs();
  // Level and balance are read and written in one transaction, so another runner on the same
  // store never banks over this payout, and a crash can never bank without advancing.
  int level = 0;
  ProgressStore::WriteTogether(prefs, [&] {
    // Kept outside the lambda because the report below needs the level just finished, not the
    // raised one. With 4 stored, the report carries Level00005, the same id Start sent, and the
    // store moves on to 5.
    level = ProgressStore::ReadInt(prefs, ProgressStore::kLevel);
    const int money = ProgressStore::SaturatingAdd(ProgressStore::ReadInt(prefs, ProgressStore::kTotalMoney),
                                                   ThrowShoot::TotalMoney);
    ProgressStore::WriteInt(prefs, ProgressStore::kTotalMoney, money);
    ProgressStore::WriteInt(prefs, ProgressStore::kLevel, ProgressStore::SaturatingAdd(level, 1));
  });
  if (engine::Analytics* analytics = e.GetSystem<engine::Analytics>()) {
    AnalyticsInit::ReportLevelComplete(*analytics, level);
  }
  // Comes last, when the payout is stored and the report sent, because the new scene's Start reads
  // the level and the balance from the store.
  e.LoadScene(kNextSceneName);
}

// Clamps the purchase count to the price table: -1 gives 0, and counts from kMaxPriceIndex upwards
// all pay the last price.
int CanvasManager::PriceIndex(int count) {
  if (count < 0) return 0;
  return count < kMaxPriceIndex ? count : kMaxPriceIndex;
}

// The index is not checked against the list, so PriceList needs at least kMaxPriceIndex + 1
// entries. Without the clamp, a negative count would turn into a huge size_t.
int CanvasManager::PriceFor(int count) const { return PriceList[static_cast<size_t>(PriceIndex(count))]; }

std::string CanvasManager::FormatOneDecimal(float value) {
  // Infinity and NaN have no digits to place a point between, so they show as 0.0.
  if (!std::isfinite(value)) value = 0.0f;
  // A float times 10 is exact in a double (24 + 4 bits), so rounding sees the exact value.
  const double tenths = std::round(static_cast<double>(value) * 10.0);
  // The largest float times 10 has 40 digits, so 64 characters are enough.
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", std::fabs(tenths));
  std::string s(digits);
  // Makes sure a digit stands before the point: 0.5 gives 5, then 05, then 0.5. A value of 1.25
  // gives 12.5, rounds away from zero to 13 and shows as 1.3.
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  s.insert(s.size() - 1, ".");
  // The sign comes from the rounded value, so -0.04 shows as 0.0 and not as -0.0.
  if (tenths < 0) s.insert(0, 1, '-');
  return s;
}

void CanvasManager::SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->text = value;
}

void CanvasManager::SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// The field names are plain strings, so renaming a member does not rename its field; a new member
// has to be added here by hand to be visited.
void CanvasManager::Describe(engine::FieldVisitor& v) const {
  v.Field("LevelEndPanel", LevelEndPanel);
  v.Field("NextButton", NextButton);
  v.Field("MoneyMoveTarget", MoneyMoveTarget);
  v.Field("MedalPos", MedalPos);
  v.Field("xPos", xPos);
  v.Field("ScopePos", ScopePos);
  v.Field("ScopeBG", ScopeBG);
  v.Field("MoneyBG", MoneyBG);
  v.Field("MoneyBGIcon", MoneyBGIcon);
  v.Field("MoneyBGText", MoneyBGText);
  v.Field("x", x);
  v.Field("Target", Target);
  v.Field("SettingsPanel", SettingsPanel);
  v.Field("OpenSettingsPanelButton", OpenSettingsPanelButton);
  v.Field("CloseSettingsPanelButton", CloseSettingsPanelButton);
  v.Field("OpenHapticButton", OpenHapticButton);
  v.Field("CloseHapticButton", CloseHapticButton);
  v.Field("OpenSoundButton", OpenSoundButton);
  v.Field("CloseSoundButton", CloseSoundButton);
  v.Field("VersionText", VersionText);
  v.Field("GamePanel", GamePanel);
  v.Field("StartButton", StartButton);
  v.Field("HeadStartUpgradeButton", HeadStartUpgradeButton);
  v.Field("IncomeUpgradeButton", IncomeUpgradeButton);
  v.Field("MedalCounterObj", MedalCounterObj);
  v.Field("MedalCounterText", MedalCounterText);
  v.Field("TotalMoneyText", TotalMoneyText);
  v.Field("LevelText", LevelText);
  v.Field("LevelBG", LevelBG);
  v.Field("HeadStartMultiplierText", HeadStartMultiplierText);
  v.Field("HeadStartPriceText", HeadStartPriceText);
  v.Field("IncomePriceText", IncomePriceText);
  v.Field("IncomeMultiplierText", IncomeMultiplierText);
  v.Field("PriceList", PriceList);
  v.Field("playerManager", playerManager);
  v.Field("rivalsManager", rivalsManager);
  v.Field("player", player);
  v.Field("RunClip", RunClip);
  v.Field("levelClosed", levelClosed);
}
