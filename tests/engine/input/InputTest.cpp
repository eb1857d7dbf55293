// Fingers through the frame, drag steering and the finger camera components.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/debug/StateDump.h"
#include "engine/input/DragToMove.h"
#include "engine/input/FingerPitchYaw.h"
#include "engine/input/Input.h"
#include "engine/input/MultiFingerUpdate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An engine with the finger input and the user interface as systems. Tests send events to input
// and then run a frame, since events take effect when the frame runs.
class InputFixture {
 public:
  InputFixture() {
    // The engine owns the system; the plain pointer kept here is valid as long as the engine
    // member is.
    input = engine.AddSystem(std::make_unique<Input>());
    engine.AddSystem(std::make_unique<UiSystem>(engine));
  }
  // A panel that takes fingers, covering the bottom quarter of the canvas.
  void AddPanel() {
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* panel = engine.CreateObject("Panel", canvas);
    // Centred at height 240 and 480 high, the panel spans 0 to 480 of the 1920 canvas units.
    // Heights count from the bottom.
    panel->SetPosition({540, 240, 0});
    panel->AddComponent<UiRect>(Vec2{1080, 480});
    panel->AddComponent<Image>();
  }
  Engine engine;
  Input* input = nullptr;
};

// One finger event, for the tables below.
struct Ev {
  enum Kind { Down, Move, Up } kind;
  int id;
  // Left at zero for Up, which carries no position.
  float x = 0, y = 0;
};

// An Up passes just the id, so a lifted finger is reported at its last known position.
void Send(Input& input, const Ev& e) {
  switch (e.kind) {
    case Ev::Down:
      input.Down(e.id, {e.x, e.y});
      break;
    case Ev::Move:
      input.Move(e.id, {e.x, e.y});
      break;
    case Ev::Up:
      input.Up(e.id);
      break;
  }
}

// A stream prints 130 where std::to_string would print 130.000000; the expected strings in the
// table rely on the short form.
std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// "id@x,y d=dx,dy [down] [up]" for each finger, joined by "; ".
std::string Show(const std::vector<Finger>& fingers) {
  std::string out;
  for (const Finger& f : fingers) {
    if (!out.empty()) out += "; ";
    out += std::to_string(f.id) + "@" + Num(f.screenPosition.x) + "," + Num(f.screenPosition.y) +
           " d=" + Num(f.ScreenDelta().x) + "," + Num(f.ScreenDelta().y);
    // Both marks can appear on one finger, when it goes down and up within a single frame.
    if (f.down) out += " down";
    if (f.up) out += " up";
  }
  return out;
}

struct FingerCase {
  const char* name;
  // Runs in step with expected: entry i of one belongs to entry i of the other, and an empty entry
  // is a frame without new events.
  std::vector<std::vector<Ev>> frames;  // events sent before each frame
  std::vector<std::string> expected;    // fingers after each frame
};

class FingerFrames : public testing::TestWithParam<FingerCase> {};

