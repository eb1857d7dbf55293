// Tweens: end values, timing, delays, loops, binding to objects, chains, jumps, rotations.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "tests/support/VecExpect.h"

using engine::Component;
using engine::Ease;
using engine::Engine;
using engine::LoopType;
using engine::Quat;
using engine::Ref;
using engine::RotateMode;
using engine::SceneObject;
using engine::TweenHandle;
using engine::Tweens;
using engine::Vec3;

namespace {

using testsupport::ExpectNear;

// Angle in degrees between two orientations.
float AngleBetween(Quat a, Quat b) {
  // The dot of two unit quaternions is the cosine of half the angle, hence the doubling below. Its
  // sign is dropped because q and -q are the same orientation. The result is very sensitive near
  // 1: a dot one float step below 1 already gives about 0.04 degrees, which is why the tests allow
  // 0.05.
  float d = std::fabs(Quat::Dot(a.Normalized(), b.Normalized()));
  // Rounding can push the dot just above 1, where acos gives NaN, so it is capped first.
  return 2.0f * std::acos(std::fmin(d, 1.0f)) * engine::kRadToDeg;
}

// Runs a hook of the frame: used to start tweens from Start and Update.
class Hook : public Component {
  ENGINE_COMPONENT(Hook)
 public:
  // Ticking is asked for here, so a test only has to fill in onUpdate.
  Hook() { SetTicking(engine::TickUpdate); }
  // Either hook may stay empty. Start and Update test it before the call, since calling an empty
  // std::function throws.
  std::function<void(Hook&)> onStart, onUpdate;
  // A plain float for the value tweens to animate through a getter and a setter. It starts at 1,
  // so a tween to 0 has a way to go.
  float fill = 1.0f;
  void Start() override {
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
};

// Each test gets its own engine and tween system, with the clock at the start. Time passes only
// when the test calls Run or engine.Frame, so every position can be worked out by hand.
class TweenTest : public testing::Test {
 protected:
  TweenTest() : tweens(*engine.AddSystem(std::make_unique<Tweens>())) {}

  // Frames of `dt` (exact in binary, so times land on known values) for `seconds`.
  void Run(float seconds, float dt = 0.25f) {
    // Rounded to the nearest whole frame, so a quotient a hair under a whole number does not lose
    // one. Seconds should be a multiple of dt: Run(0.1f) at the default step gives 0.4, which
    // rounds to no frame at all.
    int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
  }

  SceneObject* Make(Vec3 position = {}) {
    SceneObject* o = engine.CreateObject("o");
    o->SetPosition(position);
    return o;
  }

