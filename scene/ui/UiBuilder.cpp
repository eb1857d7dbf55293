/*
 * Assembles the whole canvas in code: the HUD, shop, start button, steering hint, finale labels,
 * settings, result panel, countdown and full-screen layers. BuildUi creates the root and its
 * CanvasManager, copies the racers' references into it, and then lets each builder add elements
 * through Layout and store what the game needs in the manager's fields. Later builders read fields
 * that earlier ones filled, so the order of the calls matters. Panels shown later are built
 * complete and then switched off, and the components that drive them mostly sit on the root, which
 * stays active.
 */
#include "scene/ui/UiBuilder.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/flow/AnalyticsInit.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/presentation/ButtonClicks.h"
#include "game/presentation/FinaleCountdown.h"
#include "game/presentation/MusicLoop.h"
#include "game/presentation/ResultPanel.h"
#include "game/presentation/RunHud.h"
#include "game/presentation/SceneFade.h"
#include "game/presentation/ScreenFlash.h"
#include "game/presentation/ShopCardLook.h"
#include "game/presentation/SteerHintFade.h"
#include "game/presentation/UiBurst.h"
#include "game/racers/Player.h"
#include "game/racers/RivalsManager.h"
#include "scene/racers/RacersBuilder.h"

namespace scene {

namespace {

using engine::Color;
using engine::Image;
using engine::ImageShape;
using engine::SceneObject;
using engine::Text;
using engine::Vec2;

// Flat, saturated colours; every text colour is paired with a backdrop it reads on.
constexpr Color kNavy{0.07f, 0.10f, 0.22f, 1.0f};
constexpr Color kHudBack{0.08f, 0.11f, 0.25f, 0.92f};
constexpr Color kCardEdge{0.33f, 0.55f, 0.98f, 1.0f};
constexpr Color kCardFace{0.10f, 0.15f, 0.33f, 1.0f};
constexpr Color kYellow{1.0f, 0.80f, 0.12f, 1.0f};
constexpr Color kOrange{0.92f, 0.50f, 0.08f, 1.0f};
constexpr Color kGreen{0.22f, 0.80f, 0.38f, 1.0f};
constexpr Color kGreenDeep{0.11f, 0.56f, 0.26f, 1.0f};
constexpr Color kBillLight{0.62f, 0.92f, 0.58f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kPaper{0.97f, 0.97f, 1.0f, 1.0f};
constexpr Color kDim{0.02f, 0.03f, 0.08f, 0.72f};
constexpr Color kRed{0.80f, 0.16f, 0.21f, 1.0f};
constexpr Color kOffGrey{0.72f, 0.74f, 0.80f, 1.0f};
constexpr Color kQuiet{0.33f, 0.36f, 0.48f, 1.0f};
constexpr Color kGold{1.0f, 0.76f, 0.14f, 1.0f};
constexpr Color kGoldLight{1.0f, 0.90f, 0.48f, 1.0f};
constexpr Color kRibbonRed{0.86f, 0.22f, 0.26f, 1.0f};
constexpr Color kRibbonBlue{0.20f, 0.42f, 0.90f, 1.0f};
constexpr Color kCover{0.04f, 0.06f, 0.14f, 0.6f};
constexpr Color kBarFill{0.22f, 0.80f, 0.38f, 1.0f};
constexpr Color kRunnerBlue{0.15f, 0.45f, 0.95f, 1.0f};
constexpr Color kRival1Red{0.92f, 0.22f, 0.20f, 1.0f};
constexpr Color kRival2Purple{0.58f, 0.25f, 0.85f, 1.0f};

// Backdrops of full-screen panels reach past the reference area on every phone shape.
const Vec2 kFullScreen{4000, 4000};
// Middle of the 1080 by 1920 area that all positions are written in, with y growing upwards. A
// full-screen backdrop centred here covers x from -1460 to 2540 and y from -1040 to 2960.
const Vec2 kCentre{540, 960};
// Finale backdrops grow to 1 from this scale.
constexpr float kBackdropStartScale = 0.2f;
// The start button swells to 1.06 in 0.55 seconds and shrinks back in the same time, so one full
// pulse lasts 1.1 seconds.
constexpr float kPulseScale = 1.06f;
constexpr float kPulseSeconds = 0.55f;

// Builds elements at canvas positions (the canvas root sits at the origin with scale 1).
class Layout {
 public:
  explicit Layout(engine::Engine& engine) : engine_(engine) {}

  // Positions are canvas coordinates even for nested elements, which is why children repeat their
  // parent's coordinates instead of giving offsets. This relies on parents being unscaled while
  // their children are placed: shrink a parent only after its children exist.
  SceneObject& Element(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size) {
    SceneObject* o = engine_.CreateObject(name, &parent);
    o->SetPosition({position.x, position.y, 0});
    o->AddComponent<engine::UiRect>(size);
    return *o;
  }

  // A shape; decoration lets fingers through, backdrops and buttons take them.
  SceneObject& Box(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size, Color color,
                   ImageShape shape = ImageShape::Rounded, bool takesFingers = false) {
    SceneObject& o = Element(parent, name, position, size);
    auto* image = o.AddComponent<Image>();
    image->color = color;
    image->shape = shape;
    // Half the shorter side gives fully round ends, for example 65 on a 440 by 130 pill. Callers
    // that want a flatter corner overwrite the radius afterwards.
    image->cornerRadius = std::min(size.x, size.y) * 0.5f;
    image->raycastTarget = takesFingers;
    return o;
  }

  // Returns the Text and not its object, since callers mostly keep it to change the string later;
  // GetObject leads back to the element.
  Text& Label(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& text,
              float fontSize, Color color) {
    auto* t = Element(parent, name, position, size).AddComponent<Text>(text);
    t->fontSize = fontSize;
    t->color = color;
    return *t;
  }

  // A button whose object is its raised base; the face sits a little higher on it.
  engine::Button& RaisedButton(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size,
                               Color base, Color face, const std::string& label, float fontSize) {
    // Only the base takes fingers and carries the Button, so a press on the face counts for the
    // whole. For the start button, 210 high at y 555, the base spans 450 to 660 and the face 474
    // to 660: the tops are flush and 24 units of base show below as the raised edge.
    SceneObject& o = Box(parent, name, position, size, base, ImageShape::Rounded, true);
    constexpr float kLift = 12;
    Vec2 faceSize{size.x, size.y - 2 * kLift};
    Vec2 facePosition{position.x, position.y + kLift};
    Box(o, "Face", facePosition, faceSize, face);
    Label(o, "Label", facePosition, {size.x - 60, faceSize.y - 40}, label, fontSize, kNavy);
    return *o.AddComponent<engine::Button>();
  }

  // A banknote: a deep green bill with a light centre and a dark seal.
  SceneObject& Banknote(SceneObject& parent, const std::string& name, Vec2 position, float scale) {
    // All measures are multiplied by scale, including the corner radii set below, so the note
    // keeps its proportions; at 0.85 the bill is 78.2 by 51.
    SceneObject& bill = Box(parent, name, position, Vec2{92, 60} * scale, kGreenDeep, ImageShape::Rounded);
    bill.GetComponent<Image>()->cornerRadius = 10 * scale;
    SceneObject& inner = Box(bill, "Inner", position, Vec2{76, 44} * scale, kBillLight, ImageShape::Rounded);
    inner.GetComponent<Image>()->cornerRadius = 6 * scale;
    Box(bill, "Seal", position, Vec2{26, 26} * scale, kGreenDeep, ImageShape::Circle);
    return bill;
  }

  // A medal: two ribbon tails above a gold disc with a bright rim.
  SceneObject& Medal(SceneObject& parent, const std::string& name, Vec2 position, float scale) {
    // The ribbons are made before the disc so that it covers their lower ends. At scale 1 they
    // span 6 to 50 above the centre and the disc reaches up to 23, which leaves 27 units of ribbon
    // in sight.
    SceneObject& medal = Element(parent, name, position, Vec2{80, 96} * scale);
    Box(medal, "RibbonLeft", position + Vec2{-14, 28} * scale, Vec2{22, 44} * scale, kRibbonRed,
        ImageShape::Rectangle);
    Box(medal, "RibbonRight", position + Vec2{14, 28} * scale, Vec2{22, 44} * scale, kRibbonBlue,
        ImageShape::Rectangle);
    Box(medal, "Disc", position + Vec2{0, -12} * scale, Vec2{70, 70} * scale, kGold, ImageShape::Circle);
    SceneObject& rim = Box(medal, "Rim", position + Vec2{0, -12} * scale, Vec2{52, 52} * scale, kGoldLight,
                           ImageShape::Ring);
    rim.GetComponent<Image>()->ringThickness = 0.22f;
    return medal;
  }

 private:
  engine::Engine& engine_;
};

// The settings icon: three slider bars with their knobs.
void SlidersIcon(Layout& ui, SceneObject& parent, Vec2 c) {
  SceneObject& icon = ui.Element(parent, "SlidersIcon", c, {80, 80});
  const float knobs[3] = {-18, 16, -4};
  for (int i = 0; i < 3; ++i) {
    // Rows sit at 26, 0 and -26 from the icon's centre, top to bottom, with each knob shifted
    // along its bar by its entry in knobs.
    Vec2 row = c + Vec2{0, 26.0f - 26.0f * static_cast<float>(i)};
    ui.Box(icon, "Bar" + std::to_string(i), row, {76, 10}, kWhite, ImageShape::Rounded);
    ui.Box(icon, "Knob" + std::to_string(i), row + Vec2{knobs[i], 0}, {24, 24}, kYellow, ImageShape::Circle);
  }
}

// What a shop card's value is: its caption, the sign before the number ("+" for a speed bonus,
// "x" for a factor) and the names of the card's own parts.
struct CardWords {
  const char* caption;
  const char* sign;
  const char* prefix;  // names the sign, cover and cue: "HeadStart", "Income"
};

// One shop card: caption, the value the next purchase brings, and its price on a green pill; a
// dim cover and a "NOT ENOUGH" cue for when the balance is short.
engine::Button& UpgradeCard(Layout& ui, SceneObject& parent, const std::string& name, Vec2 c,
                            const CardWords& words, engine::Ref<Text>& valueText,
                            const std::string& valueName, engine::Ref<Text>& priceText,
                            const std::string& priceName, CanvasManager& canvas) {
  // The card itself is the touch target and later gets the Button; the parts on it let fingers
  // through, so the whole 470 by 330 area can be pressed.
  SceneObject& card = ui.Box(parent, name, c, {470, 330}, kCardEdge, ImageShape::Rounded, true);
  card.GetComponent<Image>()->cornerRadius = 44;
  SceneObject& face = ui.Box(card, "Face", c, {450, 310}, kCardFace);
  face.GetComponent<Image>()->cornerRadius = 36;
  ui.Label(card, "Caption", c + Vec2{0, 110}, {420, 64}, words.caption, 50, kWhite);
  const std::string prefix = words.prefix;
  ui.Label(card, prefix + "ValueSign", c + Vec2{-88, 18}, {70, 110}, words.sign, 84, kYellow);
  // The reference parameters are fields of the CanvasManager, so this assignment is what connects
  // the manager to the card. The text starts empty, as does the price below.
  valueText = &ui.Label(card, valueName, c + Vec2{50, 18}, {230, 110}, "", 100, kYellow);
  SceneObject& pill = ui.Box(card, "PricePill", c + Vec2{0, -100}, {330, 100}, kGreen);
  ui.Banknote(pill, "PriceIcon", c + Vec2{-105, -100}, 0.85f);
  priceText = &ui.Label(pill, priceName, c + Vec2{35, -100}, {220, 84}, "", 60, kNavy);
  // Made after the face, value and pill so that it dims them all, and before the cue so that the
  // cue stays bright.
  SceneObject& cover = ui.Box(card, prefix + "Cover", c, {470, 330}, kCover);
  cover.GetComponent<Image>()->cornerRadius = 44;
  cover.SetActive(false);
  // Sits at the same offset as the caption and is nearly as wide, so while shown it takes the
  // caption's place.
  SceneObject& cue = ui.Box(card, prefix + "NotEnough", c + Vec2{0, 110}, {400, 84}, kRed);
  ui.Label(cue, "Label", c + Vec2{0, 110}, {360, 64}, "NOT ENOUGH", 48, kWhite);
  cue.SetActive(false);

  auto* button = card.AddComponent<engine::Button>();
  auto* look = card.AddComponent<ShopCardLook>();
  look->button = button;
  look->priceText = priceText;
  // Copied from the canvas at this moment, so BuildHud must have created the balance text before
  // any card is built.
  look->moneyText = canvas.TotalMoneyText;
  look->valueText = valueText;
  look->cover = &cover;
  look->pricePill = pill.GetComponent<Image>();
  look->pillColor = kGreen;
  look->pillOffColor = kOffGrey;
  look->cue = &cue;
  return *button;
}

// A pool of small canvas shapes for bursts, hidden until used; they let fingers through.
UiBurst& BurstPool(Layout& ui, SceneObject& parent, const std::string& name, int count, Vec2 size,
                   ImageShape shape) {
  // The pool has a fixed number of pieces made up front, each inactive and gold at the centre. The
  // one-unit element has no image and only groups them.
  SceneObject& pool = ui.Element(parent, name, kCentre, {1, 1});
  auto* burst = pool.AddComponent<UiBurst>();
  for (int i = 0; i < count; ++i) {
    SceneObject& piece = ui.Box(pool, "Piece", kCentre, size, kGold, shape);
    piece.SetActive(false);
    burst->pieces.push_back(&piece);
  }
  return *burst;
}

// An on/off switch pair at one spot: only one of the two shows at a time.
void SwitchPair(Layout& ui, SceneObject& panel, Vec2 c, const std::string& onName,
                engine::Ref<engine::Button>& on, const std::string& offName,
                engine::Ref<engine::Button>& off) {
  // Both switches share one place and size, and each has a Button of its own. The pair starts with
  // the ON switch showing, and whoever toggles it must hide one and show the other.
  const Vec2 size{280, 140};
  SceneObject& onObject = ui.Box(panel, onName, c, size, kGreen, ImageShape::Rounded, true);
  ui.Label(onObject, "State", c + Vec2{-60, 0}, {130, 80}, "ON", 58, kNavy);
  // The knob covers 16 to 128 right of the centre and the word ends at 5, so they don't overlap;
  // the OFF switch puts them on opposite sides.
  ui.Box(onObject, "Knob", c + Vec2{72, 0}, {112, 112}, kWhite, ImageShape::Circle);
  on = onObject.AddComponent<engine::Button>();
  SceneObject& offObject = ui.Box(panel, offName, c, size, kOffGrey, ImageShape::Rounded, true);
  ui.Box(offObject, "Knob", c + Vec2{-72, 0}, {112, 112}, kWhite, ImageShape::Circle);
  ui.Label(offObject, "State", c + Vec2{60, 0}, {130, 80}, "OFF", 54, kNavy);
  off = offObject.AddComponent<engine::Button>();
  offObject.SetActive(false);
}

void BuildHud(Layout& ui, SceneObject& root, CanvasManager& c) {
  SceneObject& levelBack = ui.Box(root, "LevelBG", {540, 1640}, {440, 130}, kHudBack);
  c.LevelBG = &levelBack;
  c.LevelText = &ui.Label(levelBack, "LevelText", {540, 1640}, {400, 110}, "", 72, kWhite);

  SceneObject& money = ui.Box(root, "MoneyPill", {800, 1815}, {440, 130}, kHudBack);
  ui.Banknote(money, "MoneyIcon", {650, 1815}, 1.1f);
  // An element without an image at the icon's centre, a position to aim for that stays separate
  // from the note's own parts. Its 100 by 66 is about the size of the note at scale 1.1.
  c.MoneyMoveTarget = &ui.Element(money, "MoneyMoveTarget", {650, 1815}, {100, 66});
  c.TotalMoneyText = &ui.Label(money, "TotalMoneyText", {860, 1815}, {300, 110}, "", 68, kWhite);
}

void BuildGamePanel(Layout& ui, SceneObject& root, CanvasManager& c) {
  // A plain element without an image: it groups the title and the shop, so they can be shown or
  // hidden together, and draws nothing itself.
  SceneObject& panel = ui.Element(root, "GamePanel", kCentre, {1080, 1920});
  c.GamePanel = &panel;
  SceneObject& banner = ui.Box(panel, "TitleBanner", {540, 1410}, {820, 260}, kHudBack);
  banner.GetComponent<Image>()->cornerRadius = 60;
  ui.Label(banner, "Title", {540, 1445}, {760, 160}, "RUNNER", 150, kYellow);
  // The space after each escape is needed: hex escapes take in as many hex digits as follow, so
  // the C of COLLECT directly after one would be read as part of it.
  ui.Label(banner, "Tagline", {540, 1335}, {760, 64}, "RIDE \xC2\xB7 COLLECT \xC2\xB7 AIM", 46, kWhite);

  // The two cards are centred at x 290 and 790 and are 470 wide, so they span 55 to 525 and 555 to
  // 1025 with a gap of 30 between them.
  c.HeadStartUpgradeButton = &UpgradeCard(
      ui, panel, "HeadStartUpgradeButton", {290, 235}, {"START SPEED", "+", "HeadStart"},
      c.HeadStartMultiplierText, "HeadStartMultiplierText", c.HeadStartPriceText, "HeadStartPriceText", c);
  c.IncomeUpgradeButton =
      &UpgradeCard(ui, panel, "IncomeUpgradeButton", {790, 235}, {"INCOME", "\xC3\x97", "Income"},
                   c.IncomeMultiplierText, "IncomeMultiplierText", c.IncomePriceText, "IncomePriceText", c);
  // Over both cards: a purchase's sparkle.
  UiBurst& sparkle = BurstPool(ui, panel, "ShopSparkle", 14, {26, 26}, ImageShape::Circle);
  sparkle.gravity = 1400.0f;
  sparkle.lifetime = 0.8f;
  // The pool is made after the cards so that it draws above them, so the cards' looks can only be
  // given it here, in a second step. Both cards share the one pool.
  for (engine::Button* card : {c.HeadStartUpgradeButton.Get(), c.IncomeUpgradeButton.Get()}) {
    card->GetComponent<ShopCardLook>()->sparkle = &sparkle;
  }
}

void BuildStart(Layout& ui, engine::Engine& engine, SceneObject& root, CanvasManager& c) {
  // A child of the root and not of GamePanel, so hiding that panel doesn't hide the button with
  // it.
  engine::Button& start =
      ui.RaisedButton(root, "StartButton", {540, 555}, {720, 210}, kOrange, kYellow, "TAP TO PLAY", 84);
  start.GetObject().AddComponent<engine::EventTrigger>();
  c.StartButton = &start;
  // A slow pulse says "touch me" until the run starts.
  engine::Tweens::Of(engine)
      .Scale(&start.GetObject(), kPulseScale, kPulseSeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);

  SceneObject& settings =
      ui.Box(root, "OpenSettingsPanelButton", {110, 1815}, {150, 150}, kHudBack, ImageShape::Circle, true);
  SlidersIcon(ui, settings, {110, 1815});
  c.OpenSettingsPanelButton = settings.AddComponent<engine::Button>();
}

// Shown from the run start until the first gate: how to steer.
void BuildRunClip(Layout& ui, SceneObject& root, CanvasManager& c) {
  SceneObject& clip = ui.Box(root, "RunClip", {540, 330}, {780, 120}, kHudBack);
  clip.SetTag("RunClip");
  ui.Label(clip, "Hint", {540, 330}, {740, 90}, "\xC2\xAB  SWIPE TO STEER  \xC2\xBB", 56, kWhite);
  // Hidden as built. The tag gives other code a way to find the hint besides the manager's RunClip
  // field.
  clip.SetActive(false);
  c.RunClip = &clip;
  // The player is read from the manager here, so BuildUi has to set it before this builder runs.
  clip.AddComponent<SteerHintFade>()->player = c.player;
}

// A rounded dark plate on a label's own element, drawn under its text.
void LabelBackdrop(Text& label) {
  auto* image = label.GetObject().AddComponent<Image>();
  image->color = kNavy;
  image->shape = ImageShape::Rounded;
  // The size comes from the rect that Label already gave the element, so the plate always matches
  // its text box; 110 by 120 gives a radius of 33.
  const Vec2 size = label.GetObject().GetComponent<engine::UiRect>()->size;
  image->cornerRadius = std::min(size.x, size.y) * 0.3f;
  image->raycastTarget = false;
}

// The medal counter of the run and the finale's labels: medals x zone value, then the payout.
void BuildFinaleLabels(Layout& ui, SceneObject& root, CanvasManager& c) {
  SceneObject& scopeBack = ui.Box(root, "ScopeBG", {540, 1600}, {880, 210}, kHudBack);
  scopeBack.GetComponent<Image>()->cornerRadius = 60;
  // Starts small and hidden, so whoever shows it must also grow it to full size. It has no
  // children, so scaling it this early shifts nothing.
  scopeBack.SetLocalScale({kBackdropStartScale, kBackdropStartScale, kBackdropStartScale});
  scopeBack.SetActive(false);
  c.ScopeBG = &scopeBack;

  SceneObject& medals = ui.Box(root, "MedalCounterObj", {230, 1815}, {300, 130}, kHudBack);
  ui.Medal(medals, "MedalIcon", {140, 1815}, 1.0f);
  c.MedalCounterText = &ui.Label(medals, "MedalCounterText", {265, 1815}, {170, 110}, "0", 72, kWhite);
  // The counter is hidden together with its icon and text, as both are its children.
  medals.SetActive(false);
  c.MedalCounterObj = &medals;

  // Three image-less elements mark where the finale's labels end up, side by side on the scope's
  // backdrop: 150 to 450, 470 to 580 and 590 to 830 across. The last two have the same sizes as
  // the "x" and "Target" labels, so moving a label or its spot means keeping the pair in step.
  c.MedalPos = &ui.Element(root, "MedalPos", {300, 1600}, {300, 130});
  c.xPos = &ui.Element(root, "xPos", {525, 1600}, {110, 120});
  c.ScopePos = &ui.Element(root, "ScopePos", {710, 1600}, {240, 130});

  // Both labels start at the scope's centre, where the shot lands, and fly to their spots; each
  // carries its own dark backdrop, so it reads over whatever zone of the board lies behind it.
  Text& times = ui.Label(root, "x", kCentre, {110, 120}, "\xC3\x97", 96, kWhite);
  LabelBackdrop(times);
  times.GetObject().SetActive(false);
  c.x = &times;
  Text& target = ui.Label(root, "Target", kCentre, {240, 130}, "0", 104, kYellow);
  LabelBackdrop(target);
  target.GetObject().SetActive(false);
  c.Target = &target;

  SceneObject& payout = ui.Box(root, "MoneyBG", {540, 1250}, {640, 230}, kGreen);
  payout.GetComponent<Image>()->cornerRadius = 60;
  c.MoneyBGIcon = &ui.Banknote(payout, "MoneyBGIcon", {370, 1250}, 1.6f);
  c.MoneyBGText = &ui.Label(payout, "MoneyBGText", {610, 1250}, {400, 150}, "0", 110, kNavy);
  // Scaled only after the note and the amount are in place, because their positions are canvas
  // coordinates. Shrinking first would leave them misplaced once the backdrop grows to 1.
  payout.SetLocalScale({kBackdropStartScale, kBackdropStartScale, kBackdropStartScale});
  payout.SetActive(false);
  c.MoneyBG = &payout;
}

void BuildSettingsPanel(Layout& ui, SceneObject& root, CanvasManager& c) {
  // The dim backdrop takes fingers, so touches beside the card don't reach the controls under the
  // panel.
  SceneObject& panel = ui.Box(root, "SettingsPanel", kCentre, kFullScreen, kDim, ImageShape::Rectangle, true);
  c.SettingsPanel = &panel;
  SceneObject& card =
      ui.Box(panel, "SettingsCard", {540, 1000}, {880, 940}, kPaper, ImageShape::Rounded, true);
  card.GetComponent<Image>()->cornerRadius = 56;
  ui.Label(card, "SettingsTitle", {470, 1385}, {560, 110}, "SETTINGS", 84, kNavy);
  SceneObject& close =
      ui.Box(card, "CloseSettingsPanelButton", {885, 1385}, {140, 140}, kRed, ImageShape::Circle, true);
  ui.Label(close, "Cross", {885, 1385}, {100, 100}, "X", 76, kWhite);
  c.CloseSettingsPanelButton = close.AddComponent<engine::Button>();

  ui.Label(card, "SoundLabel", {330, 1130}, {380, 90}, "SOUND", 64, kNavy);
  // The green switch is stored as OpenSoundButton and the grey one as CloseSoundButton, so the
  // names follow the state shown on the switch. The haptics pair below does the same.
  SwitchPair(ui, card, {720, 1130}, "OpenSoundButton", c.OpenSoundButton, "CloseSoundButton",
             c.CloseSoundButton);
  ui.Label(card, "HapticLabel", {330, 900}, {380, 90}, "HAPTICS", 64, kNavy);
  SwitchPair(ui, card, {720, 900}, "OpenHapticButton", c.OpenHapticButton, "CloseHapticButton",
             c.CloseHapticButton);
  c.VersionText = &ui.Label(card, "VersionText", {540, 620}, {600, 60}, "", 40, kQuiet);
  // Switched off last, when the whole panel is built, so opening it needs no more than making it
  // active.
  panel.SetActive(false);
}

void BuildLevelEndPanel(Layout& ui, SceneObject& root, CanvasManager& c) {
  // Like the settings panel, a dim layer that takes fingers, so only what lies on the result card
  // can be pressed while it shows.
  SceneObject& panel = ui.Box(root, "LevelEndPanel", kCentre, kFullScreen, kDim, ImageShape::Rectangle, true);
  c.LevelEndPanel = &panel;
  SceneObject& card =
      ui.Box(panel, "LevelEndCard", {540, 1000}, {880, 820}, kPaper, ImageShape::Rounded, true);
  card.GetComponent<Image>()->cornerRadius = 56;
  ui.Medal(card, "LeftMedalIcon", {370, 1270}, 1.3f);
  ui.Medal(card, "MiddleMedalIcon", {540, 1290}, 1.7f);
  ui.Medal(card, "RightMedalIcon", {710, 1270}, 1.3f);
  ui.Label(card, "LevelEndTitle", {540, 1150}, {800, 100}, "LEVEL COMPLETE!", 72, kNavy);
  // Place and payout start empty, and ResultPanel gets both texts below; the caption's wording is
  // fixed, so it is handed over as an object.
  Text& place = ui.Label(card, "LevelEndPlace", {540, 1062}, {800, 80}, "", 64, kNavy);
  Text& caption = ui.Label(card, "LevelEndPayoutCaption", {540, 996}, {800, 50},
                           "MEDALS \xC3\x97 ZONE \xC3\x97 INCOME", 36, kQuiet);
  Text& payout = ui.Label(card, "LevelEndPayout", {540, 940}, {800, 64}, "", 50, kNavy);
  c.NextButton = &ui.RaisedButton(card, "NextButton", {540, 790}, {600, 190}, kGreenDeep, kGreen, "NEXT", 96);
  // Forty pieces belonging to the panel and made after the card, so they fall in front of it and
  // disappear with the panel.
  UiBurst& confetti = BurstPool(ui, panel, "Confetti", 40, {22, 34}, ImageShape::Rectangle);
  confetti.lifetime = 2.2f;
  // On the canvas root, so it watches the finish while the panel is still hidden.
  auto* result = root.AddComponent<ResultPanel>();
  // The manager, player and rivals come from fields that BuildUi filled before calling any
  // builder; the texts and confetti are the ones made above.
  result->canvasManager = &c;
  result->player = c.player;
  result->playerManager = c.playerManager;
  result->rivalsManager = c.rivalsManager;
  result->placeText = &place;
  result->payoutText = &payout;
  result->payoutCaption = &caption.GetObject();
  result->confetti = &confetti;
  panel.SetActive(false);
}

// The run's own read-outs: the progress bar with the three racers, the carried count beside the
// level, and the "YOU" marker over the runner.
void BuildRunHud(Layout& ui, SceneObject& root, CanvasManager& c, UiScene& out) {
  // Holds the bar and the carried count so that both show and hide as one; the element itself
  // draws nothing.
  SceneObject& group = ui.Element(root, "RunHud", kCentre, {1, 1});
  // The bar, its fill and its markers are one read-out: the markers sit on the fill.
  SceneObject& bar = ui.Box(group, "RaceBar", {540, 1500}, {800, 34}, kHudBack);
  SceneObject& fillObject =
      ui.Box(bar, "RaceBarFill", {540, 1500}, {780, 18}, kBarFill, ImageShape::Rectangle);
  Image& fill = *fillObject.GetComponent<Image>();
  fill.fillMethod = engine::FillMethod::Horizontal;
  // Empty at the start. At full amount the fill spans x 150 to 930, and the finish mark's left
  // edge sits at 930, exactly where it ends.
  fill.SetFillAmount(0);
  ui.Box(fillObject, "RaceFinish", {937, 1500}, {14, 60}, kWhite, ImageShape::Rectangle);
  // The rivals ride just above and below the bar, so the runner's marker never hides them.
  SceneObject& rival1 =
      ui.Box(fillObject, "Rival1Marker", {167, 1546}, {36, 36}, kRival1Red, ImageShape::Circle);
  SceneObject& rival2 =
      ui.Box(fillObject, "Rival2Marker", {167, 1454}, {36, 36}, kRival2Purple, ImageShape::Circle);
  // The runner's marker is 54 wide at x 167, so its left edge meets the bar's end at 140. It
  // reaches up to 1527 and the upper rival's marker begins at 1528, so the two can pass without
  // touching. Changing a marker's size or height calls for this sum again.
  SceneObject& runner = ui.Box(fillObject, "RunnerMarker", {167, 1500}, {54, 54}, kWhite, ImageShape::Circle);
  ui.Box(runner, "Dot", {167, 1500}, {40, 40}, kRunnerBlue, ImageShape::Circle);

  SceneObject& carried = ui.Box(group, "CarriedBG", {905, 1640}, {220, 110}, kHudBack);
  // A wrapper around the note, handed out as cashBadge, so code that moves or scales the badge
  // treats the note's layers as one.
  SceneObject& badge = ui.Element(carried, "CarriedIcon", {845, 1640}, {80, 56});
  ui.Banknote(badge, "Note", {845, 1640}, 0.8f);
  Text& count = ui.Label(carried, "CarriedText", {940, 1640}, {120, 90}, "0", 60, kWhite);

  // Placed on the root and not in the group, so it has its own visibility and position. The centre
  // is only where it starts.
  SceneObject& you = ui.Box(root, "YouMarker", kCentre, {150, 76}, kYellow);
  ui.Label(you, "Label", kCentre, {130, 60}, "YOU", 48, kNavy);

  // The component sits on the root, because the group and the marker it controls are both switched
  // off below.
  auto* hud = root.AddComponent<RunHud>();
  hud->player = c.player;
  hud->playerManager = c.playerManager;
  hud->rivalsManager = c.rivalsManager;
  hud->group = &group;
  hud->bar = &bar;
  hud->barFill = &fill;
  hud->runnerMarker = &runner;
  hud->rival1Marker = &rival1;
  hud->rival2Marker = &rival2;
  hud->carriedText = &count;
  hud->youMarker = &you;
  out.cashBadge = &badge;
  group.SetActive(false);
  you.SetActive(false);
}

// The finale's countdown numbers and the aiming hint.
void BuildCountdown(Layout& ui, SceneObject& root) {
  // Above the scope's circle and beside the medal counter's finale spot.
  SceneObject& back = ui.Box(root, "CountdownBG", {640, 1590}, {210, 210}, kHudBack, ImageShape::Circle);
  // Shows "3" from the start, so the circle already reads correctly if it appears before the first
  // change of number.
  Text& number = ui.Label(back, "CountdownText", {640, 1590}, {170, 170}, "3", 140, kWhite);
  back.SetActive(false);
  SceneObject& hint = ui.Box(root, "AimHint", {540, 420}, {600, 110}, kHudBack);
  ui.Label(hint, "Label", {540, 420}, {560, 80}, "DRAG TO AIM", 56, kWhite);
  hint.SetActive(false);
  // On the root, since both elements it shows are inactive at first.
  auto* countdown = root.AddComponent<FinaleCountdown>();
  countdown->numberBack = &back;
  countdown->number = &number;
  countdown->aimHint = &hint;
}

// Full-screen layers on top of everything: the rock hit's flash and the level's fade-in.
void BuildOverlays(Layout& ui, SceneObject& root, UiScene& out) {
  // Starts as fully transparent red and inactive, and lets fingers through, so a flash during play
  // doesn't interrupt steering.
  SceneObject& flash = ui.Box(root, "HitFlash", kCentre, kFullScreen, {1, 0, 0, 0}, ImageShape::Rectangle);
  out.hitFlash = flash.AddComponent<ScreenFlash>();
  flash.SetActive(false);
  // Unlike the flash this layer starts active and opaque, so the level is covered from the first
  // frame until the fade clears it. Being made last, it also lies above all the other elements.
  SceneObject& fade = ui.Box(root, "SceneFade", kCentre, kFullScreen, kNavy, ImageShape::Rectangle);
  fade.AddComponent<SceneFade>();
}

}  // namespace

UiScene BuildUi(engine::Engine& engine, const RacersScene& racers) {
  engine.CreateObject("AnalyticsInit")->AddComponent<AnalyticsInit>();

  SceneObject& root = *engine.CreateObject("Canvas");
  root.AddComponent<engine::Canvas>();
  auto* c = root.AddComponent<CanvasManager>();
  // These three come before any builder runs, because the steering hint, result panel and run HUD
  // copy them while they are being built.
  c->player = racers.player;
  c->rivalsManager = racers.rivalsManager;
  c->playerManager = racers.playerManager;
  Layout ui(engine);
  // First among the builders, since the shop cards take TotalMoneyText from it.
  BuildHud(ui, root, *c);
  BuildGamePanel(ui, root, *c);
  BuildStart(ui, engine, root, *c);
  BuildRunClip(ui, root, *c);
  BuildFinaleLabels(ui, root, *c);
  BuildSettingsPanel(ui, root, *c);
  BuildLevelEndPanel(ui, root, *c);

  UiScene scene;
  scene.canvasManager = c;
  scene.canvas = &root;
  BuildRunHud(ui, root, *c, scene);
  BuildCountdown(ui, root);
  BuildOverlays(ui, root, scene);
  // Needs BuildFinaleLabels to have filled MedalCounterObj; the icon is found by the name given
  // there. If the counter is missing, medalIcon keeps its default.
  if (SceneObject* medals = c->MedalCounterObj.Get()) scene.medalIcon = medals->FindChild("MedalIcon");
  auto* clicks = root.AddComponent<ButtonClicks>();
  // Can only be linked after BuildStart, which sets the manager's StartButton.
  clicks->startButton = c->StartButton;
  clicks->playerManager = c->playerManager;
  root.AddComponent<MusicLoop>();
  return scene;
}

}  // namespace scene
