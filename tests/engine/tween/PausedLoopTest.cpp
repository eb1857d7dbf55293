// Paused loops: an endless loop of an object nothing looks at stops being advanced, and every
// read of the object (or of anything under it) sees exactly what a system that advanced it every
// frame shows. Each case runs twice, with pausing on and off, and compares the bits.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

using engine::Engine;
using engine::LoopType;
using engine::Quat;
using engine::RotateMode;
using engine::SceneObject;
using engine::Tweens;
using engine::Vec3;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Owner : public engine::Component {
  ENGINE_COMPONENT(Owner)
};

// What a read saw, as bits: equal only when every float is the same.
struct Seen {
  std::vector<float> values;
  void Add(Vec3 v) { values.insert(values.end(), {v.x, v.y, v.z}); }
  void Add(Quat q) { values.insert(values.end(), {q.x, q.y, q.z, q.w}); }
  bool operator==(const Seen& o) const {
    return values.size() == o.values.size() &&
           std::memcmp(values.data(), o.values.data(), values.size() * sizeof(float)) == 0;
  }
};

// One engine with a tween system, pausing on or off, and a small scene: a parent piece moved off
// the origin, a pickup under it, and a mark under the pickup.
struct World {
  explicit World(bool pausing) : tweens(*engine.AddSystem(std::make_unique<Tweens>())) {
    tweens.SetPausing(pausing);
    piece = engine.CreateObject("Piece");
    piece->SetPosition({0.3f, 0, 57.1f});
    pickup = engine.CreateObject("Pickup", piece);
    pickup->SetLocalPosition({-1.7f, 0.2f, 3.3f});
    mark = engine.CreateObject("Mark", pickup);
    mark->SetLocalPosition({0, 0.5f, 0.1f});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kDt);
  }
  Engine engine;
  Tweens& tweens;
  SceneObject* piece;
  SceneObject* pickup;
  SceneObject* mark;
};

