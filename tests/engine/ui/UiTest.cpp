// The canvas: which element a finger reaches (at a point and at a named element's centre),
// presses, clicks and event-trigger entries, the canvas-to-screen mapping, image fill, and what
// the user-interface components tell the dump.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/CaseName.h"
#include "tests/support/FieldRecord.h"

using testsupport::Num;

using namespace engine;

namespace {

// Step length handed to Engine::Frame. The tests count frames, one for each finger action, so
// nothing they check is worked out from this number.
constexpr float kFrame = 1.0f / 60.0f;

// Scene shared by most tests: an engine with input and UI systems and one canvas. Down, Move and
// Up each feed the input and then run one frame, so whatever the handlers logged is in the log
// when the call returns. The handlers made here capture this pointer, so a fixture must stay where
// it was built and must not be copied or moved.
class UiFixture {
 public:
  UiFixture() {
    // The engine takes over each system through the unique_ptr. The raw pointers kept here only
    // borrow them and are good for as long as the engine member lives.
    input = engine.AddSystem(std::make_unique<Input>());
    ui = engine.AddSystem(std::make_unique<UiSystem>(engine));
    // Here the canvas is made after the UI system is attached.
    // SystemAttachedAfterTheCanvasStillSeesIt covers the opposite order.
    canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // Builds a bare element with a rectangle centred on the given point. A null parent means the
  // fixture's canvas. It carries no image, so a test that wants it to take fingers has to add one.
  SceneObject* Element(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent ? parent : canvas);
    // The position is absolute in canvas units even for a child: a label placed at (300, 700)
    // under a button centred at (540, 960) has its centre at (300, 700), not at the sum of the
    // two.
    o->SetPosition({at.x, at.y, 0});
    o->AddComponent<UiRect>(size);
    return o;
  }
  // An element with an image and a button whose clicks and pointer-down entries are logged.
  Button* LoggedButton(const std::string& name, Vec2 at, Vec2 size = {200, 100},
                       SceneObject* parent = nullptr) {
    // The image is what makes the element catch fingers. The button and the trigger on the same
    // object then give separate log lines, so a test can tell a press from a click.
    SceneObject* o = Element(name, at, size, parent);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    // The name is captured by value because the parameter is a reference that may end with this
    // call, while the listener runs in later frames.
    b->onClick.AddListener([this, name] { log.push_back(name + ".click"); });
    auto* t = o->AddComponent<EventTrigger>();
    // This entry is the first in the list, so entries a test appends for the same kind run after
    // the press is logged. The x is cut to a whole number: a press at (399, 1049) on A logs
    // "A.down@399".
    t->entries.push_back({PointerEventKind::PointerDown, [this, name](const PointerEventData& d) {
                            log.push_back(name + ".down@" +
                                          std::to_string(static_cast<int>(d.canvasPosition.x)));
                          }});
    return b;
  }
  // Tests speak in canvas units but the input takes screen pixels, hence the conversion. Finger 0
  // is used throughout, and the frame is what lets the UI system act on the press.
  void Down(Vec2 p) {
    input->Down(0, ui->CanvasToScreen(p));
    engine.Frame(kFrame);
  }
  void Move(Vec2 p) {
    input->Move(0, ui->CanvasToScreen(p));
    engine.Frame(kFrame);
  }
  // A release carries no position, so it counts where the finger last was. To release somewhere
  // else, a test has to call Move first.
  void Up() {
    input->Up(0);
    engine.Frame(kFrame);
  }
  Engine engine;
  Input* input = nullptr;
  UiSystem* ui = nullptr;
  SceneObject* canvas = nullptr;
  // One list for all handlers of the scene, in the order they ran, so comparing it whole checks
  // order and absence as well as presence.
  std::vector<std::string> log;
};

// ---- press, release and click ---------------------------------------------------------------

struct Step {
  // For Up the point is left at its default and is never read.
  enum Kind { Down, Move, Up } kind;
  Vec2 at{};
};

// One finger gesture and what the log must hold along the way.
struct ClickCase {
  const char* name;
  std::vector<Step> steps;
  // The whole log so far after each step, not just the new lines. It is indexed by step number, so
  // it needs an entry for every step, an empty one where nothing has been logged yet.
  std::vector<std::vector<std::string>> logAfterEachStep;
};

class PressAndClick : public testing::TestWithParam<ClickCase> {};

// Button "A" at (300, 1000), "B" at (800, 1000); both 200 x 100.
TEST_P(PressAndClick, PointerDownOnPressClickOnReleaseOverTheSameButton) {
  const ClickCase& c = GetParam();
  UiFixture f;
  f.LoggedButton("A", {300, 1000});
  f.LoggedButton("B", {800, 1000});
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    if (s.kind == Step::Down) f.Down(s.at);
    if (s.kind == Step::Move) f.Move(s.at);
    if (s.kind == Step::Up) f.Up();
    // Checking after each step, not only at the end, pins down when a line appears: a click logged
    // on the press instead of the release would fail at step 1.
    EXPECT_EQ(f.log, c.logAfterEachStep[i]) << c.name << ", step " << i + 1;
  }
}

// The first two are the button centres. The last lies one unit inside A's corner at (400, 1050),
// and (540, 300) is far outside both buttons, which reach down only to y 950.
const Vec2 kOnA{300, 1000}, kOnB{800, 1000}, kNowhere{540, 300}, kEdgeOfA{399, 1049};

