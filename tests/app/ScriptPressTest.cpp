// Script input through the headless driver on a tiny scene: `press NAME` reaches the canvas as
// a finger down and up at the element's centre, `down NAME` holds that finger until `up`, bad
// presses name their line, and `down` / `move` / `up` arrive in canvas coordinates whatever the
// screen size.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessDriver.h"
#include "app/Script.h"
#include "engine/core/Engine.h"
#include "engine/input/DragToMove.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

class ScriptScene {
 public:
  explicit ScriptScene(Vec2 screen = {1080, 1920}) {
    input = engine.AddSystem(std::make_unique<Input>());
    input->SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    engine.AddSystem(std::make_unique<UiSystem>(engine));
    engine.RegisterScene("T", [this](Engine& e) { Build(e); });
    engine.LoadSceneNow("T");
  }

  struct Outcome {
    int code;
    std::string err;
  };
  Outcome Run(const std::string& text) {
    ScriptParseResult parsed = ParseScript(text, "t.txt");
    EXPECT_FALSE(parsed.error) << *parsed.error;
    std::ostringstream out, err;
    HeadlessDriver driver(engine, out, err);
    int code = driver.Run(parsed.commands, 0, "");
    return {code, err.str()};
  }

  Engine engine;
  Input* input = nullptr;
  std::vector<std::string> log;  // "frame:what"

 private:
  SceneObject* Element(Engine& e, SceneObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    SceneObject* o = e.CreateObject(name, parent);
    o->SetPosition({at.x, at.y, 0});
    o->AddComponent<UiRect>(size);
    return o;
  }
  void Note(const std::string& what) { log.push_back(std::to_string(engine.FrameCount()) + ":" + what); }
  void Build(Engine& e) {
    SceneObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // A button with a click listener, and one whose event trigger starts things on the press.
    SceneObject* next = Element(e, canvas, "NextButton", {540, 300}, {400, 150});
    next->AddComponent<Image>();
    next->AddComponent<Button>()->onClick.AddListener([this] { Note("NextScene"); });
    SceneObject* shop = Element(e, canvas, "Shop Button", {540, 600}, {400, 150});
    shop->AddComponent<Image>();
    shop->AddComponent<Button>()->onClick.AddListener([this] { Note("Shop"); });
    SceneObject* start = Element(e, canvas, "StartButton", {540, 960}, {400, 150});
    start->AddComponent<Image>();
    start->AddComponent<Button>();
    start->AddComponent<EventTrigger>()->entries.push_back(
        {PointerEventKind::PointerDown, [this, start](const PointerEventData&) {
           Note("StartGame");
           start->SetActive(false);
         }});
    SceneObject* panel = Element(e, canvas, "SettingsPanel", {540, 1500}, {1000, 400});
    panel->SetActive(false);
    Element(e, panel, "CloseSettingsPanelButton", {540, 1500}, {200, 100})->AddComponent<Image>();
    Element(e, canvas, "LevelText", {540, 1800}, {400, 100})->AddComponent<Text>("LEVEL 1");
    SceneObject* under = Element(e, canvas, "Covered", {200, 1500}, {100, 100});
    under->AddComponent<Image>();
    under->AddComponent<Button>();
    Element(e, canvas, "Cover", {200, 1500}, {300, 300})->AddComponent<Image>();
    auto* drag = e.CreateObject("Player")->AddComponent<DragToMove>();
    drag->sensitivity = 12.0f;  // a drag across the screen crosses three lanes 4 apart
    drag->clampMin = -4.0f;
    drag->clampMax = 4.0f;
  }
};