// A case: how the loops are made, then what happens frame by frame, reading what it reads.
struct PauseCase {
  std::string name;
  std::function<void(World&)> make;
  std::function<void(World&, Seen&)> play;
  friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

void Bob(World& w) {
  w.tweens.MoveY(w.pickup, 0.13f, 0.0f);
  w.tweens.MoveY(w.pickup, 0.37f, 1.0f).SetEase(engine::Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void Spin(World& w) {
  w.tweens.Rotate(w.pickup, {0, 180, 0}, 1.0f).SetEase(engine::Ease::Linear).SetLoops(-1, LoopType::Restart);
}

// Unread for a while, then read a few ways.
void ReadLate(World& w, Seen& seen) {
  w.Frames(97);
  seen.Add(w.pickup->Position());
  w.Frames(31);
  seen.Add(w.pickup->Rotation());
  seen.Add(w.pickup->LocalPosition());
  w.Frames(200);
  seen.Add(w.mark->Position());  // through the one under it
  w.Frames(13);
  seen.Add(w.pickup->LocalRotation());
}

// A value tween whose setter reads the pickup from inside the tween step, every seventh step,
// made before the loop (it reads before the loop's turn) or after it (it reads after).
void ReadsInsideTheStep(World& w, bool readerFirst) {
  auto reads = std::make_shared<int>(0);
  auto reader = [&w, reads] {
    w.tweens.Value(
        w.piece, [] { return 0.0f; },
        [&w, reads](float) {
          if (++*reads % 7 == 0) w.piece->SetLocalScale({1, 1, 1 + w.pickup->Position().y});
        },
        1.0f, 100.0f);
  };
  if (readerFirst) reader();
  Bob(w);
  if (!readerFirst) reader();
}

void PlayReads(World& w, Seen& seen) {
  for (int i = 0; i < 60; ++i) {
    w.Frames(1);
    seen.Add(w.piece->LocalScale());
  }
}

class PausedLoopTest : public testing::TestWithParam<PauseCase> {};

TEST_P(PausedLoopTest, ReadsSeeWhatEveryFrameAdvancingShows) {
  Seen paused, eager;
  World on(true), off(false);
  GetParam().make(on);
  GetParam().make(off);
  GetParam().play(on, paused);
  GetParam().play(off, eager);
  EXPECT_EQ(paused, eager);
  EXPECT_EQ(off.tweens.PausedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, PausedLoopTest,
    testing::Values(
        PauseCase{"Bob", Bob, ReadLate}, PauseCase{"Spin", Spin, ReadLate},
        PauseCase{
            "EulerSpin",
            [](World& w) {
              w.tweens.Rotate(w.pickup, {0, 360, 0}, 0.7f, RotateMode::Euler).SetLoops(-1, LoopType::Restart);
            },
            ReadLate},
        PauseCase{"SideSwing",
                  [](World& w) { w.tweens.MoveX(w.pickup, 2.5f, 0.45f).SetLoops(-1, LoopType::Yoyo); },
                  ReadLate},
        PauseCase{"ReadEveryFewFrames", Bob,
                  [](World& w, Seen& seen) {
                    for (int i = 0; i < 40; ++i) {
                      w.Frames(1 + i % 4);
                      seen.Add(w.mark->Position());
                    }
                  }},
        // The piece moves after the loop paused: what the pickup shows follows the piece.
        PauseCase{"ParentMovesWhilePaused", Bob,
                  [](World& w, Seen& seen) {
                    w.Frames(20);
                    w.piece->SetPosition({0.3f, 0, 50.0f});
                    w.Frames(20);
                    seen.Add(w.pickup->Position());
                  }},
        // A new tween of a paused target wakes the loop first: the two write in the order made.
        PauseCase{"NewTweenOnPausedTarget", Bob,
                  [](World& w, Seen& seen) {
                    w.Frames(50);
                    w.tweens.Move(w.pickup, Vec3{1, 2, 60}, 0.5f);
                    w.Frames(10);
                    seen.Add(w.pickup->Position());
                    w.Frames(40);
                    seen.Add(w.pickup->Position());
                  }},
        // Killed while paused: it stops where it would have been.
        PauseCase{"KilledWhilePaused", Bob,
                  [](World& w, Seen& seen) {
                    w.Frames(45);
                    w.tweens.Kill(w.pickup);
                    w.Frames(30);
                    seen.Add(w.pickup->Position());
                  }},
        // Destroyed while paused: its last writes land first.
        PauseCase{"DestroyedWhilePaused", Bob,
                  [](World& w, Seen& seen) {
                    w.Frames(45);
                    w.engine.Destroy(w.pickup);
                    seen.Add(w.pickup->Position());
                  }},
        PauseCase{"ReadInsideTheStepBeforeItsTurn", [](World& w) { ReadsInsideTheStep(w, true); }, PlayReads},
        PauseCase{"ReadInsideTheStepAfterItsTurn", [](World& w) { ReadsInsideTheStep(w, false); },
                  PlayReads}),
    [](const testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

TEST(PausedLoop, OnlyLoopsNothingLooksAtPause) {
  World w(true);
  SceneObject* owned = w.engine.CreateObject("Owned");
  SceneObject* far = w.engine.CreateObject("Far");
  SceneObject* watched = w.engine.CreateObject("Watched");
  SceneObject* forward = w.engine.CreateObject("Forward");
  SceneObject* twice = w.engine.CreateObject("Twice");
  Bob(w);                                                            // the pickup: paused
  w.tweens.MoveY(far, 1.0f, 0.5f).SetLoops(4, LoopType::Yoyo);       // ends: runs
  w.tweens.MoveY(watched, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);  // read each frame: runs
  w.tweens.MoveZ(forward, 9.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);  // moves along z: runs
  w.tweens.MoveY(twice, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);    // two tweens: run
  w.tweens.Rotate(twice, {0, 90, 0}, 0.5f).SetLoops(-1, LoopType::Restart);
  auto* owner = owned->AddComponent<Owner>();
  w.tweens.MoveY(owned, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetOwner(owner);  // owned: runs
  for (int i = 0; i < 30; ++i) {
    w.Frames(1);
    (void)watched->Position();
  }
  EXPECT_EQ(w.tweens.PausedCount(), 1);
  EXPECT_TRUE(w.pickup->Owes());
  EXPECT_EQ(w.tweens.ActiveCount(), 7);  // paused ones still count
  (void)w.mark->World();                 // a read under it wakes it
  EXPECT_FALSE(w.pickup->Owes());
  EXPECT_EQ(w.tweens.PausedCount(), 0);
}

TEST(PausedLoop, AHandleWakesItsLoopAndAChangeAppliesFromThen) {
  World on(true), off(false);
  std::vector<engine::TweenHandle> loops;
  for (World* w : {&on, &off}) {
    loops.push_back(w->tweens.MoveY(w->pickup, 0.9f, 0.6f).SetLoops(-1, LoopType::Yoyo));
    w->Frames(40);
  }
  EXPECT_EQ(on.tweens.PausedCount(), 1);
  loops[0].SetEase(engine::Ease::InOutSine);
  EXPECT_EQ(on.tweens.PausedCount(), 0);
  loops[1].SetEase(engine::Ease::InOutSine);
  on.Frames(33);
  off.Frames(33);
  EXPECT_EQ(on.pickup->Position().y, off.pickup->Position().y);
}

TEST(PausedLoop, ASceneLoadEndsPausedLoops) {
  World w(true);
  Bob(w);
  w.Frames(10);
  ASSERT_EQ(w.tweens.PausedCount(), 1);
  w.engine.RegisterScene("Empty", [](Engine&) {});
  w.engine.LoadSceneNow("Empty");
  EXPECT_EQ(w.tweens.PausedCount(), 0);
  EXPECT_EQ(w.tweens.ActiveCount(), 0);
  w.Frames(5);
}

}  // namespace

namespace {

// Looking along the track reads z without waking what lies there.
TEST(PausedLoop, WorldZLeavesItsOwnLoopPaused) {
  World on(true), off(false);
  for (World* w : {&on, &off}) {
    Bob(*w);
    w->Frames(50);
  }
  ASSERT_TRUE(on.pickup->Owes());
  EXPECT_EQ(on.pickup->WorldZ(), off.pickup->Position().z);
  EXPECT_TRUE(on.pickup->Owes());
  EXPECT_EQ(on.tweens.PausedCount(), 1);
  // Under it, z may move with whatever is paused above: that is woken.
  EXPECT_EQ(on.mark->WorldZ(), off.mark->Position().z);
  EXPECT_FALSE(on.pickup->Owes());
  on.Frames(7);
  off.Frames(7);
  EXPECT_EQ(on.pickup->Position().y, off.pickup->Position().y);
}

// Under a turning parent z moves: the parent's loop wakes, the pickup's own stays paused.
TEST(PausedLoop, WorldZUnderATurningParentWakesTheParent) {
  World on(true), off(false);
  for (World* w : {&on, &off}) {
    Bob(*w);
    w->tweens.Rotate(w->piece, {0, 180, 0}, 2.0f).SetLoops(-1, LoopType::Restart);
    w->Frames(50);
  }
  ASSERT_EQ(on.tweens.PausedCount(), 2);
  // Equal up to rounding: every step turns the bob's side position through the parent.
  EXPECT_NEAR(on.pickup->WorldZ(), off.pickup->Position().z, 1e-4f);
  EXPECT_EQ(on.tweens.PausedCount(), 1);
  EXPECT_TRUE(on.pickup->Owes());
}

}  // namespace

namespace {

// An unsettled read is what World() would say of z, and leaves the loop free to pause.
TEST(PausedLoop, AnUnsettledReadIsNotALook) {
  World on(true), off(false);
  for (World* w : {&on, &off}) {
    w->tweens.MoveY(w->pickup, 0.9f, 0.6f).SetLoops(-1, LoopType::Yoyo);
    w->Frames(1);
  }
  for (int i = 0; i < 20; ++i) {
    on.Frames(1);
    off.Frames(1);
    const SceneObject::WorldPlacement& peek = on.mark->UnsettledWorld();
    EXPECT_EQ(peek.position.z, off.mark->Position().z);
  }
  EXPECT_EQ(on.tweens.PausedCount(), 1);
  on.piece->SetPosition({0, 0, 3});
  off.piece->SetPosition({0, 0, 3});
  EXPECT_EQ(on.pickup->UnsettledWorld().position.z, off.pickup->Position().z);
  EXPECT_TRUE(on.pickup->Owes());
  (void)on.pickup->Position();
  EXPECT_EQ(on.pickup->Position().y, off.pickup->Position().y);
}

}  // namespace

namespace {

// Killing a target's tweens ends all of them and only them, a paused one among them.
TEST(PausedLoop, KillEndsEveryTweenOfItsTargetAndNoOther) {
  World w(true);
  SceneObject* other = w.engine.CreateObject("Other");
  w.tweens.MoveY(other, 2.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
  Bob(w);
  w.Frames(10);
  ASSERT_TRUE(w.pickup->Owes());
  w.tweens.Move(w.pickup, Vec3{0, 1, 2}, 5.0f);  // wakes the bob
  w.tweens.Scale(w.pickup, 2.0f, 5.0f);
  EXPECT_EQ(w.pickup->Animations(), 3u);
  w.tweens.Kill(w.pickup);
  EXPECT_EQ(w.pickup->Animations(), 0u);
  EXPECT_EQ(w.tweens.ActiveCount(), 1);
  const Vec3 at = w.pickup->Position();
  w.Frames(5);
  EXPECT_EQ(w.pickup->Position().y, at.y);
  EXPECT_EQ(other->Animations(), 1u);
}

}  // namespace