  // Must stay declared before tweens: members are initialized in this order, and the reference is
  // bound to the system that this engine has just been given.
  Engine engine;
  Tweens& tweens;
};

// ---- end values ---------------------------------------------------------------------------

struct EndCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters,
  // digits or underscores.
  const char* name;
  // Makes the one-second tween and hands back its handle, so that the test body can put the same
  // ease and completion callback on every kind. The spot is a second object for the kinds that
  // move to an object.
  std::function<TweenHandle(Tweens&, SceneObject&, SceneObject& spot)> start;
  std::function<void(SceneObject&)> expectEnd;
};

// TweenTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TweenEnds : public TweenTest, public testing::WithParamInterface<EndCase> {};

// The start position differs from the targets on the moved axes, and its odd fractions show up in
// the expected values of the axis moves, which must leave the other axes bit for bit as they were.
TEST_P(TweenEnds, LandExactlyOnTheTargetAndCompleteOnce) {
  const EndCase& c = GetParam();
  SceneObject* o = Make({1.1f, 2.2f, 3.3f});
  o->SetLocalScale({0.3f, 0.3f, 0.3f});
  SceneObject* spot = Make({-7.7f, 0.9f, 12.1f});
  int completed = 0;
  // OutBounce misses 1.0 at its end by a rounding step: the end must still be exact.
  TweenHandle h = c.start(tweens, *o, *spot).SetEase(Ease::OutBounce).OnComplete([&] { ++completed; });
  // Three of the four frames that a one-second tween takes, so it must still be running.
  Run(0.75f);
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(completed, 0);
  // Two more frames: the tween ends in the first, and the second would show an end value that is
  // written over or a second completion.
  Run(0.5f);
  c.expectEnd(*o);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(h.IsActive());
  Run(1.0f);
  EXPECT_EQ(completed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenEnds,
    testing::Values(
        EndCase{"Move",
                [](Tweens& t, SceneObject& o, SceneObject&) {
                  return t.Move(&o, {0.7f, -1.3f, 9.1f}, 1.0f);
                },
                [](SceneObject& o) {
                  EXPECT_EQ(o.Position(), (Vec3{0.7f, -1.3f, 9.1f}));
                }},
        EndCase{"MoveToObject",
                [](Tweens& t, SceneObject& o, SceneObject& s) { return t.Move(&o, &s, 1.0f); },
                [](SceneObject& o) {
                  EXPECT_EQ(o.Position(), (Vec3{-7.7f, 0.9f, 12.1f}));
                }},
        EndCase{"MoveX", [](Tweens& t, SceneObject& o, SceneObject&) { return t.MoveX(&o, -4.3f, 1.0f); },
                [](SceneObject& o) {
                  EXPECT_EQ(o.Position(), (Vec3{-4.3f, 2.2f, 3.3f}));
                }},
        EndCase{"MoveXToObject",
                [](Tweens& t, SceneObject& o, SceneObject& s) { return t.MoveX(&o, &s, 1.0f); },
                [](SceneObject& o) {
                  // Only x comes from the spot; y and z are still the object's own 2.2 and 3.3.
                  EXPECT_EQ(o.Position(), (Vec3{-7.7f, 2.2f, 3.3f}));
                }},
        EndCase{"MoveY", [](Tweens& t, SceneObject& o, SceneObject&) { return t.MoveY(&o, 0.37f, 1.0f); },
                [](SceneObject& o) {
                  EXPECT_EQ(o.Position(), (Vec3{1.1f, 0.37f, 3.3f}));
                }},
        EndCase{"MoveZ", [](Tweens& t, SceneObject& o, SceneObject&) { return t.MoveZ(&o, 40.1f, 1.0f); },
                [](SceneObject& o) {
                  EXPECT_EQ(o.Position(), (Vec3{1.1f, 2.2f, 40.1f}));
                }},
        EndCase{"LocalMove",
                [](Tweens& t, SceneObject& o, SceneObject&) {
                  return t.LocalMove(&o, {3.1f, 0, 1.7f}, 1.0f);
                },
                [](SceneObject& o) {
                  EXPECT_EQ(o.LocalPosition(), (Vec3{3.1f, 0, 1.7f}));
                }},
        EndCase{"Jump",
                [](Tweens& t, SceneObject& o, SceneObject&) {
                  // Start and end share the height 2.2, so any bit of the arc left over at the
                  // landing would show in y.
                  return t.Jump(&o, {-8.9f, 2.2f, 0.3f}, 5.0f, 1, 1.0f);
                },
                [](SceneObject& o) {
                  EXPECT_EQ(o.Position(), (Vec3{-8.9f, 2.2f, 0.3f}));
                }},
        EndCase{"Rotate",
                [](Tweens& t, SceneObject& o, SceneObject&) {
                  return t.Rotate(&o, {0, 0, -61}, 1.0f);
                },
                [](SceneObject& o) { EXPECT_EQ(o.Rotation(), Quat::Euler(0, 0, -61).Normalized()); }},
        EndCase{"Scale", [](Tweens& t, SceneObject& o, SceneObject&) { return t.Scale(&o, 1.0f, 1.0f); },
                [](SceneObject& o) {
                  EXPECT_EQ(o.LocalScale(), (Vec3{1, 1, 1}));
                }},
        EndCase{"Value",
                [](Tweens& t, SceneObject& o, SceneObject&) {
                  Hook* h = o.AddComponent<Hook>();
                  h->fill = 0.83f;
                  // The hook is what the tween is bound to as well as what the two lambdas read
                  // and write, so the captured pointer is not used after the tween's own target is
                  // gone.
                  return t.Value(
                      h, [h] { return h->fill; }, [h](float v) { h->fill = v; }, 0.0f, 1.0f);
                },
                [](SceneObject& o) { EXPECT_EQ(o.GetComponent<Hook>()->fill, 0.0f); }}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---- timing ---------------------------------------------------------------------------------

TEST_F(TweenTest, LinearAndDefaultEaseAtKnownTimes) {
  SceneObject* linear = Make();
  SceneObject* eased = Make();
  tweens.MoveX(linear, 8.0f, 1.0f).SetEase(Ease::Linear);
  tweens.MoveX(eased, 8.0f, 1.0f);  // the default: out-quad
  Run(0.5f);
  EXPECT_FLOAT_EQ(linear->Position().x, 4.0f);
  EXPECT_FLOAT_EQ(eased->Position().x, 6.0f);  // 1 - (1 - 0.5)^2 = 0.75

  // Only tweens made from here on are expected to use the new default, so the next one gets a
  // fresh object.
  tweens.SetDefaultEase(Ease::InQuad);
  SceneObject* later = Make();
  tweens.MoveX(later, 8.0f, 1.0f);
  Run(0.5f);
  // In-quad at half time is 0.5 squared, 0.25 of the way to 8.
  EXPECT_FLOAT_EQ(later->Position().x, 2.0f);
}

TEST_F(TweenTest, ClockStartsInTheFrameTheTweenIsMade) {
  // Made in Start (before the tween step): that frame holds it at time 0, the next one
  // moves it by one frame. A duration-0 move made there snaps in the same frame.
  SceneObject* o = Make();
  SceneObject* snap = Make();
  int snapped = 0;
  Hook* hook = o->AddComponent<Hook>();
  // Set after AddComponent and still in time, because Start runs inside the first Frame call. The
  // locals are captured by reference and outlive the frames run here.
  hook->onStart = [&](Hook&) {
    tweens.MoveX(o, 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.MoveY(snap, 0.25f, 0.0f).OnComplete([&] { ++snapped; });
  };
  engine.Frame(0.25f);
  EXPECT_EQ(o->Position().x, 0.0f);
  EXPECT_EQ(snap->Position().y, 0.25f);
  EXPECT_EQ(snapped, 1);
  engine.Frame(0.25f);
  EXPECT_FLOAT_EQ(o->Position().x, 0.25f);

  // Made between frames: the next frame's time counts in full.
  SceneObject* p = Make();
  tweens.MoveX(p, 1.0f, 1.0f).SetEase(Ease::Linear);
  engine.Frame(0.25f);
  EXPECT_FLOAT_EQ(p->Position().x, 0.25f);
}

TEST_F(TweenTest, DelayWaitsThenTakesStartValuesWhenItStarts) {
  SceneObject* o = Make();
  SceneObject* spot = Make({10, 0, 0});
  tweens.Move(o, spot, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(0.25f);
  EXPECT_EQ(o->Position(), (Vec3{}));
  // Both the start and the destination are read when the delay is over, not before.
  o->SetPosition({2, 0, 0});
  spot->SetPosition({6, 4, 0});
  // This frame ends just as the 0.5 s delay does, so the tween is at its time 0 and shows the
  // start value it has now read.
  Run(0.25f);
  EXPECT_EQ(o->Position(), (Vec3{2, 0, 0}));
  // Half way from (2, 0, 0) to (6, 4, 0). Had the values been taken when the tween was made, this
  // would be half way from the origin to (10, 0, 0).
  Run(0.5f);
  ExpectNear(o->Position(), {4, 2, 0});
  spot->SetPosition({100, 100, 100});  // too late: the end was taken at the start
  Run(0.5f);
  EXPECT_EQ(o->Position(), (Vec3{6, 4, 0}));
}

TEST_F(TweenTest, AxisMoveLeavesTheOtherAxesToOtherMotions) {
  SceneObject* o = Make({0, 0, 0});
  tweens.MoveX(o, 4.0f, 1.0f).SetEase(Ease::Linear);
  tweens.MoveY(o, 2.0f, 1.0f).SetEase(Ease::Linear);
  Run(0.5f);
  // Writes x and y back unchanged and sets z between two tween steps. An axis move that kept the
  // whole start position would pull z back to 0 in the next frame.
  o->SetPosition({o->Position().x, o->Position().y, 9.0f});  // forward motion of the racer
  Run(0.5f);
  EXPECT_EQ(o->Position(), (Vec3{4, 2, 9}));
}

// ---- loops ------------------------------------------------------------------------------------

TEST_F(TweenTest, EndlessYoyoSwingsBetweenTheTwoHeights) {
  SceneObject* o = Make({3, 0.5f, 7});
  tweens.MoveY(o, 0.9f, 0.0f);  // "at once"
  engine.Frame(0.25f);
  EXPECT_EQ(o->Position().y, 0.9f);
  // Made only after the frame that ran the zero-length move, so the swing starts from 0.9 and not
  // from the 0.5 the object was created at. A quarter of the way down is 0.9 - 0.87 * 0.25 =
  // 0.6825.
  TweenHandle bob = tweens.MoveY(o, 0.03f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  struct Sample {
    float at;
    float y;
  };
  // Period 2 s: down over the first second, up over the next.
  const Sample samples[] = {{0.25f, 0.6825f}, {1.0f, 0.03f},  {1.5f, 0.465f},
                            {2.0f, 0.9f},     {2.5f, 0.465f}, {3.0f, 0.03f}};
  float now = 0;
  for (const Sample& s : samples) {
    // The samples hold absolute times, so each run covers just the gap since the last one.
    Run(s.at - now);
    now = s.at;
    EXPECT_NEAR(o->Position().y, s.y, 1e-6f) << "at " << s.at;
    EXPECT_EQ(o->Position().x, 3.0f);
    EXPECT_EQ(o->Position().z, 7.0f);
  }
  // From 3 s to 203 s, 800 more frames: long enough for an error added up per cycle to show in the
  // exact comparison below.
  Run(200.0f);
  EXPECT_TRUE(bob.IsActive());
  // 0.9 + (0.03 - 0.9) * 1 rounds away from 0.03 in float: the turning point must be exact.
  EXPECT_EQ(o->Position().y, 0.03f) << "an odd second ends low, with no drift";
}

TEST_F(TweenTest, CountedLoopsRestartOrSwingAndCompleteAfterTheLast) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<float> xAtQuarters;  // every 0.25 s
    float end;
  };
  // On a restart the boundary belongs to the next cycle: at 1 s and 2 s x is 0, not 4. Only the
  // last cycle has no successor, so at 3 s x stays at 4. Two yoyo cycles go out and back, which
  // ends at 0.
  const Case cases[] = {
      {LoopType::Restart, 3, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 4}, 4},
      {LoopType::Yoyo, 2, {1, 2, 3, 4, 3, 2, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    SceneObject* o = Make();
    int completed = 0;
    tweens.MoveX(o, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completed;
    });
    for (size_t i = 0; i < c.xAtQuarters.size(); ++i) {
      // Checked ahead of every step, so a completion at the end of an inner cycle fails here and
      // only the last step may raise the count.
      EXPECT_EQ(completed, 0) << "before step " << i;
      Run(0.25f);
      EXPECT_NEAR(o->Position().x, c.xAtQuarters[i], 1e-5f) << "step " << i;
    }
    EXPECT_EQ(o->Position().x, c.end);
    EXPECT_EQ(completed, 1);
  }
}

// ---- binding ----------------------------------------------------------------------------------

TEST_F(TweenTest, DestroyingTheTargetOrOwnerEndsTheTweenSilently) {
  SceneObject* parent = Make();
  SceneObject* child = engine.CreateObject("child", parent);
  SceneObject* owned = Make();
  SceneObject* ownerObject = Make();
  Hook* owner = ownerObject->AddComponent<Hook>();
  int callbacks = 0;
  TweenHandle childMove = tweens.MoveX(child, 5.0f, 1.0f).OnComplete([&] { ++callbacks; });
  TweenHandle ownedMove = tweens.MoveX(owned, 5.0f, 1.0f).SetOwner(owner).OnComplete([&] { ++callbacks; });
  Run(0.5f);
  // Taken half way through the move. The object itself is not destroyed, so it must stay at this
  // place once its tween is gone.
  float ownedX = owned->Position().x;
  engine.Destroy(parent);  // the child goes with it
  // Destroys the component alone; the object that carried it stays, and that is still enough to
  // end the tween it owned.
  engine.Destroy(owner);
  EXPECT_FALSE(childMove.IsActive()) << "marked for destruction is enough";
  EXPECT_FALSE(ownedMove.IsActive());
  Run(1.0f);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(owned->Position().x, ownedX);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyInsideTheSameFrameStopsWritesBeforeTheEndOfFrame) {
  // A trigger destroys the rock earlier in the frame: its jump must not complete there.
  SceneObject* rock = Make();
  // Lets the callback and the hook tell whether the rock still exists, which the raw pointer
  // cannot.
  Ref<SceneObject> ref = rock;
  int landed = 0;
  tweens.Jump(rock, {10, 0, 3}, 5.0f, 1, 0.5f).OnComplete([&] {
    ++landed;
    engine.Destroy(ref.Get());
  });
  Hook* hook = Make()->AddComponent<Hook>();
  hook->onUpdate = [&](Hook&) {
    // The jump would land in the frame that reaches 0.5 s, the second one. The hook's update comes
    // before the tween step of that frame, so the rock is marked first. The ref test keeps later
    // frames from destroying it again.
    if (engine.Time() >= 0.5f && ref) engine.Destroy(ref.Get());
  };
  Run(1.0f);
  EXPECT_EQ(landed, 0);
  EXPECT_FALSE(ref);
}

TEST_F(TweenTest, MissingTargetsDoNothing) {
  int callbacks = 0;
  auto count = [&] { ++callbacks; };
  SceneObject* none = nullptr;
  SceneObject* dying = Make();
  // No frame runs before the tweens below are made, so the object is marked for destruction but
  // its pointer can still be passed.
  engine.Destroy(dying);
  SceneObject* o = Make({1, 1, 1});
  Hook* hook = o->AddComponent<Hook>();
  // Each of these lacks something it needs: a target, a live target, a destination or a getter.
  // The durations are 0, so one accepted by mistake would complete in the first frame and raise
  // the count.
  std::vector<TweenHandle> handles = {
      tweens.Move(none, {1, 2, 3}, 0.0f).OnComplete(count),
      tweens.Jump(none, {1, 2, 3}, 1.0f, 1, 0.0f).OnComplete(count),
      tweens.Rotate(dying, {0, 90, 0}, 0.0f).OnComplete(count),
      tweens.Move(o, none, 0.0f).OnComplete(count),
      tweens
          .Value(
              static_cast<Component*>(nullptr), [] { return 0.0f; }, [](float) {}, 1.0f, 0.0f)
          .OnComplete(count),
      tweens
          .Value(
              hook, {}, [](float) {}, 1.0f, 0.0f)
          .OnComplete(count),
  };
  for (const TweenHandle& h : handles) {
    EXPECT_FALSE(h.IsActive());
    // Calls on a handle with no tween behind it do nothing but still return a handle to chain on.
    // Even Kill(true) must not run the completion callback.
    h.SetDelay(1).SetLoops(3).SetEase(Ease::Linear).Kill(true);
  }
  // A destination that is gone when the delay ends: nothing to move to, so nothing moves.
  SceneObject* spot = Make({9, 9, 9});
  // Unlike the ones above, this tween is valid when made. The destination is lost during the
  // delay, so it ends when the delay does, without completing and without writing a position.
  TweenHandle toGone = tweens.Move(o, spot, 1.0f).SetDelay(0.5f).OnComplete(count);
  engine.Destroy(spot);
  Run(2.0f);
  EXPECT_FALSE(toGone.IsActive());
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(o->Position(), (Vec3{1, 1, 1}));
  EXPECT_EQ(TweenHandle().IsActive(), false);
}

TEST_F(TweenTest, SceneLoadEndsEveryTweenSilently) {
  engine.RegisterScene("T", [](Engine& e) { e.CreateObject("fresh"); });
  SceneObject* o = Make();
  int callbacks = 0;
  TweenHandle h = tweens.MoveX(o, 1.0f, 0.5f).OnComplete([&] { ++callbacks; });
  engine.LoadSceneNow("T");
  EXPECT_FALSE(h.IsActive());
  Run(1.0f);
  EXPECT_EQ(callbacks, 0);
}

// ---- handles ----------------------------------------------------------------------------------

TEST_F(TweenTest, KillWithOrWithoutCompletion) {
  SceneObject* a = Make();
  SceneObject* b = Make();
  SceneObject* c = Make();
  int aDone = 0, bDone = 0, cDone = 0;
  TweenHandle ha = tweens.MoveX(a, 5.0f, 1.0f).OnComplete([&] { ++aDone; });
  // The delay of 3 s is far from over at the kill, so x is still 0 and a completing kill has to do
  // the whole move itself.
  TweenHandle hb = tweens.MoveX(b, 5.0f, 1.0f).SetLoops(-1).SetDelay(3).OnComplete([&] { ++bDone; });
  tweens.MoveX(c, 5.0f, 1.0f).OnComplete([&] { ++cDone; });
  tweens.MoveY(c, 5.0f, 1.0f).OnComplete([&] { ++cDone; });
  Run(0.5f);
  float ax = a->Position().x;
  ha.Kill();
  hb.Kill(true);  // still in its delay, endless: it jumps to the end of a cycle
  // Reaches both tweens of c through the object, without handles, and each runs its own callback.
  tweens.Kill(c, true);
  Run(1.0f);
  EXPECT_EQ(a->Position().x, ax);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(b->Position().x, 5.0f);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(c->Position(), (Vec3{5, 5, 0}));
  EXPECT_EQ(cDone, 2);
  hb.Kill(true);  // stale: nothing happens
  EXPECT_EQ(bDone, 1);
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenInItsReusedSlot) {
  SceneObject* o = Make();
  TweenHandle first = tweens.MoveX(o, 1.0f, 0.25f);
  Run(0.5f);
  EXPECT_FALSE(first.IsActive());
  TweenHandle second = tweens.MoveX(o, 3.0f, 1.0f).SetEase(Ease::Linear);
  first.Kill();
  // If this reached the second tween it would hold it back for 10 s, and x would not be 3 after
  // the one second below.
  first.SetDelay(10.0f);
  EXPECT_TRUE(second.IsActive());
  Run(1.0f);
  EXPECT_EQ(o->Position().x, 3.0f);
}

// Loops made first, then kills among them and batches of short tweens that end: the list closes
// up over the ended ones, wherever they lay, and every loop left keeps running on time.
TEST_F(TweenTest, LoopsKeepRunningWhileEndedTweensAroundThemCloseUp) {
  std::vector<SceneObject*> loops;
  std::vector<TweenHandle> handles;
  for (int i = 0; i < 150; ++i) {
    loops.push_back(Make());
    handles.push_back(tweens.MoveX(loops.back(), 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1));
  }
  std::vector<bool> killed(loops.size(), false);
  int shortDone = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    // Round 0 kills loops 3, 40, 77 and 114, round 1 kills 10, 47, 84 and 121, and so on. No index
    // comes up twice, so six rounds kill 24 loops and leave 126, with gaps spread over the whole
    // list.
    for (size_t i = static_cast<size_t>(round) * 7 + 3; i < loops.size(); i += 37) {
      handles[i].Kill();
      killed[i] = true;
    }
    // Made between frames and one frame long, so these end in the first of the three frames below,
    // and the other two run on a list that has had to close up.
    for (int i = 0; i < 80; ++i) tweens.MoveY(Make(), 1.0f, 0.25f).OnComplete([&] { ++shortDone; });
    for (int frame = 0; frame < 3; ++frame) {
      engine.Frame(0.25f);
      // The loops were made at time 0 and restart each second, so x follows the fraction of the
      // clock: at 1.75 s it is 7.5. Quarter seconds are exact in binary, which allows an exact
      // comparison.
      const float expected = 10.0f * std::fmod(static_cast<float>(engine.TimeExact()), 1.0f);
      for (size_t i = 0; i < loops.size(); ++i) {
        if (!killed[i]) {
          ASSERT_EQ(loops[i]->Position().x, expected) << "loop " << i;
        }
      }
    }
  }
  EXPECT_EQ(shortDone, 6 * 80);
  int running = 0;
  for (bool k : killed) running += k ? 0 : 1;
  EXPECT_EQ(tweens.ActiveCount(), running);
}

// The engine and its tween system are destroyed at the inner brace while the handle lives on. The
// handle must find that out without touching the system's freed memory, for the query as well as
// for the calls that would change the tween.
TEST(TweenHandleLifetime, OutlivingTheEngineIsHarmless) {
  TweenHandle h;
  {
    Engine engine;
    Tweens* tweens = engine.AddSystem(std::make_unique<Tweens>());
    h = tweens->MoveX(engine.CreateObject("o"), 1.0f, 10.0f);
    EXPECT_TRUE(h.IsActive());
  }
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);
  h.SetEase(Ease::Linear);
}

TEST(TweensOf, ThrowsWithoutTheSystem) {
  Engine engine;
  EXPECT_THROW(Tweens::Of(engine), std::logic_error);
  Tweens* added = engine.AddSystem(std::make_unique<Tweens>());
  EXPECT_EQ(&Tweens::Of(engine), added);
}

// ---- chains -----------------------------------------------------------------------------------

TEST_F(TweenTest, CompletionThatStartsTheNextMoveGivesOneContinuousMotion) {
  // Two 0.3 s linear legs at 0.25 s frames: the second leg starts inside the frame where
  // the first ends, already advanced by the time the first ran past its end.
  SceneObject* o = Make();
  int legs = 0;
  tweens.MoveX(o, 1.0f, 0.3f).SetEase(Ease::Linear).OnComplete([&] {
    ++legs;
    // The end value is already written when the callback runs, so a move started here begins from
    // exactly 1.
    EXPECT_EQ(o->Position().x, 1.0f);
    tweens.MoveX(o, 2.0f, 0.3f).SetEase(Ease::Linear).OnComplete([&] { ++legs; });
  });
  // At 0.5 s the first leg has been over for 0.2 s, so x is 1 + 0.2 / 0.3, the same as 0.5 / 0.3.
  // Without that carried time x would still be 1.
  const float expected[] = {0.25f / 0.3f, 0.5f / 0.3f, 2.0f};
  for (float x : expected) {
    engine.Frame(0.25f);
    EXPECT_NEAR(o->Position().x, x, 1e-5f);
  }
  EXPECT_EQ(legs, 2);

  // A zero-length chain runs through in one frame.
  std::vector<int> order;
  tweens.MoveY(o, 1.0f, 0.0f).OnComplete([&] {
    order.push_back(1);
    tweens.MoveY(o, 2.0f, 0.0f).OnComplete([&] { order.push_back(2); });
  });
  engine.Frame(0.25f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(o->Position().y, 2.0f);
}

TEST_F(TweenTest, ChainFromADelayedTweenStartsWhenItEndsNotLater) {
  // Leg one waits 0.3 s, then runs 0.3 s: it ends at 0.6 s, inside the frame that ends at 0.75 s,
  // so leg two (0.3 s to x 2) is already 0.15 s along when that frame ends.
  SceneObject* o = Make();
  tweens.MoveX(o, 1.0f, 0.3f).SetEase(Ease::Linear).SetDelay(0.3f).OnComplete([&] {
    tweens.MoveX(o, 2.0f, 0.3f).SetEase(Ease::Linear);
  });
  // At 0.25 s the delay still holds. At 0.5 s leg one is 0.2 s along. At 0.75 s leg two is 0.15 of
  // its 0.3 s along, giving 1.5, and by 1 s it has ended.
  const float expected[] = {0.0f, 0.2f / 0.3f, 1.5f, 2.0f};
  for (float x : expected) {
    engine.Frame(0.25f);
    EXPECT_NEAR(o->Position().x, x, 1e-5f);
  }
}

TEST_F(TweenTest, ZeroLoopsPlaysOnceAndCompletes) {
  SceneObject* o = Make();
  int completed = 0;
  TweenHandle h =
      tweens.MoveX(o, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(0).OnComplete([&] { ++completed; });
  // A count of 0 acts like 1: the move plays through once, and the two extra frames show that it
  // neither starts again nor completes twice.
  const float expected[] = {1, 2, 3, 4, 4, 4};
  for (float x : expected) {
    Run(0.25f);
    EXPECT_NEAR(o->Position().x, x, 1e-5f);
  }
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, StaggeredJumpsHideEachMoneyObjectAsItLands) {
  SceneObject* marker = Make({4, 0, 50});
  std::vector<SceneObject*> money;
  for (int i = 0; i < 4; ++i) {
    money.push_back(Make({0, 1.0f + 0.07f * i, 40}));
    SceneObject* m = money.back();
    // The marker's position is passed as a value, so the landing point is fixed here. The lambda
    // copies the pointer m, since the loop variable is gone by the time a jump lands.
    tweens.Jump(m, marker->Position(), 2.0f, 1, 0.5f).SetDelay(i * 0.125f).OnComplete([m] {
      m->SetActive(false);
    });
  }
  for (int frame = 1; frame <= 8; ++frame) {
    engine.Frame(0.125f);
    for (int i = 0; i < 4; ++i) {
      // The jumps land in frames 4, 5, 6 and 7. Times are multiples of 0.125, exact in binary, so
      // the comparison is right in the very frame of the landing.
      bool landed = frame * 0.125f >= i * 0.125f + 0.5f;
      EXPECT_EQ(money[i]->ActiveSelf(), !landed) << "frame " << frame << " money " << i;
      if (landed) {
        EXPECT_EQ(money[i]->Position(), marker->Position());
      }
    }
  }
}

// ---- jumps and rotations -------------------------------------------------------------------------

TEST_F(TweenTest, JumpArcPeaksAtTheArcHeightAboveTheStraightPath) {
  SceneObject* one = Make({0, 0, 0});
  SceneObject* two = Make({0, 1, 0});
  // With linear ease the arc adds 4 * 5 * t * (1 - t) to the straight path: 3.75 at a quarter, 5
  // at the half. The other jump has two hops of half a second, each rising 2 above a line that
  // itself climbs from 1 to 3.
  tweens.Jump(one, {10, 0, 4}, 5.0f, 1, 1.0f).SetEase(Ease::Linear);
  tweens.Jump(two, {0, 3, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
  struct Sample {
    float at;
    Vec3 one, two;
  };
  const Sample samples[] = {
      {0.25f, {2.5f, 3.75f, 1}, {0, 1.5f + 2.0f, 0}},  // second: peak of the first hop
      {0.5f, {5, 5, 2}, {0, 2, 0}},                    // first: peak; second: between hops
      {0.75f, {7.5f, 3.75f, 3}, {0, 2.5f + 2.0f, 0}},
      {1.0f, {10, 0, 4}, {0, 3, 0}},
  };
  float now = 0;
  for (const Sample& s : samples) {
    Run(s.at - now, 0.125f);
    now = s.at;
    ExpectNear(one->Position(), s.one);
    ExpectNear(two->Position(), s.two);
  }
}

TEST_F(TweenTest, RotateTakesTheShortestWayUnlessAskedToTurnThroughTheAngles) {
  SceneObject* shortest = Make();
  SceneObject* euler = Make();
  // From 10 degrees the target 350 lies 20 back or 340 forward, so the two modes are furthest from
  // each other half way, at 0 and at 180.
  shortest->SetEulerAngles({0, 10, 0});
  euler->SetEulerAngles({0, 10, 0});
  tweens.Rotate(shortest, {0, 350, 0}, 1.0f).SetEase(Ease::Linear);
  tweens.Rotate(euler, {0, 350, 0}, 1.0f, RotateMode::Euler).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(AngleBetween(shortest->Rotation(), Quat::Euler(0, 0, 0)), 0.0f, 0.05f) << "10 -> 0 -> 350";
  EXPECT_NEAR(AngleBetween(euler->Rotation(), Quat::Euler(0, 180, 0)), 0.0f, 0.05f) << "10 -> 180 -> 350";
  Run(0.5f);
  // Both modes must end on the same quaternion, the one built straight from the target angles, and
  // not on one reached by adding up steps.
  EXPECT_EQ(shortest->Rotation(), Quat::Euler(0, 350, 0).Normalized());
  EXPECT_EQ(euler->Rotation(), Quat::Euler(0, 350, 0).Normalized());
}

TEST_F(TweenTest, SpinsLoopFromTheFirstStartRotation) {
  // A full-turn spin needs the Euler mode; the shortest way to (0, 360, 0) stays put.
  // A half-turn to (0, 180, 0) the shortest way restarts from the start each second.
  SceneObject* spin = Make();
  SceneObject* still = Make();
  SceneObject* half = Make();
  tweens.Rotate(spin, {0, 360, 0}, 1.0f, RotateMode::Euler).SetEase(Ease::Linear).SetLoops(-1);
  tweens.Rotate(still, {0, 360, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
  tweens.Rotate(half, {0, 180, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
  // Yaw of the full spin after each quarter; the half turn is at half of it. The fourth entry is 0
  // because the cycle has restarted: for the full spin that equals 360, but for the half turn it
  // tells a restart from a stop at 180.
  const float quarters[] = {90, 180, 270, 0, 90};
  for (int i = 0; i < 5; ++i) {
    Run(0.25f);
    EXPECT_NEAR(AngleBetween(spin->Rotation(), Quat::Euler(0, quarters[i], 0)), 0.0f, 0.05f) << i;
    EXPECT_NEAR(AngleBetween(still->Rotation(), Quat()), 0.0f, 0.05f) << i;
    EXPECT_NEAR(AngleBetween(half->Rotation(), Quat::Euler(0, quarters[i] / 2, 0)), 0.0f, 0.05f) << i;
  }
}

// ---- value animations ------------------------------------------------------------------------------

TEST_F(TweenTest, ValueReadsItsStartWhenItStartsAndWritesEveryAdvance) {
  SceneObject* ring = Make();
  Hook* image = ring->AddComponent<Hook>();
  image->fill = 0.2f;
  int writes = 0;
  tweens
      .Value(
          image, [image] { return image->fill; },
          [image, &writes](float v) {
            image->fill = v;
            ++writes;
          },
          0.0f, 4.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f);
  image->fill = 1.0f;  // read at the start, after the delay
  Run(0.5f);
  EXPECT_EQ(image->fill, 1.0f);
  Run(2.0f);
  EXPECT_FLOAT_EQ(image->fill, 0.5f);
  // Two seconds remain, eight frames, and the setter must be called exactly once in each, the last
  // one included.
  int before = writes;
  Run(2.0f);
  EXPECT_EQ(image->fill, 0.0f);
  EXPECT_EQ(writes, before + 8);

  // The setter writes into the component: once the component goes, no more writes.
  image->fill = 1.0f;
  tweens.Value(
      image, [image] { return image->fill; }, [image](float v) { image->fill = v; }, 0.0f, 1.0f);
  // One frame, so that the tween has started and written at least once before its component goes.
  Run(0.25f);
  engine.Destroy(image);
  Run(1.0f);  // under the address sanitizer a write here would be a use after free
  EXPECT_EQ(ring->GetComponent<Hook>(), nullptr);
}

TEST_F(TweenTest, ZeroDurationEndlessLoopHoldsWithoutHanging) {
  SceneObject* o = Make();
  int completed = 0;
  // A cycle that takes no time never uses up the frame's time, so stepping cycle by cycle would
  // not end. The tween instead holds the target value, does not swing back despite the yoyo, and
  // stays active without completing.
  TweenHandle h = tweens.MoveX(o, 2.0f, 0.0f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completed; });
  Run(1.0f);
  EXPECT_EQ(o->Position().x, 2.0f);
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(completed, 0);

  // With a delay the snap waits for it.
  SceneObject* p = Make();
  tweens.MoveX(p, 2.0f, 0.0f).SetDelay(0.5f).OnComplete([&] { ++completed; });
  Run(0.25f);
  EXPECT_EQ(p->Position().x, 0.0f);
  Run(0.25f);
  EXPECT_EQ(p->Position().x, 2.0f);
  // The endless loop above has added nothing to this count, so the 1 comes from the delayed snap
  // alone, in the same frame as its write.
  EXPECT_EQ(completed, 1);
}

}  // namespace
