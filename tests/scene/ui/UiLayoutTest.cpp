// The canvas of the real scene, checked as a phone screen in each of its states (main screen,
// settings, run, finale, level end) on three screen shapes: names, what starts hidden, touch
// target sizes, texts that fit their elements, no partial overlaps, everything on screen, and
// text contrast against what is drawn behind it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/presentation/ResultPanel.h"
#include "scene/Scenes.h"
#include "tests/support/FieldRecord.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

struct Box {
  Vec2 min, max;
  bool Intersects(const Box& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  bool Contains(const Box& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && o.max.x <= max.x && o.max.y <= max.y;
  }
  Vec2 Size() const { return max - min; }
};

Box RectOf(const SceneObject& o) {
  const auto* r = o.GetComponent<engine::UiRect>();
  Vec2 half = r->ScaledSize() * 0.5f;
  Vec2 c = r->CanvasPosition();
  return {c - half, c + half};
}

// Advance widths of the canvas font (bold sans), in thousandths of the font size, for the
// printable ASCII range; the few Latin-1 signs the canvas uses follow.
constexpr int kAdvance[95] = {300, 392, 448, 720, 598, 861, 750, 264, 393, 393, 450, 720, 327, 357, 327, 314,
                              598, 598, 598, 598, 598, 598, 598, 598, 598, 598, 344, 344, 720, 720, 720, 499,
                              860, 665, 655, 631, 714, 587, 587, 706, 719, 320, 320, 666, 548, 855, 719, 731,
                              630, 731, 662, 619, 586, 698, 665, 948, 663, 623, 623, 393, 314, 393, 720, 430,
                              430, 580, 615, 510, 615, 583, 374, 615, 612, 295, 295, 572, 295, 896, 612, 591,
                              615, 615, 424, 512, 411, 612, 560, 794, 555, 560, 500, 612, 314, 612, 720};
constexpr float kCapHeight = 0.63f;  // of the font size

float TextWidth(const std::string& utf8, float fontSize) {
  float units = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 32 && c < 127) {
      units += static_cast<float>(kAdvance[c - 32]);
    } else if (c == 0xC2 || c == 0xC3) {
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
      units += code == 0xB7 ? 327 : code == 0xD7 ? 720 : 555;  // middle dot, times, guillemets
    } else {
      units += 1000;  // anything else: wider than any glyph the canvas uses
    }
  }
  return units / 1000.0f * fontSize;
}

// Where the glyphs of a text land: its line width by its cap height, placed by its alignment.
Box InkOf(const engine::Text& t) {
  const SceneObject& o = t.GetObject();
  const Box rect = RectOf(o);
  const float size = t.fontSize * std::fabs(o.LossyScale().y);
  const float w = TextWidth(t.text, size);
  const float h = kCapHeight * size;
  const Vec2 c = (rect.min + rect.max) * 0.5f;
  float left = t.alignment == engine::TextAlignment::Left    ? rect.min.x
               : t.alignment == engine::TextAlignment::Right ? rect.max.x - w
                                                             : c.x - w * 0.5f;
  return {{left, c.y - h * 0.5f}, {left + w, c.y + h * 0.5f}};
}

const engine::Text* VisibleText(const SceneObject& o) {
  const auto* t = o.GetComponent<engine::Text>();
  return t && t->Enabled() && !t->text.empty() && t->color.a > 0 ? t : nullptr;
}

const engine::Image* VisibleImage(const SceneObject& o) {
  const auto* i = o.GetComponent<engine::Image>();
  return i && i->Enabled() && i->color.a > 0 ? i : nullptr;
}

bool IsPressable(const SceneObject& o) {
  return o.GetComponent<engine::Button>() || o.GetComponent<engine::EventTrigger>();
}

bool IsAncestor(const SceneObject& a, const SceneObject& b) {
  for (const SceneObject* p = b.Parent(); p; p = p->Parent()) {
    if (p == &a) return true;
  }
  return false;
}

// True when the point lies on the image's drawn shape.
bool ShapeCovers(const SceneObject& o, const engine::Image& image, Vec2 p) {
  const Box r = RectOf(o);
  const Vec2 c = (r.min + r.max) * 0.5f;
  const Vec2 h = r.Size() * 0.5f;
  const float dx = std::fabs(p.x - c.x), dy = std::fabs(p.y - c.y);
  if (dx > h.x || dy > h.y) return false;
  switch (image.shape) {
    case engine::ImageShape::Rectangle:
      return true;
    case engine::ImageShape::Rounded: {
      const float radius = std::min(image.cornerRadius * std::fabs(o.LossyScale().x), std::min(h.x, h.y));
      const float qx = std::max(dx - (h.x - radius), 0.0f), qy = std::max(dy - (h.y - radius), 0.0f);
      return qx * qx + qy * qy <= radius * radius;
    }
    case engine::ImageShape::Circle:
    case engine::ImageShape::Ring:
      return dx * dx + dy * dy <= std::min(h.x, h.y) * std::min(h.x, h.y);
  }
  return false;
}

float Channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(engine::Color c) {
  return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}
float Contrast(engine::Color a, engine::Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
engine::Color Over(engine::Color top, engine::Color under) {
  const float a = top.a;
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

class UiLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = scene::CreateGameEngine(prefs_);
    engine_->LoadSceneNow(scene::kSampleScene);
    engine_->Frame(1.0f / 60.0f);
    canvas_ = engine_->FindObjectOfType<CanvasManager>();
    ASSERT_NE(canvas_, nullptr);
  }
  void TearDown() override {
    engine_.reset();
    prefs_.reset();
  }

  std::vector<SceneObject*> Drawn() const { return engine_->GetSystem<engine::UiSystem>()->DrawOrder(); }

  // The screen states a player sees, each reached the way the game reaches it.
  void Enter(const std::string& state) {
    CanvasManager& c = *canvas_;
    if (state == "Settings") c.OpenSettingsPanel();
    const bool finale = state == "Finale" || state == "FinaleShot" || state == "LevelEnd";
    if (state == "Run" || finale) {
      c.StartGame();
      // A second into the run: the run's own read-outs are up and the runner marked.
      for (int i = 0; i < 60; ++i) engine_->Frame(1.0f / 60.0f);
    }
    if (finale) {
      // The runner has reached the finish: the run's read-outs are gone.
      PlayerManager::speed = 0.0f;
      engine_->Frame(1.0f / 60.0f);
    }
    if (state == "Finale") {
      // The moment both finale backdrops are up: labels on their spots, boxes grown.
      c.LevelBG->SetActive(false);
      c.MedalCounterObj->SetPosition(c.MedalPos->Position());
      c.MedalCounterText->text = "99";
      c.x->GetObject().SetActive(true);
      c.x->GetObject().SetPosition(c.xPos->Position());
      c.Target->text = "100";
      c.Target->GetObject().SetActive(true);
      c.Target->GetObject().SetPosition(c.ScopePos->Position());
      for (SceneObject* backdrop : {c.ScopeBG.Get(), c.MoneyBG.Get()}) {
        backdrop->SetActive(true);
        backdrop->SetLocalScale({1, 1, 1});
      }
      c.MoneyBGText->text = "99999";
      c.TotalMoneyText->text = "1234567";
    }
    if (state == "FinaleShot") {
      // The frame of a hit: both labels show at the scope's centre, over the board's zones.
      c.LevelBG->SetActive(false);
      c.Target->text = "10";
      c.x->GetObject().SetActive(true);
      c.Target->GetObject().SetActive(true);
    }
    if (state == "LevelEnd") {
      c.LevelBG->SetActive(false);
      c.MedalCounterObj->SetActive(false);
      c.LevelEndPanel->SetActive(true);
      // Once a first place's confetti has fallen: the panel at rest.
      for (int i = 0; i < 150; ++i) engine_->Frame(1.0f / 60.0f);
      // The longest result a player sees.
      ResultPanel& result = *c.GetComponent<ResultPanel>();
      result.placeText->text = ResultPanel::PlaceLine(3);
      result.payoutText->text = ResultPanel::PayoutLine(99, "100", 12.3f, 121770, true);
      result.payoutCaption->SetActive(true);
    }
    // Numbers as wide as a long play makes them.
    if (state != "Finale") c.TotalMoneyText->text = "1234567";
    c.LevelText->text = "LEVEL 999";
  }

  testsupport::TempFolder temp_{"ui"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
  CanvasManager* canvas_ = nullptr;
};

TEST_F(UiLayoutTest, EveryReferenceIsSetAndNamedAfterItsField) {
  const testsupport::FieldRecord refs = testsupport::FieldRecord::Of(*canvas_);
  const std::vector<std::string> racers = {"playerManager", "rivalsManager", "player"};
  ASSERT_EQ(refs.objects.size() + refs.components.size(), 37u);
  for (const auto& [name, object] : refs.objects) {
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(object->Name(), name);
    EXPECT_TRUE(engine::UiSystem::IsElement(*object)) << name;
  }
  for (const auto& [name, component] : refs.components) {
    ASSERT_NE(component, nullptr) << name;
    // The racers' components sit on the racers' own objects.
    if (std::find(racers.begin(), racers.end(), name) != racers.end()) continue;
    EXPECT_EQ(component->GetObject().Name(), name);
    EXPECT_NE(engine_->GetSystem<engine::UiSystem>()->FindElement(name), nullptr) << name;
  }
  EXPECT_EQ(canvas_->RunClip->Tag(), "RunClip");
  EXPECT_NE(canvas_->StartButton->GetObject().GetComponent<engine::EventTrigger>(), nullptr);
}

TEST_F(UiLayoutTest, StartsOnTheMainScreenWithTheRunAndFinaleHidden) {
  CanvasManager& c = *canvas_;
  for (SceneObject* o :
       {c.LevelEndPanel.Get(), c.SettingsPanel.Get(), c.MedalCounterObj.Get(), c.RunClip.Get(),
        &c.x->GetObject(), &c.Target->GetObject(), c.ScopeBG.Get(), c.MoneyBG.Get()}) {
    EXPECT_FALSE(o->ActiveInHierarchy()) << o->Name();
  }
  EXPECT_EQ(c.MedalCounterText->text, "0");
  for (SceneObject* backdrop : {c.ScopeBG.Get(), c.MoneyBG.Get()}) {
    EXPECT_LT(backdrop->LocalScale().x, 1.0f) << backdrop->Name();
    EXPECT_GT(backdrop->LocalScale().x, 0.0f) << backdrop->Name();
  }
  // The shop sits in the panel the run start hides; the level and the money stay outside it.
  EXPECT_TRUE(IsAncestor(*c.GamePanel, c.IncomeUpgradeButton->GetObject()));
  EXPECT_TRUE(IsAncestor(*c.GamePanel, c.HeadStartUpgradeButton->GetObject()));
  EXPECT_FALSE(IsAncestor(*c.GamePanel, c.LevelText->GetObject()));
  EXPECT_FALSE(IsAncestor(*c.GamePanel, c.TotalMoneyText->GetObject()));
  EXPECT_TRUE(IsAncestor(*c.LevelEndPanel, c.NextButton->GetObject()));
  for (auto* b :
       {&c.StartButton, &c.IncomeUpgradeButton, &c.HeadStartUpgradeButton, &c.OpenSettingsPanelButton}) {
    EXPECT_TRUE((*b)->GetObject().ActiveInHierarchy()) << (*b)->GetObject().Name();
  }
}

struct Shape {
  const char* name;
  int width, height;
};

struct LayoutCase {
  std::string state;
  Shape shape;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.state << " on " << c.shape.name; }
};