TEST_P(FingerFrames, EventsApplyInTheNextFrameInOrder) {
  const FingerCase& c = GetParam();
  InputFixture f;
  std::vector<std::string> updates;  // the finger-update event, as "frame:id"
  // The frame count is read when the listener is called, so a call made in the wrong frame, a
  // second call or a missing one changes the list.
  f.input->OnFingerUpdate().AddListener([&](const Finger& finger) {
    updates.push_back(std::to_string(f.engine.FrameCount()) + ":" + std::to_string(finger.id));
  });
  std::vector<std::string> expectedUpdates;
  for (size_t i = 0; i < c.frames.size(); ++i) {
    for (const Ev& e : c.frames[i]) Send(*f.input, e);
    f.engine.Frame(kFrame);
    EXPECT_EQ(Show(f.input->Fingers()), c.expected[i]) << c.name << ", frame " << i + 1;
    for (const Finger& finger : f.input->Fingers()) {
      // Built from the fingers listed after the frame, in their order, so the updates must follow
      // that order too.
      expectedUpdates.push_back(std::to_string(f.engine.FrameCount()) + ":" + std::to_string(finger.id));
    }
  }
  EXPECT_EQ(updates, expectedUpdates) << "one finger-update per finger on the screen per frame";
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Movement is measured from the previous frame, not the previous event: moves to 10,0 and 25,5
// after a press at 0,0 give 25,5. A lifted finger stays listed for one frame with its up mark,
// then goes. When an id goes up and down again in one frame, the new press waits, so the old
// finger still ends at 10,10 and the press at 300,300 shows a frame later without further events.
// Fingers are listed by when they went down, so 2 comes before 0. A NaN in x drops the whole
// event, including its valid y.
INSTANTIATE_TEST_SUITE_P(
    Input, FingerFrames,
    testing::Values(
        FingerCase{"DownMoveUpThenGone",
                   {{{Ev::Down, 0, 100, 200}}, {{Ev::Move, 0, 130, 180}}, {{Ev::Up, 0}}, {}},
                   {"0@100,200 d=0,0 down", "0@130,180 d=30,-20", "0@130,180 d=0,0 up", ""}},
        FingerCase{"SeveralMovesInOneFrameAddUp",
                   {{{Ev::Down, 0, 0, 0}}, {{Ev::Move, 0, 10, 0}, {Ev::Move, 0, 25, 5}}},
                   {"0@0,0 d=0,0 down", "0@25,5 d=25,5"}},
        FingerCase{"DownOfAFingerOnTheScreenIsAMove",
                   {{{Ev::Down, 1, 10, 10}}, {{Ev::Down, 1, 40, 10}}},
                   {"1@10,10 d=0,0 down", "1@40,10 d=30,0"}},
        FingerCase{"StrayAndNonFiniteEventsAreIgnored",
                   {{{Ev::Move, 3, 5, 5}, {Ev::Up, 3}, {Ev::Down, 0, kNaN, 1}},
                    {{Ev::Down, 0, 1, 1}, {Ev::Move, 0, kNaN, 9}}},
                   {"", "0@1,1 d=0,0 down"}},
        FingerCase{
            "TwoFingersInTheOrderTheyWentDown",
            {{{Ev::Down, 2, 50, 50}, {Ev::Down, 0, 10, 10}}, {{Ev::Up, 2}, {Ev::Move, 0, 20, 10}}, {}},
            {"2@50,50 d=0,0 down; 0@10,10 d=0,0 down", "2@50,50 d=0,0 up; 0@20,10 d=10,0", "0@20,10 d=0,0"}},
        FingerCase{"DownAfterUpInOneFrameWaitsForTheNext",
                   {{{Ev::Down, 0, 10, 10}}, {{Ev::Up, 0}, {Ev::Down, 0, 300, 300}}, {}},
                   {"0@10,10 d=0,0 down", "0@10,10 d=0,0 up", "0@300,300 d=0,0 down"}},
        FingerCase{
            "TapInsideOneFrame", {{{Ev::Down, 0, 7, 8}, {Ev::Up, 0}}, {}}, {"0@7,8 d=0,0 down up", ""}}),
    [](const testing::TestParamInfo<FingerCase>& info) { return std::string(info.param.name); });

TEST(InputTest, FingerThatWentDownOverTheInterfaceIsMarked) {
  InputFixture f;
  f.AddPanel();
  f.input->Down(0, {540, 100});   // on the panel
  f.input->Down(1, {540, 1500});  // above it
  f.engine.Frame(kFrame);
  // The mark is set by where the press began and is not worked out again as the finger moves.
  f.input->Move(0, {540, 1500});  // leaving the panel keeps the mark
  f.engine.Frame(kFrame);
  // Stops the test here if a finger is missing, before the lookups below are dereferenced.
  ASSERT_EQ(f.input->Fingers().size(), 2u);
  EXPECT_TRUE(f.input->FindFinger(0)->startedOverGui);
  EXPECT_FALSE(f.input->FindFinger(1)->startedOverGui);
  // Passing true leaves out fingers that started over the interface, so just the one pressed above
  // the panel remains.
  ASSERT_EQ(f.input->GetFingers(true).size(), 1u);
  EXPECT_EQ(f.input->GetFingers(true)[0]->id, 1);
}

// ---- drag steering -------------------------------------------------------------------------

struct DragCase {
  const char* name;
  float startX;
  float dragPixels;  // horizontal finger movement
  float expectedX;
  // The defaults from here on describe an enabled component on a 1080 wide screen, so a plain row
  // needs just its first four values.
  bool overPanel = false;  // the finger goes down over the user interface
  bool enabled = true;
  bool ignoreGui = true;
  int screenWidth = 1080;
  float clampMin = -4.0f, clampMax = 4.0f;
  float sensitivity = 12.0f;
};

class DragSteering : public testing::TestWithParam<DragCase> {};

TEST_P(DragSteering, MovesWorldXByScreenShareWithinClamp) {
  const DragCase& c = GetParam();
  InputFixture f;
  // Multiplying before dividing keeps the 16:9 height exact in integers: 540 * 16 / 9 = 960. With
  // 16 / 9 worked out first it would be cut to 1.
  f.input->SetScreenSize(c.screenWidth, c.screenWidth * 16 / 9);
  f.AddPanel();  // the bottom quarter of the screen
  SceneObject* runner = f.engine.CreateObject("Player");
  // Height 1 and depth 30 are there to show at the end that steering leaves them alone.
  runner->SetPosition({c.startX, 1.0f, 30.0f});
  auto* drag = runner->AddComponent<DragToMove>();
  drag->SetEnabled(c.enabled);
  drag->ignoreStartedOverGui = c.ignoreGui;
  drag->clampMin = c.clampMin;
  drag->clampMax = c.clampMax;
  drag->sensitivity = c.sensitivity;
  const float w = static_cast<float>(c.screenWidth);
  // On the 1080 screen a tenth of the height is 192, inside the panel that ends at 480, and six
  // tenths is 1152, well above it.
  const float y = c.overPanel ? w * 16 / 9 * 0.1f : w * 16 / 9 * 0.6f;
  // The press gets a frame of its own, so the moves after it have a starting point to be measured
  // from.
  f.input->Down(0, {w * 0.5f, y});
  f.engine.Frame(kFrame);
  // In two steps, with some vertical movement that must not steer.
  f.input->Move(0, {w * 0.5f + c.dragPixels * 0.5f, y + 40});
  f.engine.Frame(kFrame);
  // The two steps together make up dragPixels, so the result is right just when the movement of
  // both frames is added.
  f.input->Move(0, {w * 0.5f + c.dragPixels, y - 40});
  f.engine.Frame(kFrame);
  EXPECT_NEAR(runner->Position().x, c.expectedX, 1e-4f) << c.name;
  EXPECT_FLOAT_EQ(runner->Position().y, 1.0f);
  EXPECT_FLOAT_EQ(runner->Position().z, 30.0f);
}

// The result is startX + dragPixels / screenWidth * sensitivity, held within the clamp. A drag of
// 270 on 1080 gives 0.25 * 12 = 3, and 135 on 540 gives the same, so the share of the screen
// counts and not the pixels. ClampedAtRightEdge would reach 2 + 12 = 14 and stops at 4. With the
// edges swapped to 4 and -4 the result is still 4, so their order must not matter. Where both
// edges are 1, the start at 2 is pulled to 1 as well.
INSTANTIATE_TEST_SUITE_P(
    Input, DragSteering,
    testing::Values(
        // Three lanes 4 apart: 12 world units per drag across the full screen width.
        DragCase{"QuarterWidthRight", 0.0f, 270.0f, 3.0f},
        DragCase{"QuarterWidthLeftFromLane", 4.0f, -270.0f, 1.0f},
        DragCase{"SameShareOnANarrowerScreen", 0.0f, 135.0f, 3.0f, false, true, true, 540},
        DragCase{"ClampedAtRightEdge", 2.0f, 1080.0f, 4.0f},
        DragCase{"ClampedAtLeftEdge", 0.0f, -2000.0f, -4.0f},
        DragCase{"SwappedClampStillHolds", 0.0f, 1080.0f, 4.0f, false, true, true, 1080, 4.0f, -4.0f},
        DragCase{"FingerDownOverInterfaceDoesNotSteer", 0.0f, 270.0f, 0.0f, true},
        DragCase{"OverInterfaceSteersWhenNotIgnored", 0.0f, 270.0f, 3.0f, true, true, false},
        DragCase{"DisabledDoesNotSteer", 1.0f, 270.0f, 1.0f, false, false},
        DragCase{"WholeWidthIsTheSensitivity", -30.0f, 1080.0f, 0.0f, false, true, true, 1080, -100.0f,
                 100.0f, 30.0f},
        DragCase{"EdgesThatMeetHoldItThere", 2.0f, 540.0f, 1.0f, false, true, true, 1080, 1.0f, 1.0f}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(InputTest, DragDefaultsAreOneUnitPerScreenWidthWithNoClamp) {
  InputFixture f;
  SceneObject* o = f.engine.CreateObject("Carrier");
  // Far from the origin, so that a clamp set by default would pull it back visibly. Floats near a
  // million are 0.0625 apart, fine enough to hold the half unit expected below.
  o->SetPosition({1e6f, 0, 0});
  o->AddComponent<DragToMove>();
  f.input->Down(0, {0, 1500});
  f.engine.Frame(kFrame);
  f.input->Move(0, {1080, 1500});
  f.engine.Frame(kFrame);
  f.input->Move(0, {540, 1500});
  f.engine.Frame(kFrame);
  // One full width to the right adds 1 and half a width back takes away 0.5.
  EXPECT_FLOAT_EQ(o->Position().x, 1e6f + 0.5f);
}

TEST(InputTest, FingerThatPressedTheInterfaceNeverSteers) {
  // The start button's press enables steering in the same frame; that finger went down over
  // the interface, so sliding it afterwards does not steer.
  InputFixture f;
  f.AddPanel();
  SceneObject* runner = f.engine.CreateObject("Player");
  auto* drag = runner->AddComponent<DragToMove>();
  drag->sensitivity = 12.0f;
  drag->SetEnabled(false);
  f.input->Down(0, {540, 100});
  f.engine.Frame(kFrame);
  drag->SetEnabled(true);
  // With a sensitivity of 12 this slide of 360 pixels would move the runner by 4 if the finger
  // were allowed to steer.
  f.input->Move(0, {900, 1500});
  f.engine.Frame(kFrame);
  EXPECT_FLOAT_EQ(runner->Position().x, 0.0f);
  f.input->Up(0);
  // The finger has to leave the screen before the next press; a Down for an id that is still there
  // counts as a move.
  f.engine.Frame(kFrame);
  // The same id pressed above the panel steers again, so the mark belongs to the press and not to
  // the id. The move of 90 pixels gives 90 / 1080 * 12 = 1.
  f.input->Down(0, {540, 1500});
  f.engine.Frame(kFrame);
  f.input->Move(0, {630, 1500});
  f.engine.Frame(kFrame);
  EXPECT_NEAR(runner->Position().x, 1.0f, 1e-4f);
}

// ---- finger camera components --------------------------------------------------------------

struct TurnCase {
  const char* name;
  bool withMulti;   // a MultiFingerUpdate on the same object
  bool pitchYawOn;  // FingerPitchYaw enabled
  bool multiOn;     // MultiFingerUpdate enabled
  float dx, dy;     // drag in pixels
  float expectedYaw, expectedPitch;
  int expectedDeltas;  // frames in which the multi-finger listeners got a movement
};

// Covers FingerPitchYaw on its own and next to a MultiFingerUpdate on the same object, where the
// drag must turn the camera once and not twice.
class FingerCamera : public testing::TestWithParam<TurnCase> {};

TEST_P(FingerCamera, DragTurnsWithinLimitsOncePerDrag) {
  const TurnCase& c = GetParam();
  InputFixture f;
  SceneObject* cam = f.engine.CreateObject("ShootCamera");
  auto* pitchYaw = cam->AddComponent<FingerPitchYaw>();
  pitchYaw->yawSensitivity = 90.0f;  // degrees per screen width
  pitchYaw->pitchSensitivity = 90.0f;
  pitchYaw->yawMin = -20.0f;
  pitchYaw->yawMax = 20.0f;
  pitchYaw->pitchMin = -10.0f;
  pitchYaw->pitchMax = 10.0f;
  pitchYaw->SetEnabled(c.pitchYawOn);
  int deltas = 0;
  if (c.withMulti) {
    auto* multi = cam->AddComponent<MultiFingerUpdate>();
    multi->SetEnabled(c.multiOn);
    // Calls with no movement are not counted, so the frame of the press cannot add to the number.
    multi->onScreenDelta.AddListener([&](Vec2 d) { deltas += (d.x != 0 || d.y != 0) ? 1 : 0; });
  }
  f.input->Down(0, {540, 960});
  f.engine.Frame(kFrame);
  f.input->Move(0, {540 + c.dx, 960 + c.dy});
  f.engine.Frame(kFrame);
  Vec3 e = cam->LocalEulerAngles();
  // Brings angles above 180 into the negative range, so 354 reads as -6 and can be compared with
  // the limits.
  auto signedAngle = [](float a) { return a > 180.0f ? a - 360.0f : a; };
  EXPECT_NEAR(signedAngle(e.y), c.expectedYaw, 1e-3f) << c.name;
  EXPECT_NEAR(signedAngle(e.x), c.expectedPitch, 1e-3f) << c.name;
  EXPECT_NEAR(signedAngle(e.z), 0.0f, 1e-3f) << c.name;
  EXPECT_EQ(deltas, c.expectedDeltas) << c.name;
}

// Both axes are scaled by the screen width: 72 px upwards is 72 / 1080 * 90 = 6 degrees, where the
// height would give 3.375. A full width would be 90 degrees and stops at 20 for yaw and 10 for
// pitch. With both components on, 108 px still gives 9 and not 18. A disabled MultiFingerUpdate
// stops the turn even though FingerPitchYaw is enabled, while a disabled FingerPitchYaw stops the
// turn but not the listeners.
INSTANTIATE_TEST_SUITE_P(
    Input, FingerCamera,
    testing::Values(
        // 108 px is a tenth of the width: 9 degrees. Up looks up (negative pitch).
        TurnCase{"AloneTurnsRightAndUp", false, true, true, 108, 72, 9, -6, 0},
        TurnCase{"AloneClampsAtLimits", false, true, true, 1080, -1080, 20, 10, 0},
        TurnCase{"AloneDisabledStays", false, false, true, 108, 72, 0, 0, 0},
        TurnCase{"BothOnTurnOnce", true, true, true, 108, 72, 9, -6, 1},
        TurnCase{"BothOnClampLeft", true, true, true, -2000, 0, -20, 0, 1},
        TurnCase{"MultiOffFreezes", true, true, false, 108, 72, 0, 0, 0},
        TurnCase{"PitchYawOffFreezesButListenersHear", true, false, true, 108, 72, 0, 0, 1}),
    [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST(InputTest, FingerUpdateListenerBoundToAComponentStopsWithIt) {
  InputFixture f;
  SceneObject* owner = f.engine.CreateObject("Scope");
  auto* rect = owner->AddComponent<UiRect>();
  int calls = 0;
  // The first argument ties the listener to the life of the component.
  f.input->OnFingerUpdate().AddListener(*rect, [&](const Finger&) { ++calls; });
  f.input->Down(0, {1, 1});
  f.engine.Frame(kFrame);
  // No new event is sent, but a resting finger is still reported, hence two calls.
  f.engine.Frame(kFrame);
  EXPECT_EQ(calls, 2);
  // The finger stays down through the last two frames, so updates would go on reaching the
  // listener if it were still attached.
  f.engine.Destroy(owner);
  f.engine.Frame(kFrame);
  f.engine.Frame(kFrame);
  EXPECT_EQ(calls, 2);
}

TEST(InputTest, DumpShowsTheSettingsOfTheFingerComponents) {
  InputFixture f;
  SceneObject* o = f.engine.CreateObject("ShootCamera");
  // One setting is changed per component and others keep their defaults, so the dump is checked
  // for both kinds of value.
  o->AddComponent<DragToMove>()->clampMax = 5.0f;
  o->AddComponent<FingerPitchYaw>()->yawMax = 15.0f;
  o->AddComponent<MultiFingerUpdate>()->SetEnabled(false);
  auto dump = nlohmann::json::parse(StateDump::ToJson(f.engine));
  const auto& comps = dump["objects"][0]["components"];
  ASSERT_EQ(comps.size(), 3u);
  EXPECT_EQ(comps[0]["type"], "DragToMove");
  EXPECT_EQ(comps[0]["fields"]["clampMax"], 5.0f);
  EXPECT_EQ(comps[0]["fields"]["sensitivity"], 1.0f);
  EXPECT_EQ(comps[1]["type"], "FingerPitchYaw");
  EXPECT_EQ(comps[1]["fields"]["yawMax"], 15.0f);
  // Presence is enough for these; their default values are not pinned here.
  for (const char* key :
       {"yawSensitivity", "pitchSensitivity", "yawMin", "pitchMin", "pitchMax", "ignoreStartedOverGui"}) {
    EXPECT_TRUE(comps[1]["fields"].contains(key)) << key;
  }
  EXPECT_EQ(comps[2]["type"], "MultiFingerUpdate");
  // The enabled state sits beside the fields of the component, not among them.
  EXPECT_EQ(comps[2]["enabled"], false);
  EXPECT_EQ(comps[2]["fields"]["turnPitchYaw"], true);
}

}  // namespace