// The cases fix two halves of a click: the press must begin on the button, and the release must be
// over that same button. What happens in between does not matter, so leaving B and returning still
// clicks it, while sliding onto A from empty canvas does nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Ui, PressAndClick,
    testing::Values(ClickCase{"PressAndReleaseOnIt",
                              {{Step::Down, kOnA}, {Step::Up}},
                              {{"A.down@300"}, {"A.down@300", "A.click"}}},
                    ClickCase{"EdgeCountsAsOver",
                              {{Step::Down, kEdgeOfA}, {Step::Up}},
                              {{"A.down@399"}, {"A.down@399", "A.click"}}},
                    // A spans x 200 to 400 and y 950 to 1050: its very edge is on it, a step past is not.
                    ClickCase{"ExactlyOnTheCornerCountsAsOver",
                              {{Step::Down, {400, 1050}}, {Step::Up}},
                              {{"A.down@400"}, {"A.down@400", "A.click"}}},
                    ClickCase{"ExactlyOnTheLeftEdgeCountsAsOver",
                              {{Step::Down, {200, 1000}}, {Step::Up}},
                              {{"A.down@200"}, {"A.down@200", "A.click"}}},
                    ClickCase{"JustPastTheEdgeIsOff", {{Step::Down, {401, 1000}}, {Step::Up}}, {{}, {}}},
                    ClickCase{"ReleasedElsewhereNoClick",
                              {{Step::Down, kOnA}, {Step::Move, kNowhere}, {Step::Up}},
                              {{"A.down@300"}, {"A.down@300"}, {"A.down@300"}}},
                    ClickCase{"ReleasedOverAnotherButtonClicksNeither",
                              {{Step::Down, kOnA}, {Step::Move, kOnB}, {Step::Up}},
                              {{"A.down@300"}, {"A.down@300"}, {"A.down@300"}}},
                    ClickCase{"SlidingOntoAButtonIsNoPress",
                              {{Step::Down, kNowhere}, {Step::Move, kOnA}, {Step::Up}},
                              {{}, {}, {}}},
                    ClickCase{"LeavingAndComingBackStillClicks",
                              {{Step::Down, kOnB}, {Step::Move, kNowhere}, {Step::Move, kOnB}, {Step::Up}},
                              {{"B.down@800"}, {"B.down@800"}, {"B.down@800"}, {"B.down@800", "B.click"}}}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// The pointer-up belongs to the element that was pressed, wherever the finger is by then, while
// the click also needs the finger to be over it. The second half shows that a press starting on
// empty canvas leaves no held element behind from the first.
TEST(UiTest, FingerSlidOffAHeldButtonStillSendsItThePointerUp) {
  UiFixture f;
  Button* a = f.LoggedButton("A", {300, 1000});
  a->GetComponent<EventTrigger>()->entries.push_back(
      {PointerEventKind::PointerUp, [&](const PointerEventData&) { f.log.push_back("A.up"); }});
  f.Down({300, 1000});
  f.Move({540, 300});
  EXPECT_EQ(f.log, (std::vector<std::string>{"A.down@300"}));
  f.Up();
  EXPECT_EQ(f.log, (std::vector<std::string>{"A.down@300", "A.up"})) << "the up without the click";
  f.Down({540, 300});
  f.Up();
  EXPECT_EQ(f.log.size(), 2u) << "a finger that went down elsewhere sends it nothing";
}

// The fixture's own listener was added first, so "A.click" comes before the two added here. The
// count goes up once per click, not once per listener, hence 1 with three listeners.
TEST(UiTest, ClickListenersRunInTheOrderAdded) {
  UiFixture f;
  Button* b = f.LoggedButton("A", {300, 1000});
  b->onClick.AddListener([&] { f.log.push_back("second"); });
  b->onClick.AddListener([&] { f.log.push_back("third"); });
  f.Down({300, 1000});
  f.Up();
  EXPECT_EQ(f.log, (std::vector<std::string>{"A.down@300", "A.click", "second", "third"}));
  EXPECT_EQ(b->ClickCount(), 1);
}

TEST(UiTest, PointerDownThatHidesItsButtonEndsThePress) {
  // The start button: its pointer-down entry hides it; the release that follows does nothing.
  UiFixture f;
  Button* start = f.LoggedButton("Start", {540, 400});
  // Appended after the fixture's logging entry, so "Start.down@540" is already in the log when
  // this one hides the button.
  start->GetComponent<EventTrigger>()->entries.push_back(
      {PointerEventKind::PointerDown, [&](const PointerEventData& d) {
         // The event names the element that was pressed, reached through a handle whose Get gives
         // the object.
         EXPECT_EQ(d.target.Get(), &start->GetObject());
         start->GetObject().SetActive(false);
       }});
  f.Down({540, 400});
  f.Up();
  EXPECT_EQ(f.log, (std::vector<std::string>{"Start.down@540"}));
  // The log alone would miss a click counted without its listeners running, so the counter is
  // checked too.
  EXPECT_EQ(start->ClickCount(), 0);
}

// List order matters only among entries of one kind. Click is listed before up here, yet the
// release sends up first and click second, and both pointer-down entries run on the press. There
// is no Button on the element, so the trigger gets its click without one.
TEST(UiTest, EventTriggerKindsFireInListOrder) {
  UiFixture f;
  SceneObject* o = f.Element("T", {540, 960}, {300, 300});
  o->AddComponent<Image>();
  auto* t = o->AddComponent<EventTrigger>();
  for (PointerEventKind k : {PointerEventKind::PointerClick, PointerEventKind::PointerUp,
                             PointerEventKind::PointerDown, PointerEventKind::PointerDown}) {
    t->entries.push_back({k, [&f, k](const PointerEventData&) { f.log.push_back(PointerEventKindName(k)); }});
  }
  f.Down({540, 960});
  EXPECT_EQ(f.log, (std::vector<std::string>{"PointerDown", "PointerDown"}));
  f.Up();
  EXPECT_EQ(f.log, (std::vector<std::string>{"PointerDown", "PointerDown", "PointerUp", "PointerClick"}));
}

// ---- which element a finger reaches ----------------------------------------------------------

struct HitCase {
  const char* name;
  // Changes the scene of "Back" (a big button) and "Front" (a later button over its centre).
  void (*change)(UiFixture&, SceneObject* back, SceneObject* front);
  std::vector<std::string> expected;  // the log after a tap at the centre
};

// Each case starts from two overlapping buttons, changes the scene, then taps the shared centre.
// The log shows which element's handlers got the tap, and an empty log means that none did.
class TopmostElement : public testing::TestWithParam<HitCase> {};

// Back spans x 40 to 1040 and y 460 to 1460; Front is 200 x 200 on the same centre. Both are
// children of the fixture's canvas and Front was made later.
TEST_P(TopmostElement, TopmostActiveElementThatTakesFingersGetsIt) {
  const HitCase& c = GetParam();
  UiFixture f;
  SceneObject* back = &f.LoggedButton("Back", {540, 960}, {1000, 1000})->GetObject();
  SceneObject* front = &f.LoggedButton("Front", {540, 960}, {200, 200})->GetObject();
  c.change(f, back, front);
  f.Down({540, 960});
  f.Up();
  EXPECT_EQ(f.log, c.expected) << c.name;
}

// Many cases first switch Front off, so that the added element competes with Back alone. If Front
// stayed on, it could take the tap and hide the result being tested.
INSTANTIATE_TEST_SUITE_P(
    Ui, TopmostElement,
    testing::Values(HitCase{"LaterSiblingIsOnTop",
                            [](UiFixture&, SceneObject*, SceneObject*) {},
                            {"Front.down@540", "Front.click"}},
                    HitCase{"InactiveElementIgnored",
                            [](UiFixture&, SceneObject*, SceneObject* front) { front->SetActive(false); },
                            {"Back.down@540", "Back.click"}},
                    HitCase{"DisabledImageLetsThrough",
                            [](UiFixture&, SceneObject*, SceneObject* front) {
                              front->GetComponent<Image>()->SetEnabled(false);
                            },
                            {"Back.down@540", "Back.click"}},
                    HitCase{"ImageThatIsNoTargetLetsThrough",
                            [](UiFixture&, SceneObject*, SceneObject* front) {
                              // The image stays enabled and only stops being a target, which must
                              // let the finger through just as disabling it does.
                              front->GetComponent<Image>()->raycastTarget = false;
                            },
                            {"Back.down@540", "Back.click"}},
                    HitCase{"ChildDrawnOverItsParent",
                            [](UiFixture& f, SceneObject* back, SceneObject* front) {
                              front->SetActive(false);
                              // The child shares its parent's centre, so it can win only by being
                              // drawn after the parent.
                              f.LoggedButton("Child", {540, 960}, {100, 100}, back);
                            },
                            {"Child.down@540", "Child.click"}},
                    HitCase{"LabelOnAButtonDoesNotStealIt",
                            [](UiFixture& f, SceneObject* back, SceneObject* front) {
                              front->SetActive(false);
                              // Text alone catches no finger, so the tap lands on the button's own
                              // image beneath the label.
                              f.Element("Label", {540, 960}, {300, 100}, back)->AddComponent<Text>("PLAY");
                            },
                            {"Back.down@540", "Back.click"}},
                    HitCase{"ImageChildOfAButtonPressesTheButton",
                            [](UiFixture& f, SceneObject* back, SceneObject* front) {
                              front->SetActive(false);
                              // Unlike the label, the icon has an image and is the element hit. It
                              // has no handler of its own, so the tap is passed up to the parent
                              // that has one.
                              f.Element("Icon", {540, 960}, {50, 50}, back)->AddComponent<Image>();
                            },
                            {"Back.down@540", "Back.click"}},
                    HitCase{"CoverWithoutHandlerBlocks",
                            [](UiFixture& f, SceneObject*, SceneObject* front) {
                              front->SetActive(false);
                              // The cover is a child of the canvas, not of Back, so looking
                              // upwards from it finds no handler. The tap ends there; it does not
                              // drop through to the button underneath.
                              f.Element("Cover", {540, 960}, {1080, 1920})->AddComponent<Image>();
                            },
                            {}},
                    HitCase{"HiddenParentHidesChildren",
                            [](UiFixture& f, SceneObject*, SceneObject* front) {
                              SceneObject* panel = f.Element("Panel", {540, 960}, {1080, 1920});
                              // Front itself stays switched on; only its new parent is hidden. The
                              // panel has no image, so it could not have blocked Back in any case.
                              front->SetParent(panel);
                              panel->SetActive(false);
                            },
                            {"Back.down@540", "Back.click"}},
                    HitCase{"ElementScaledToNothingTakesNothing",
                            [](UiFixture&, SceneObject*, SceneObject* front) {
                              front->SetLocalScale({0, 0, 1});
                            },
                            {"Back.down@540", "Back.click"}},
                    HitCase{"NonInteractableButtonBlocksWithoutClick",
                            [](UiFixture&, SceneObject*, SceneObject* front) {
                              // The button still takes the finger and its trigger still logs the
                              // press, but no click follows and Back gets nothing.
                              front->GetComponent<Button>()->interactable = false;
                            },
                            {"Front.down@540"}},
                    HitCase{"CanvasWithHigherSortOrderIsOnTop",
                            [](UiFixture& f, SceneObject* back, SceneObject* front) {
                              front->SetActive(false);
                              SceneObject* other = f.engine.CreateObject("Overlay");
                              // This canvas is made later, which would put it on top if the orders
                              // were equal. Its lower sort order of -1 against 0 outweighs that.
                              other->AddComponent<Canvas>()->sortOrder = -1;
                              f.LoggedButton("Under", {540, 960}, {100, 100}, other);
                              // Makes sure that the canvas under Back has the default order 0,
                              // which the -1 above relies on.
                              EXPECT_EQ(back->Parent()->GetComponent<Canvas>()->sortOrder, 0);
                            },
                            {"Back.down@540", "Back.click"}},
                    // The handler search ends at the element's own canvas, even when that canvas sits
                    // under an object that has one.
                    HitCase{"CanvasNestedUnderAHandlerKeepsItsTaps",
                            [](UiFixture& f, SceneObject* back, SceneObject* front) {
                              front->SetActive(false);
                              SceneObject* inner = f.engine.CreateObject("Inner", back);
                              inner->AddComponent<Canvas>();
                              // Plain is hit first but has no handler. Back is an ancestor and has
                              // one, yet the search stops at Inner, so the tap is used up and the
                              // log stays empty.
                              f.Element("Plain", {540, 960}, {100, 100}, inner)->AddComponent<Image>();
                            },
                            {}},
                    HitCase{"ButtonInACanvasNestedUnderAHandler",
                            [](UiFixture& f, SceneObject* back, SceneObject* front) {
                              front->SetActive(false);
                              SceneObject* inner = f.engine.CreateObject("Inner", back);
                              inner->AddComponent<Canvas>();
                              // The other side of the case before: a handler inside the nested
                              // canvas is found before the search reaches its end.
                              f.LoggedButton("InnerButton", {540, 960}, {100, 100}, inner);
                            },
                            {"InnerButton.down@540", "InnerButton.click"}},
                    HitCase{"DisabledCanvasTakesNothing",
                            [](UiFixture& f, SceneObject*, SceneObject*) {
                              // Both buttons belong to this canvas, so disabling the one component
                              // takes them both out of reach.
                              f.canvas->GetComponent<Canvas>()->SetEnabled(false);
                            },
                            {}}),
    [](const testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// The rectangle of 200 x 100 grows about its centre at (540, 960). Its right edge is at 640 for
// scale 1, at 590 for 0.5 and at 740 for 2. A negative scale mirrors it and keeps its size, while
// zero leaves nothing to hit, even at the centre.
TEST(UiTest, ScaleGrowsTheRectThatTakesFingers) {
  UiFixture f;
  SceneObject* o = f.Element("MoneyBG", {540, 960}, {200, 100});
  o->AddComponent<Image>();
  const struct {
    float scale;
    Vec2 at;
    bool hit;
  } cases[] = {{1, {639, 960}, true},     {1, {641, 960}, false}, {0.5f, {589, 960}, true},
               {0.5f, {591, 960}, false}, {2, {739, 1059}, true}, {-1, {639, 960}, true},
               {0, {540, 960}, false}};
  for (const auto& c : cases) {
    o->SetLocalScale({c.scale, c.scale, 1});
    // No frame runs between setting the scale and asking, so the answer has to come from the scale
    // as it is now.
    EXPECT_EQ(f.ui->ElementAt(c.at) == o, c.hit) << "scale " << c.scale << " at " << c.at.x << "," << c.at.y;
  }
}

// With a minimum of 120, a 40 x 40 button answers up to 60 from its centre instead of 20. The
// extra margin only counts where no element really lies under the finger.
TEST(UiTest, AMinimumTouchTargetLetsFingersNearASmallButtonPressIt) {
  UiFixture f;
  f.LoggedButton("Small", {100, 100}, {40, 40});
  f.LoggedButton("Left", {100, 500}, {40, 40});
  f.LoggedButton("Right", {180, 500}, {40, 40});
  f.LoggedButton("Big", {700, 100}, {300, 200});
  f.LoggedButton("Edge", {280, 300}, {40, 40});
  SceneObject* panel = f.Element("Panel", {400, 300}, {200, 200});
  panel->AddComponent<Image>();
  // Returns the last line logged by one tap, which is the click when a button was reached. The log
  // is cleared first, or a tap that reaches nothing would return the line of an earlier one.
  auto tap = [&f](Vec2 at) {
    f.log.clear();
    f.Down(at);
    f.Up();
    return f.log.empty() ? std::string("none") : f.log.back();
  };
  // Only its rectangle until a minimum is set.
  EXPECT_EQ(tap({150, 100}), "none");
  f.ui->SetMinTouchTarget(120);  // screen pixels; the canvas is drawn 1:1 here
  // Left's target spans x 40 to 160 and Right's 120 to 240. At 150 both hold the finger, and Right
  // wins with its centre 30 away against 50. At 110 only Left's holds it. Edge's target runs from
  // 220 to 340, but the panel begins at 300, so 250 presses Edge and 310 does not.
  const struct {
    Vec2 at;
    std::string reaches;
  } cases[] = {
      {{150, 100}, "Small.click"},                        // within 60 of its centre
      {{100, 41}, "Small.click"},  {{161, 100}, "none"},  // beyond
      {{150, 500}, "Right.click"},                        // both targets hold it: the nearer centre
      {{110, 500}, "Left.click"},  {{250, 300}, "Edge.click"},
      {{310, 300}, "none"},  // in Edge's target, but a panel there keeps the finger
  };
  for (const auto& c : cases) EXPECT_EQ(tap(c.at), c.reaches) << "at " << c.at.x << "," << c.at.y;
  // The minimum only raises a side that is shorter: 40 becomes 120, while Big keeps its 300 x 200.
  EXPECT_EQ(f.ui->TouchTargetSize(*f.engine.Find("Small")), Vec2(120, 120));
  EXPECT_EQ(f.ui->TouchTargetSize(*f.engine.Find("Big")), Vec2(300, 200));
  // Scaled to nothing, a button is not there to touch.
  f.engine.Find("Small")->SetLocalScale({0, 0, 1});
  EXPECT_EQ(tap({100, 100}), "none");
  EXPECT_EQ(f.ui->TouchTargetSize(*f.engine.Find("Small")), Vec2(0, 0));
}

// No frame runs after Destroy, so the query is made in the same frame and must already pass over
// the object.
TEST(UiTest, DestroyedElementTakesNoFingerFromTheSameFrameOn) {
  UiFixture f;
  Button* b = f.LoggedButton("A", {300, 1000});
  f.engine.Destroy(&b->GetObject());
  EXPECT_EQ(f.ui->ElementAt({300, 1000}), nullptr);
}

// Among elements of one name an active one wins, even when made later; a hidden one is returned
// only if there is no other. An object off the canvas is never the answer, though it is active,
// and an unknown name gives null.
TEST(UiTest, FindElementPrefersAnActiveOne) {
  UiFixture f;
  SceneObject* hidden = f.Element("Dup", {100, 100}, {10, 10});
  hidden->SetActive(false);
  f.engine.CreateObject("Dup");  // not on a canvas
  EXPECT_EQ(f.ui->FindElement("Dup"), hidden);
  SceneObject* shown = f.Element("Dup", {200, 100}, {10, 10});
  EXPECT_EQ(f.ui->FindElement("Dup"), shown);
  EXPECT_EQ(f.ui->FindElement("None"), nullptr);
}

// ---- canvases coming and going --------------------------------------------------------------

// Two canvases of one sort order, each with a button at the same spot: the later canvas draws on
// top. Whatever comes and goes, the one on top is the later canvas still taking fingers.
struct CanvasChange {
  const char* name;
  void (*change)(UiFixture&, SceneObject* later);
  const char* reached;  // "" for nothing
};

// Each case changes the scene once and then asks the UI system directly, without a tap, which
// element is at the shared point.
class CanvasChanges : public testing::TestWithParam<CanvasChange> {};

TEST_P(CanvasChanges, TheLaterLiveCanvasIsOnTop) {
  UiFixture f;
  f.LoggedButton("First", {540, 960});
  SceneObject* later = f.engine.CreateObject("Later");
  later->AddComponent<Canvas>();
  f.LoggedButton("Second", {540, 960}, {200, 100}, later);
  GetParam().change(f, later);
  SceneObject* hit = f.ui->ElementAt({540, 960});
  EXPECT_EQ(hit ? hit->Name() : std::string(), GetParam().reached);
  // Sorting by address puts equal pointers side by side, so adjacent_find can spot a repeat. It
  // also loses the drawing order, so this checks only that no element is listed twice, as could
  // happen if a canvas switched on again were added a second time.
  std::vector<SceneObject*> order = f.ui->DrawOrder();
  std::sort(order.begin(), order.end());
  EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end()) << "an element drawn twice";
}

INSTANTIATE_TEST_SUITE_P(
    Ui, CanvasChanges,
    testing::Values(
        CanvasChange{"Unchanged", [](UiFixture&, SceneObject*) {}, "Second"},
        CanvasChange{"FirstCanvasOffAndOnAgainKeepsItsPlace",
                     [](UiFixture& f, SceneObject*) {
                       // Switching the first canvas on again must not count as a new arrival. If
                       // it moved to the end of the order, "First" would come out on top.
                       f.canvas->GetComponent<Canvas>()->SetEnabled(false);
                       f.canvas->GetComponent<Canvas>()->SetEnabled(true);
                     },
                     "Second"},
        CanvasChange{"FirstCanvasHiddenAndShownKeepsItsPlace",
                     [](UiFixture& f, SceneObject*) {
                       f.canvas->SetActive(false);
                       // The frame lets the system run while the canvas is hidden, so its place
                       // has to outlast a frame and not just a quick switch off and on.
                       f.engine.Frame(kFrame);
                       f.canvas->SetActive(true);
                     },
                     "Second"},
        CanvasChange{"LaterCanvasDisabled",
                     [](UiFixture&, SceneObject* later) { later->GetComponent<Canvas>()->SetEnabled(false); },
                     "First"},
        CanvasChange{"LaterCanvasHidden", [](UiFixture&, SceneObject* later) { later->SetActive(false); },
                     "First"},
        CanvasChange{"LaterCanvasDestroyedThisFrame",
                     [](UiFixture& f, SceneObject* later) { f.engine.Destroy(later); }, "First"},
        CanvasChange{"LaterCanvasDestroyedAndFreed",
                     [](UiFixture& f, SceneObject* later) {
                       f.engine.Destroy(later);
                       // The frame after Destroy carries the removal through, where the case
                       // before asks while it is still pending. From here on the pointer to the
                       // later canvas must not be used.
                       f.engine.Frame(kFrame);
                     },
                     "First"},
        CanvasChange{"LaterCanvasComponentRemoved",
                     [](UiFixture& f, SceneObject* later) {
                       // Only the component goes. The object and its button live on, but without a
                       // canvas above it the button can no longer be reached.
                       f.engine.Destroy(later->GetComponent<Canvas>());
                       f.engine.Frame(kFrame);
                     },
                     "First"},
        CanvasChange{"LaterCanvasSortedBelow",
                     [](UiFixture&, SceneObject* later) { later->GetComponent<Canvas>()->sortOrder = -1; },
                     "First"},
        CanvasChange{"BothGone",
                     [](UiFixture& f, SceneObject* later) {
                       f.canvas->SetActive(false);
                       later->SetActive(false);
                     },
                     ""}),
    [](const testing::TestParamInfo<CanvasChange>& info) { return std::string(info.param.name); });

// The system has to pick up canvases that exist before it is attached. The test builds its own
// engine because the fixture attaches the system first, and it needs no input system, as it only
// asks what lies at a point.
TEST(UiTest, SystemAttachedAfterTheCanvasStillSeesIt) {
  Engine engine;
  SceneObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* button = engine.CreateObject("Button", canvas);
  button->SetPosition({540, 960, 0});
  button->AddComponent<UiRect>(Vec2{200, 100});
  button->AddComponent<Image>();
  auto* ui = engine.AddSystem(std::make_unique<UiSystem>(engine));
  EXPECT_EQ(ui->ElementAt({540, 960}), button);
}

// ---- what a finger at an element's centre reaches -------------------------------------------

struct CentreCase {
  const char* name;
  const char* target;  // the name asked for
  // Adds to a scene of the button "Back" (1000 x 1000 at the centre of the canvas).
  void (*build)(UiFixture&, SceneObject* back);
  UiSystem::CentreHit::Result result;
  const char* hit;  // name of the element reached at the centre, or "" for none
  // Stays at (0, 0) when there is no active element to take a centre from.
  Vec2 centre;
};

class HitAtCentre : public testing::TestWithParam<CentreCase> {};

// The hit and the target may differ and still count as reached, as with an icon on its own button.
// The target is null only when the name finds no object; for an inactive object or one off the
// canvas it is still filled in.
TEST_P(HitAtCentre, NamesTheElementReachedOrWhyNone) {
  const CentreCase& c = GetParam();
  UiFixture f;
  SceneObject* back = &f.LoggedButton("Back", {540, 960}, {1000, 1000})->GetObject();
  c.build(f, back);
  UiSystem::CentreHit h = f.ui->HitAtCentreOf(c.target);
  EXPECT_EQ(h.result, c.result) << c.name;
  EXPECT_EQ(h.hit ? h.hit->Name() : std::string(), c.hit) << c.name;
  if (c.result == UiSystem::CentreHit::Result::NoObject) {
    EXPECT_EQ(h.target, nullptr) << c.name;
  } else {
    ASSERT_NE(h.target, nullptr) << c.name;
    EXPECT_EQ(h.target->Name(), c.target) << c.name;
  }
  EXPECT_FLOAT_EQ(h.centre.x, c.centre.x) << c.name;
  EXPECT_FLOAT_EQ(h.centre.y, c.centre.y) << c.name;
}

using R = UiSystem::CentreHit::Result;
INSTANTIATE_TEST_SUITE_P(
    Ui, HitAtCentre,
    testing::Values(
        CentreCase{
            "ButtonReachesItself", "Back", [](UiFixture&, SceneObject*) {}, R::Reaches, "Back", {540, 960}},
        CentreCase{"LabelReachesItsButton",
                   "Label",
                   [](UiFixture& f, SceneObject* back) {
                     // The point (300, 700) lies inside Back, and the text takes no finger itself.
                     // So asking for the label hits Back, its parent, and that counts as reaching
                     // it.
                     f.Element("Label", {300, 700}, {100, 50}, back)->AddComponent<Text>("PLAY");
                   },
                   R::Reaches,
                   "Back",
                   {300, 700}},
        CentreCase{"IconOverItsButtonStillReachesIt",
                   "Back",
                   [](UiFixture& f, SceneObject* back) {
                     f.Element("Icon", {540, 960}, {50, 50}, back)->AddComponent<Image>();
                   },
                   R::Reaches,
                   "Icon",
                   {540, 960}},
        CentreCase{"LaterSiblingCovers",
                   "Back",
                   [](UiFixture& f, SceneObject*) {
                     // A cover of 20 x 20 is enough, since only the exact centre is tried.
                     f.Element("Cover", {540, 960}, {20, 20})->AddComponent<Image>();
                   },
                   R::Covered,
                   "Cover",
                   {540, 960}},
        CentreCase{"TextAloneTakesNoFinger",
                   "Title",
                   [](UiFixture& f, SceneObject*) {
                     // At y 1800 the title is clear of Back, which ends at 1460, so no element
                     // lies behind it to take the finger.
                     f.Element("Title", {540, 1800}, {400, 100})->AddComponent<Text>("T");
                   },
                   R::NothingTakesFingers,
                   "",
                   {540, 1800}},
        CentreCase{"HiddenParentMakesItInactive",
                   "Close",
                   [](UiFixture& f, SceneObject*) {
                     SceneObject* panel = f.Element("Panel", {540, 1500}, {1000, 400});
                     f.Element("Close", {540, 1500}, {100, 100}, panel)->AddComponent<Image>();
                     // Close is not switched off itself; its hidden parent is what makes it
                     // inactive.
                     panel->SetActive(false);
                   },
                   R::Inactive,
                   "",
                   {0, 0}},
        CentreCase{"ObjectOffTheCanvasIsNoElement",
                   "Player",
                   [](UiFixture& f, SceneObject*) { f.engine.CreateObject("Player"); },
                   R::NotAnElement,
                   "",
                   {0, 0}},
        CentreCase{"ActiveObjectBeforeAnInactiveElementOfTheSameName",
                   "Dup",
                   [](UiFixture& f, SceneObject*) {
                     // Here an active object off the canvas beats an inactive element, so the
                     // verdict is NotAnElement rather than Inactive. FindElement differs: it looks
                     // at elements only and returns the hidden one.
                     f.Element("Dup", {100, 100}, {10, 10})->SetActive(false);
                     f.engine.CreateObject("Dup");
                   },
                   R::NotAnElement,
                   "",
                   {0, 0}},
        CentreCase{"ActiveElementBeforeEverythingElseOfTheSameName",
                   "Dup",
                   [](UiFixture& f, SceneObject*) {
                     f.Element("Dup", {100, 100}, {10, 10})->SetActive(false);
                     f.engine.CreateObject("Dup");
                     // Made last and still chosen first: an active element comes before an active
                     // plain object, which comes before an inactive element.
                     f.Element("Dup", {300, 200}, {10, 10})->AddComponent<Image>();
                   },
                   R::Reaches,
                   "Dup",
                   {300, 200}},
        CentreCase{"DestroyedElementIsGone",
                   "Gone",
                   [](UiFixture& f, SceneObject*) {
                     // Destroyed in the same frame, with none run since, the object is no longer
                     // found by name at all, so the verdict is NoObject and not Inactive.
                     f.engine.Destroy(f.Element("Gone", {100, 100}, {10, 10}));
                   },
                   R::NoObject,
                   "",
                   {0, 0}},
        CentreCase{"UnknownName", "Missing", [](UiFixture&, SceneObject*) {}, R::NoObject, "", {0, 0}}),
    [](const testing::TestParamInfo<CentreCase>& info) { return std::string(info.param.name); });

// ---- canvas to screen ---------------------------------------------------------------------

struct ScaleCase {
  Vec2 screen;
  float scale;
  Vec2 offset;
};

class CanvasScaling : public testing::TestWithParam<ScaleCase> {};

// The reference area is 1080 x 1920 and the scale is the smaller of the two side ratios. On a 1080
// x 1080 screen that is 1080 / 1920 = 0.5625; the canvas is then 607.5 wide and (1080 - 607.5) / 2
// = 236.25 is left on each side.
TEST_P(CanvasScaling, WholeReferenceAreaFitsCentred) {
  const ScaleCase& c = GetParam();
  CanvasScaler s(c.screen);
  EXPECT_NEAR(s.Scale(), c.scale, 1e-5f);
  EXPECT_NEAR(s.Offset().x, c.offset.x, 1e-3f);
  EXPECT_NEAR(s.Offset().y, c.offset.y, 1e-3f);
  // The mapping goes both ways.
  for (Vec2 p : {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{270, 1500}}) {
    Vec2 back = s.ScreenToCanvas(s.CanvasToScreen(p));
    EXPECT_NEAR(back.x, p.x, 1e-2f);
    EXPECT_NEAR(back.y, p.y, 1e-2f);
  }
}

// For 540 x 1200 the ratios are 0.5 and 0.625, so 0.5 is taken, the canvas is 960 high and 120
// remains above and below. An empty screen falls back to scale 1, because a scale of 0 could not
// be mapped back.
INSTANTIATE_TEST_SUITE_P(
    Ui, CanvasScaling,
    testing::Values(ScaleCase{{1080, 1920}, 1.0f, {0, 0}}, ScaleCase{{540, 960}, 0.5f, {0, 0}},
                    ScaleCase{{1080, 1080}, 0.5625f, {236.25f, 0}},  // wide: bars left and right
                    ScaleCase{{540, 1200}, 0.5f, {0, 120}},          // tall: bars top and bottom
                    ScaleCase{{0, 0}, 1.0f, {0, 0}}),
    testsupport::NameBy([](const ScaleCase& c) {
      // The test name comes from the screen size alone, and gtest needs distinct names within a
      // suite, so each size can appear only once in the list.
      return "Screen" + Num(c.screen.x) + "x" + Num(c.screen.y);
    }));  // no screen: 1:1

// The screen point is written out by hand: 300 * 0.5 = 150 and 1000 * 0.5 + 120 = 620. The
// fixture's Down would convert with the same mapping the system uses, and a mistake in it could
// cancel out unseen.
TEST(UiTest, FingerOnAResizedWindowReachesTheSameElement) {
  UiFixture f;
  f.input->SetScreenSize(540, 1200);
  f.LoggedButton("A", {300, 1000});
  // Canvas (300, 1000) is screen (150, 620) on this window.
  f.input->Down(0, {150, 620});
  f.engine.Frame(kFrame);
  f.input->Up(0);
  f.engine.Frame(kFrame);
  EXPECT_EQ(f.log, (std::vector<std::string>{"A.down@300", "A.click"}));
}

// ---- image fill ----------------------------------------------------------------------------

TEST(UiTest, FillAmountIsClampedToUnitRange) {
  const struct {
    float in, out;
  } cases[] = {{0.25f, 0.25f},
               {0.0f, 0.0f},
               {1.0f, 1.0f},
               {-0.5f, 0.0f},
               {1.5f, 1.0f},
               {std::numeric_limits<float>::quiet_NaN(), 0.0f},
               {std::numeric_limits<float>::infinity(), 1.0f}};
  Engine engine;
  auto* image = engine.CreateObject("circle1")->AddComponent<Image>();
  EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f) << "a new image is full";
  for (const auto& c : cases) {
    image->SetFillAmount(c.in);
    EXPECT_FLOAT_EQ(image->FillAmount(), c.out) << c.in;
  }
}

// ---- what the dump sees --------------------------------------------------------------------

std::vector<std::string> Values(const Component& c) { return testsupport::FieldRecord::Of(c).Values(); }

// Field names in the order the component reports them. Values gives the same fields as name=value
// strings.
std::vector<std::string> Names(const Component& c) { return testsupport::FieldRecord::Of(c).Names(); }

// The lists are compared whole, so adding, renaming or reordering a field of a component means
// changing its line here.
TEST(UiTest, ComponentsDescribeTheirFields) {
  Engine engine;
  SceneObject* o = engine.CreateObject("o");
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(*o->AddComponent<Canvas>()), (V{"sortOrder"}));
  EXPECT_EQ(Names(*o->AddComponent<UiRect>()), (V{"size", "canvasPosition"}));
  EXPECT_EQ(Names(*o->AddComponent<Image>()),
            (V{"color", "shape", "fillMethod", "fillAmount", "clockwise", "raycastTarget"}));
  EXPECT_EQ(Names(*o->AddComponent<Text>()), (V{"text", "fontSize", "color", "alignment", "raycastTarget"}));
  EXPECT_EQ(Names(*o->AddComponent<Button>()), (V{"interactable", "listeners", "clicks"}));
  EXPECT_EQ(Names(*o->AddComponent<EventTrigger>()), (V{"entries"}));
}