class ScreenTest : public UiLayoutTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    UiLayoutTest::SetUp();
    engine_->GetSystem<engine::Input>()->SetScreenSize(GetParam().shape.width, GetParam().shape.height);
    Enter(GetParam().state);
  }
  Box VisibleArea() const {
    engine::CanvasScaler s(
        Vec2{static_cast<float>(GetParam().shape.width), static_cast<float>(GetParam().shape.height)});
    return {s.VisibleMin(), s.VisibleMax()};
  }
};

TEST_P(ScreenTest, ButtonsAreBigEnoughToTouchAndLieOnScreen) {
  const Box screen = VisibleArea();
  int pressable = 0;
  for (SceneObject* o : Drawn()) {
    const Box r = RectOf(*o);
    if (!IsPressable(*o)) continue;
    ++pressable;
    EXPECT_GE(r.Size().x, 130.0f) << o->Name();
    EXPECT_GE(r.Size().y, 130.0f) << o->Name();
    EXPECT_TRUE(screen.Contains(r)) << o->Name();
    // The middle of the button reaches the button itself, not something drawn over it.
    SceneObject* hit = engine_->GetSystem<engine::UiSystem>()->ElementAt((r.min + r.max) * 0.5f);
    EXPECT_EQ(engine::UiSystem::HandlerFor(hit), o) << o->Name();
  }
  // During the run and the finale there is nothing to press.
  const std::string state = GetParam().state;
  EXPECT_EQ(pressable > 0, state != "Run" && state != "Finale" && state != "FinaleShot");
}

TEST_P(ScreenTest, EverythingDrawnIsOnScreenOrCoversIt) {
  const Box screen = VisibleArea();
  for (SceneObject* o : Drawn()) {
    const Box r = RectOf(*o);
    if (r.Contains(screen)) continue;  // a full-screen backdrop
    if (VisibleImage(*o)) {
      EXPECT_TRUE(screen.Contains(r)) << o->Name();
    }
    if (const engine::Text* t = VisibleText(*o)) {
      EXPECT_TRUE(screen.Contains(InkOf(*t))) << o->Name();
    }
  }
}