TEST(ScriptPressTest, PressIsADownThenAnUpAtTheCentre) {
  ScriptScene s;
  auto r = s.Run("press NextButton\nframes 2\npress StartButton\npress NextButton\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // The first frame holds the scene start; each press is a down frame then an up frame.
  // The start button acts on its down frame; the next button on its up frame.
  EXPECT_EQ(s.log, (std::vector<std::string>{"3:NextScene", "6:StartGame", "9:NextScene"}));
  ASSERT_EQ(s.input->Fingers().size(), 1u);
  EXPECT_TRUE(s.input->Fingers()[0].up) << "the press lifted its finger";
}

TEST(ScriptPressTest, PressRightAfterAnUpGetsAFreshFinger) {
  ScriptScene s;
  auto r = s.Run("down 10 10\nup\npress NextButton\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(s.log, (std::vector<std::string>{"5:NextScene"}));
}

TEST(ScriptPressTest, PressOnAShrunkWindowStillHitsItsElement) {
  ScriptScene s({540, 1200});
  auto r = s.Run("press NextButton\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(s.log, (std::vector<std::string>{"3:NextScene"}));
}

TEST(ScriptPressTest, BadPressStopsTheRunAndNamesTheLine) {
  const struct {
    const char* script;
    const char* where;  // the line and the command; the element's name follows
    const char* cause;
  } cases[] = {
      {"press Missing\n", "script line 1: press", "no object named 'Missing'"},
      {"frames 1\npress SettingsPanel\n", "script line 2: press", "'SettingsPanel' is inactive"},
      {"frames 1\n\npress CloseSettingsPanelButton\n", "script line 3: press",
       "'CloseSettingsPanelButton' is inactive"},
      {"press StartButton\npress StartButton\n", "script line 2: press", "'StartButton' is inactive"},
      {"press Player\n", "script line 1: press", "'Player' is not a user-interface element"},
      {"press LevelText\n", "script line 1: press", "nothing at the centre of 'LevelText' takes a finger"},
      {"press Covered\n", "script line 1: press", "'Covered' is covered by 'Cover' at its centre"},
      {"down 10 10\npress NextButton\n", "script line 2: press", "finger 0 is already down"},
  };
  for (const auto& c : cases) {
    ScriptScene s;
    auto r = s.Run(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.err.find(c.where), std::string::npos) << c.script << "\n" << r.err;
    EXPECT_NE(r.err.find(c.cause), std::string::npos) << c.script << "\n" << r.err;
  }
}

TEST(ScriptPressTest, DownOnANameHoldsTheFingerAtItsCentreUntilUp) {
  const struct {
    const char* script;
    std::vector<std::string> log;
    bool heldAtEnd;
  } cases[] = {
      // The press acts on the down frame; the finger stays down through the frames after it.
      {"down StartButton\nframes 3\n", {"2:StartGame"}, true},
      // A click needs the release: it comes with `up`, however long the finger was held.
      {"down NextButton\nframes 4\n", {}, true},
      {"down NextButton\nframes 4\nup\n", {"7:NextScene"}, false},
      // Held fingers move like any other: slid off the button, the release clicks nothing.
      {"down NextButton\nmove 540 1200\nup\n", {}, false},
      // A name that is no number after `down`, spaces and all, is an element's name.
      {"down  Shop Button \nup\n", {"3:Shop"}, false},
  };
  for (const auto& c : cases) {
    ScriptScene s;
    auto r = s.Run(c.script);
    ASSERT_EQ(r.code, 0) << c.script << r.err;
    EXPECT_EQ(s.log, c.log) << c.script;
    ASSERT_EQ(s.input->Fingers().size(), 1u) << c.script;
    EXPECT_EQ(!s.input->Fingers()[0].up, c.heldAtEnd) << c.script;
    EXPECT_FLOAT_EQ(s.engine.Find("Player")->Position().x, 0.0f)
        << c.script << ": a finger on an element does not steer";
  }
}

TEST(ScriptPressTest, BadDownOnANameStopsTheRunAndNamesTheLine) {
  const struct {
    const char* script;
    const char* where;  // the line and the command; the element's name follows
    const char* cause;
  } cases[] = {
      {"down Missing\n", "script line 1: down", "no object named 'Missing'"},
      {"down Covered\n", "script line 1: down", "'Covered' is covered by 'Cover' at its centre"},
      {"frames 1\ndown SettingsPanel\n", "script line 2: down", "'SettingsPanel' is inactive"},
      {"down NextButton\ndown NextButton\n", "script line 2: down", "finger 0 is already down"},
      {"down 10 10\ndown NextButton\n", "script line 2: down", "finger 0 is already down"},
  };
  for (const auto& c : cases) {
    ScriptScene s;
    auto r = s.Run(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.err.find(c.where), std::string::npos) << c.script << "\n" << r.err;
    EXPECT_NE(r.err.find(c.cause), std::string::npos) << c.script << "\n" << r.err;
  }
}

// A name is echoed like every other piece of a script: quoted, at most 80 characters, with
// bytes that are not printable escaped, so a huge or hostile name cannot flood the terminal.
TEST(ScriptPressTest, NamesInErrorsAreQuotedCutAndEscaped) {
  const std::string names[] = {std::string(5 * 1024 * 1024, 'n'), "Start\x1b[31mButton\x07"};
  for (const char* command : {"press ", "down "}) {
    for (const std::string& name : names) {
      ScriptScene s;
      auto r = s.Run(command + name + "\n");
      EXPECT_EQ(r.code, 2) << command;
      EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
      for (unsigned char c : r.err) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << r.err.substr(0, 400);
    }
  }
  ScriptScene s;
  auto r = s.Run("press Start\x1b[31mButton\n");
  EXPECT_NE(r.err.find("no object named 'Start\\x1b[31mButton'"), std::string::npos) << r.err;
}

TEST(ScriptPressTest, DownReadsCoordinatesWhenItStartsWithANumber) {
  auto ok = ParseScript("down 10 20\ndown Start Button\ndown -5 7.5\n", "s");
  ASSERT_FALSE(ok.error) << *ok.error;
  ASSERT_EQ(ok.commands.size(), 3u);
  EXPECT_EQ(ok.commands[0].text, "");
  EXPECT_FLOAT_EQ(ok.commands[0].y, 20.0f);
  EXPECT_EQ(ok.commands[1].kind, ScriptCommand::Kind::Down);
  EXPECT_EQ(ok.commands[1].text, "Start Button");
  EXPECT_EQ(ok.commands[2].text, "");
  EXPECT_FLOAT_EQ(ok.commands[2].x, -5.0f);
  for (const char* bad : {"down", "down 1", "down 1 x", "down 1 2 3"}) {
    auto r = ParseScript(std::string(bad) + "\n", "s");
    EXPECT_TRUE(r.error) << bad;
  }
}

TEST(ScriptPressTest, FingerScriptIsInCanvasCoordinates) {
  // On a 540 x 960 window a drag of 270 canvas units is 135 pixels, a quarter of the width:
  // 3 world units at the runner's sensitivity. The drag starts above the buttons.
  const struct { Vec2 screen; } cases[] = {{{1080, 1920}}, {{540, 960}}, {{720, 1600}}};
  for (const auto& c : cases) {
    ScriptScene s(c.screen);
    auto r = s.Run("down 540 1200\nmove 675 1250\nmove 810 1100\nup\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NEAR(s.engine.Find("Player")->Position().x, 3.0f, 1e-3f) << c.screen.x << "x" << c.screen.y;
  }
  ScriptScene over;
  auto r = over.Run("down 540 300\nmove 810 300\nup\n");  // went down on a button
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FLOAT_EQ(over.engine.Find("Player")->Position().x, 0.0f);
  EXPECT_EQ(over.log, (std::vector<std::string>{})) << "released off the button: no click";
}

}  // namespace