// Nearly every field is set away from its starting value, so a field that reported a fixed default
// would show up.
TEST(UiTest, ComponentsDescribeTheValuesTheyHold) {
  UiFixture f;
  using V = std::vector<std::string>;
  f.canvas->GetComponent<Canvas>()->sortOrder = 2;
  Button* button = f.LoggedButton("Play", {300, 1000});
  // Second listener beside the fixture's own, which gives listeners=2. The one tap that follows
  // gives clicks=1.
  button->onClick.AddListener([] {});
  f.Down({300, 1000});
  f.Up();
  SceneObject* o = &button->GetObject();
  Image* image = o->GetComponent<Image>();
  image->color = {1, 0.5f, 0, 1};
  image->shape = ImageShape::Ring;
  image->fillMethod = FillMethod::Radial;
  image->SetFillAmount(0.25f);
  image->clockwise = false;
  // Added after the tap and centred on the button. Its color is left alone, so the 1,1,1,1
  // expected below is the default.
  Text* label = f.Element("Label", {300, 1000}, {150, 50}, o)->AddComponent<Text>("PLAY");
  label->fontSize = 48;
  label->alignment = TextAlignment::Left;
  label->raycastTarget = false;
  // Joins the fixture's pointer-down entry, to show that several kinds are listed with commas in
  // list order.
  o->GetComponent<EventTrigger>()->entries.push_back(
      {PointerEventKind::PointerUp, [](const PointerEventData&) {}});

  EXPECT_EQ(Values(*f.canvas->GetComponent<Canvas>()), (V{"sortOrder=2"}));
  EXPECT_EQ(Values(*o->GetComponent<UiRect>()), (V{"size=200,100", "canvasPosition=300,1000"}));
  EXPECT_EQ(Values(*image), (V{"color=1,0.5,0,1", "shape=Ring", "fillMethod=Radial", "fillAmount=0.25",
                               "clockwise=false", "raycastTarget=true"}));
  EXPECT_EQ(Values(*label),
            (V{"text=PLAY", "fontSize=48", "color=1,1,1,1", "alignment=Left", "raycastTarget=false"}));
  EXPECT_EQ(Values(*button), (V{"interactable=true", "listeners=2", "clicks=1"}));
  EXPECT_EQ(Values(*o->GetComponent<EventTrigger>()), (V{"entries=PointerDown,PointerUp"}));
}

}  // namespace