TEST_P(ScreenTest, TextsFitTheirElements) {
  for (SceneObject* o : Drawn()) {
    const engine::Text* t = VisibleText(*o);
    if (!t) continue;
    const Box ink = InkOf(*t);
    EXPECT_TRUE(RectOf(*o).Contains(ink)) << o->Name() << " \"" << t->text << "\"";
    // Readable on a phone: at least 36 reference units (about 13 dp).
    EXPECT_GE(t->fontSize, 36.0f) << o->Name();
  }
}

// The group of shapes that draw one icon ("...Icon"), whose parts may overlap; null if none.
const SceneObject* IconOf(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    if (p->Name().ends_with("Icon")) return p;
  }
  return nullptr;
}

TEST_P(ScreenTest, NothingOverlapsPartly) {
  // What a player sees as one thing: a text's ink, an image's shape, a button's rectangle; and
  // its layer: how many full-screen backdrops (modal panels) lie under it.
  struct Thing {
    SceneObject* object;
    Box box;
    int layer;
  };
  const Box screen = VisibleArea();
  std::vector<Thing> things;
  int layer = 0;
  for (SceneObject* o : Drawn()) {
    if (VisibleImage(*o) && RectOf(*o).Contains(screen)) ++layer;
    if (const engine::Text* t = VisibleText(*o)) things.push_back({o, InkOf(*t), layer});
    if (VisibleImage(*o) || IsPressable(*o)) things.push_back({o, RectOf(*o), layer});
  }
  // A thing drawn wholly under an opaque plate drawn later is not seen at all.
  const std::vector<SceneObject*> order = Drawn();
  auto Hidden = [&](const Thing& t) {
    const auto at = std::find(order.begin(), order.end(), t.object);
    for (auto later = at + 1; later < order.end(); ++later) {
      const engine::Image* plate = VisibleImage(**later);
      if (plate && plate->color.a >= 0.99f && plate->shape != engine::ImageShape::Ring &&
          RectOf(**later).Contains(RectOf(*t.object)) && !RectOf(**later).Contains(screen)) {
        return true;
      }
    }
    return false;
  };
  std::erase_if(things, Hidden);
  for (size_t i = 0; i < things.size(); ++i) {
    for (size_t j = i + 1; j < things.size(); ++j) {
      const Thing& a = things[i];
      const Thing& b = things[j];
      if (a.layer != b.layer || a.object == b.object) continue;
      if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) continue;
      if (IconOf(*a.object) && IconOf(*a.object) == IconOf(*b.object)) continue;
      if (!a.box.Intersects(b.box) || a.box.Contains(b.box) || b.box.Contains(a.box)) continue;
      ADD_FAILURE() << a.object->Name() << " and " << b.object->Name() << " overlap in part";
    }
  }
}

TEST_P(ScreenTest, TextsContrastWithWhatLiesBehindThem) {
  const std::vector<SceneObject*> order = Drawn();
  for (size_t i = 0; i < order.size(); ++i) {
    const engine::Text* t = VisibleText(*order[i]);
    if (!t) continue;
    const Box ink = InkOf(*t);
    const Vec2 corners[4] = {ink.min, ink.max, {ink.min.x, ink.max.y}, {ink.max.x, ink.min.y}};
    // Whatever the 3D scene shows there: the worst of black and white under the canvas. An
    // element's own image is drawn under its text.
    engine::Color under[2] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    for (size_t k = 0; k <= i; ++k) {
      const engine::Image* image = VisibleImage(*order[k]);
      if (!image) continue;
      bool covers = true;
      for (Vec2 p : corners) covers = covers && ShapeCovers(*order[k], *image, p);
      if (!covers) continue;
      for (engine::Color& c : under) c = Over(image->color, c);
    }
    const float worst =
        std::min(Contrast(Over(t->color, under[0]), under[0]), Contrast(Over(t->color, under[1]), under[1]));
    EXPECT_GE(worst, 4.5f) << order[i]->Name() << " \"" << t->text << "\"";
  }
}

std::vector<LayoutCase> AllCases() {
  const Shape shapes[] = {{"Tall9x16", 1080, 1920}, {"Taller9x19_5", 1080, 2340}, {"Wide3x4", 1536, 2048}};
  std::vector<LayoutCase> out;
  for (const char* state : {"Main", "Settings", "Run", "Finale", "FinaleShot", "LevelEnd"}) {
    for (const Shape& s : shapes) out.push_back({state, s});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(States, ScreenTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.state + "_" + info.param.shape.name; });

}  // namespace
