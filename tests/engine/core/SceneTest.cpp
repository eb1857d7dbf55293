// Handles, transforms, templates, lookups, timed calls and scene loads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "tests/support/VecExpect.h"

using engine::Component;
using engine::Engine;
using engine::Quat;
using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

using testsupport::ExpectNear;

// "o" and the number: built by appending, which the compiler's overlap warning reads right.
std::string Numbered(int i) {
  std::string name = "o";
  name += std::to_string(i);
  return name;
}

// Carries no state or behaviour; the tests use it as something to attach, look up and free.
class Marker : public Component {
  ENGINE_COMPONENT(Marker)
};

TEST(Handles, ReadNullAfterDestroyAndAfterSlotReuse) {
  Engine engine;
  SceneObject* a = engine.CreateObject("a");
  Marker* m = a->AddComponent<Marker>();
  Ref<SceneObject> objectRef = a;
  Ref<Marker> componentRef = m;
  // Marks the object; the memory is released at the end of the next Frame, so both handles still
  // resolve until then.
  engine.Destroy(a);
  EXPECT_TRUE(objectRef) << "destroy is deferred to the end of the frame";
  EXPECT_TRUE(objectRef->IsDestroying());
  engine.Frame(0.1f);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  // The freed slots are handed out again; the old handles must not see the newcomers.
  SceneObject* b = engine.CreateObject("b");
  b->AddComponent<Marker>();
  EXPECT_EQ(objectRef.Get(), nullptr);
  EXPECT_EQ(componentRef.Get(), nullptr);
  // A handle made from the newcomer resolves, so the old handles read null because they are stale
  // and not because the slot is empty.
  EXPECT_EQ(Ref<SceneObject>(b).Get(), b);
}

TEST(Handles, DestroyTakesChildrenAndComponentRemovalIsImmediate) {
  Engine engine;
  SceneObject* parent = engine.CreateObject("parent");
  Ref<SceneObject> child = engine.CreateObject("child", parent);
  Marker* m = parent->AddComponent<Marker>();
  Ref<Marker> mRef = m;
  engine.Destroy(m);
  // Marking switches the component off at once, but it is freed at the end of the frame, so the
  // raw pointer may still be read here.
  EXPECT_FALSE(m->IsActiveAndEnabled());
  engine.Frame(0.1f);
  EXPECT_FALSE(mRef);
  EXPECT_EQ(parent->GetComponent<Marker>(), nullptr);
  engine.Destroy(parent);
  engine.Frame(0.1f);
  EXPECT_FALSE(child);
  // The child was never destroyed by name; an empty list shows it went with its parent.
  EXPECT_TRUE(engine.Objects().empty());
}

// The object list closes up over what a frame freed, wherever it lay, and keeps creation order.
TEST(Handles, FreedObjectsLeaveTheListInOrder) {
  struct Case {
    const char* name;
    std::vector<int> destroyed;  // indices into the made objects
  };
  // Index 6 is the object that gets a child and a grandchild below. "several" is given out of
  // creation order on purpose.
  const Case cases[] = {{"first", {0}},
                        {"last", {9}},
                        {"middle", {4}},
                        {"several", {7, 1, 5}},
                        {"neighbours", {2, 3}},
                        {"parentWithChildren", {6}},
                        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    std::vector<SceneObject*> made;
    for (int i = 0; i < 10; ++i) made.push_back(engine.CreateObject(Numbered(i)));
    SceneObject* child = engine.CreateObject("child", made[6]);
    engine.CreateObject("grandchild", child);
    // Not in any case's list, so even "all" leaves one object behind and the expected list is
    // never empty.
    engine.CreateObject("after");
    std::vector<std::string> expected;
    // Works out the survivors before anything is destroyed. An object goes if it or any ancestor
    // is doomed: with {6}, o6, child and grandchild go, leaving o0 to o5, o7 to o9 and after.
    for (const auto& o : engine.Objects()) {
      bool goes = false;
      for (int d : c.destroyed) {
        for (const SceneObject* p = o.get(); p; p = p->Parent())
          goes = goes || p == made[static_cast<size_t>(d)];
      }
      if (!goes) expected.push_back(o->Name());
    }
    for (int d : c.destroyed) engine.Destroy(made[static_cast<size_t>(d)]);
    engine.Frame(0.016f);
    std::vector<std::string> names;
    for (const auto& o : engine.Objects()) names.push_back(o->Name());
    EXPECT_EQ(names, expected);
  }
}

// Frees over many frames, with objects made in between: the list stays in creation order
// through its gaps and once they have closed up, and frees delete oldest first.
class DeleteLog : public Component {
  ENGINE_COMPONENT(DeleteLog)
 public:
  std::vector<std::string>* log = nullptr;
  // Asks the owner for its name while being deleted, so the engine must keep the object whole
  // until its components are gone. With a null log nothing is written.
  ~DeleteLog() override {
    if (log) log->push_back(GetObject().Name());
  }
};

TEST(Handles, ManyFreesOverManyFramesKeepTheListInOrder) {
  std::vector<std::string> deleted;  // outlives the engine, which deletes what is left
  Engine engine;
  std::vector<Ref<SceneObject>> model;  // what the list should hold, in order
  int made = 0;
  // Keeps the model in step with the engine: each object is appended to both, so the model's order
  // is creation order.
  auto make = [&] {
    SceneObject* o = engine.CreateObject(Numbered(made++));
    o->AddComponent<DeleteLog>()->log = &deleted;
    model.push_back(o);
  };
  for (int i = 0; i < 300; ++i) make();
  // A fixed seed makes the same objects go on every run.
  engine::SeededRandom random(5);
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE(frame);
    std::vector<std::string> goes;
    std::vector<SceneObject*> doomed;
    for (size_t i = 0; i < model.size();) {
      // Each object goes with a chance of one in eight. After an erase the index stays put,
      // because the next element has moved into its place.
      if (random.Next(8) != 0) {
        ++i;
        continue;
      }
      goes.push_back(model[i]->Name());
      doomed.push_back(model[i].Get());
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Marking in reverse makes the order of the Destroy calls the opposite of the expected
    // deletion order, so the engine cannot pass by just freeing in the order it was asked.
    for (size_t i = doomed.size(); i-- > 0;) engine.Destroy(doomed[i]);  // newest first
    // Made between marking and freeing, so the list grows at its end in the same frame in which
    // older entries leave it.
    for (int i = 0; i < 3; ++i) make();
    deleted.clear();
    engine.Frame(0.016f);
    EXPECT_EQ(deleted, goes) << "deleted oldest first";
    std::vector<std::string> listed, expected;
    for (const auto& o : engine.Objects()) listed.push_back(o->Name());
    for (const auto& r : model) expected.push_back(r->Name());
    ASSERT_EQ(listed, expected);
    // Size and last element are checked apart from the walk above, since gaps in the list could
    // upset them while iteration still skips correctly.
    EXPECT_EQ(engine.Objects().size(), model.size());
    EXPECT_EQ(engine.Objects().back().get(), model.back().Get());
  }
  // With 3 objects added and about an eighth removed each frame, the 300 shrink towards roughly
  // 25, well below this bound.
  EXPECT_LT(model.size(), 100u) << "enough frees to close the gaps up more than once";
}

TEST(Transform, WorldAndLocalFollowTheParent) {
  Engine engine;
  SceneObject* parent = engine.CreateObject("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  SceneObject* child = engine.CreateObject("child", parent);
  child->SetLocalPosition({0, 0, 1});
  // Yaw 90 turns +z into +x; the scale doubles the offset.
  ExpectNear(child->Position(), {12, 0, 0});
  child->SetPosition({10, 4, 0});
  // The world offset from the parent is (0, 4, 0). A yaw leaves y alone and the scale of 2 halves
  // it, giving (0, 2, 0).
  ExpectNear(child->LocalPosition(), {0, 2, 0});
  // The child was given no turn of its own, so its world angles are its parent's.
  ExpectNear(child->EulerAngles(), {0, 90, 0});
}

// Under a parent at the origin, unturned and unscaled, a world position is stored as given: it
// must be exactly what the parent's inverse transform gives, signed zeros, infinities and NaNs
// included, and under parents that are only nearly plain the inverse is used as it is.
TEST(Transform, SetPositionUnderAPlainParentIsItsInverseBitForBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Covers signed zeros, infinities, NaN, values below the smallest normal float (1e-42, -1e-40)
  // and values near the largest (3e38).
  const Vec3 points[] = {{1.5f, -2.25f, 300.0f},  {0.0f, 1.0f, 2.0f},   {-0.0f, 1.0f, -2.0f},
                         {3.0f, -0.0f, 0.0f},     {inf, 1.0f, 1.0f},    {nan, 2.0f, -inf},
                         {1e-42f, -1e-40f, 7.0f}, {-3e38f, 3e38f, 1.0f}};
  struct ParentCase {
    const char* name;
    Vec3 position;
    Quat rotation;
  };
  // Two parents equal the plain one except for the sign of a zero. The last is off by 1e-30 in y,
  // which shows for the point (3, -0, 0): its local y must come out near -1e-30, not as the -0
  // that was given.
  const ParentCase parents[] = {
      {"plain", {}, {}},
      {"at -0", {-0.0f, 0.0f, 0.0f}, {}},
      {"turned by a signed zero", {}, {-0.0f, 0.0f, 0.0f, 1.0f}},
      {"off by a little", {0.0f, 1e-30f, 0.0f}, {}},
  };
  for (const ParentCase& pc : parents) {
    for (const Vec3& p : points) {
      Engine engine;
      SceneObject* parent = engine.CreateObject("parent");
      parent->SetLocalPosition(pc.position);
      parent->SetLocalRotation(pc.rotation);
      SceneObject* child = engine.CreateObject("child", parent);
      // Taken from the parent before the child is placed, so it serves as the reference for what
      // SetPosition stores.
      const Vec3 want = parent->InverseTransformPoint(p);
      child->SetPosition(p);
      const Vec3 got = child->LocalPosition();
      // Compared as bytes, because with == a NaN differs from itself and -0 equals 0.
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
          << pc.name << ": (" << p.x << ", " << p.y << ", " << p.z << ") stored as (" << got.x << ", "
          << got.y << ", " << got.z << "), the inverse gives (" << want.x << ", " << want.y << ", " << want.z
          << ")";
    }
  }
}

TEST(Transform, ReparentKeepsWorldPlacementOrLocal) {
  Engine engine;
  SceneObject* a = engine.CreateObject("a");
  a->SetPosition({0, 0, 5});
  SceneObject* b = engine.CreateObject("b");
  b->SetPosition({1, 2, 3});
  // Keeps the world position, so the local one is recomputed: z becomes 3 - 5 = -2.
  b->SetParent(a, true);
  ExpectNear(b->Position(), {1, 2, 3});
  ExpectNear(b->LocalPosition(), {1, 2, -2});
  SceneObject* c = engine.CreateObject("c");
  c->SetLocalPosition({1, 0, 0});
  // Keeps the local position, so the world one moves: (1, 0, 0) under a parent at z 5 is (1, 0,
  // 5).
  c->SetParent(a, false);
  ExpectNear(c->Position(), {1, 0, 5});
}

// The world placement worked out afresh from the locals up the hierarchy.
struct Placement {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// Recurses up to the root, whose locals are its world placement, and composes on the way down. It
// reads locals alone, so a stale world value kept by the engine cannot leak into the expectation.
Placement FromLocals(const SceneObject& o) {
  if (!o.Parent()) return {o.LocalPosition(), o.LocalRotation(), o.LocalScale()};
  Placement p = FromLocals(*o.Parent());
  // The local position is scaled by the parent's world scale, then turned, then shifted. Scales
  // multiply per component, whatever the rotations between them.
  return {p.position + p.rotation * Vec3::Scale(p.scale, o.LocalPosition()), p.rotation * o.LocalRotation(),
          Vec3::Scale(p.scale, o.LocalScale())};
}

// A grandparent, a parent and a child read once (so their world placements are kept), then one
// change anywhere: the child's world placement and version must follow it at once.
struct WorldChange {
  // Becomes part of the test's name, so it must be unique and hold no spaces.
  const char* name;
  std::function<void(SceneObject& grandparent, SceneObject& parent, SceneObject& child, SceneObject& other)>
      apply;
};

class KeptWorldPlacement : public testing::TestWithParam<WorldChange> {};

TEST_P(KeptWorldPlacement, FollowsEveryChangeUpTheHierarchy) {
  Engine engine;
  SceneObject* grandparent = engine.CreateObject("grandparent");
  grandparent->SetLocalPosition({0, 1, 2});
  grandparent->SetLocalEulerAngles({0, 30, 0});
  SceneObject* parent = engine.CreateObject("parent", grandparent);
  parent->SetLocalPosition({3, 0, 0});
  parent->SetLocalScale({2, 2, 2});
  SceneObject* child = engine.CreateObject("child", parent);
  child->SetLocalPosition({0, 0, 1});
  child->SetLocalEulerAngles({10, 0, 0});
  // Differs from the grandparent in both position and rotation, so a parent moved under it with
  // its locals kept ends up somewhere else.
  SceneObject* other = engine.CreateObject("other");
  other->SetLocalPosition({-5, 0, 0});
  other->SetLocalEulerAngles({0, 0, 45});

  (void)child->Position();
  // Taken after the world position has been read, so the change below meets values the engine has
  // already worked out.
  const uint64_t before = child->WorldVersion();
  EXPECT_EQ(child->WorldVersion(), before) << "reading changes nothing";
  GetParam().apply(*grandparent, *parent, *child, *other);
  // The version need only differ; no order between versions is assumed. It must differ even when
  // the parent is moved under another object with its world placement kept.
  EXPECT_NE(child->WorldVersion(), before);
  const Placement expected = FromLocals(*child);
  EXPECT_EQ(child->Position(), expected.position);
  EXPECT_EQ(child->Rotation(), expected.rotation);
  EXPECT_EQ(child->LossyScale(), expected.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptWorldPlacement,
    testing::Values(WorldChange{"ChildLocalPosition",
                                [](auto&, auto&, SceneObject& c, auto&) {
                                  c.SetLocalPosition({1, 1, 1});
                                }},
                    WorldChange{"ChildWorldPosition",
                                [](auto&, auto&, SceneObject& c, auto&) {
                                  c.SetPosition({4, 4, 4});
                                }},
                    WorldChange{"ChildWorldRotation",
                                [](auto&, auto&, SceneObject& c, auto&) {
                                  c.SetEulerAngles({0, 0, 90});
                                }},
                    WorldChange{"ParentLocalScale",
                                [](auto&, SceneObject& p, auto&, auto&) {
                                  // Replaces a scale of 2 on each axis. The child's offset of (0,
                                  // 0, 1) then spans 1 instead of 2 along the parent's z, so its
                                  // position changes as well as its scale.
                                  p.SetLocalScale({1, 3, 1});
                                }},
                    WorldChange{"ParentLocalRotation",
                                [](auto&, SceneObject& p, auto&, auto&) {
                                  p.SetLocalRotation(Quat::Euler(0, 90, 0));
                                }},
                    WorldChange{"GrandparentLocalEulerAngles",
                                [](SceneObject& g, auto&, auto&, auto&) {
                                  // Two levels above the child: the turn has to reach it through a
                                  // parent whose own locals did not change.
                                  g.SetLocalEulerAngles({0, 120, 0});
                                }},
                    WorldChange{"GrandparentWorldPosition",
                                [](SceneObject& g, auto&, auto&, auto&) {
                                  g.SetPosition({9, 0, 9});
                                }},
                    WorldChange{"ParentToAnotherParentKeepingWorld",
                                [](auto&, SceneObject& p, auto&, SceneObject& o) { p.SetParent(&o, true); }},
                    WorldChange{"ParentToAnotherParentKeepingLocal",
                                [](auto&, SceneObject& p, auto&, SceneObject& o) { p.SetParent(&o, false); }},
                    WorldChange{"ChildToTheRootKeepingLocal",
                                [](auto&, auto&, SceneObject& c, auto&) { c.SetParent(nullptr, false); }}),
    [](const testing::TestParamInfo<WorldChange>& info) { return std::string(info.param.name); });

TEST(Transform, AnUnchangedHierarchyKeepsItsWorldVersion) {
  Engine engine;
  SceneObject* parent = engine.CreateObject("parent");
  SceneObject* child = engine.CreateObject("child", parent);
  SceneObject* sibling = engine.CreateObject("sibling", parent);
  const uint64_t before = child->WorldVersion();
  sibling->SetLocalPosition({1, 0, 0});
  (void)sibling->Position();
  // Accepting this would close the hierarchy into a loop, and a walk up Parent(), such as the one
  // in FromLocals, would never end.
  parent->SetParent(parent, true);  // refused: a parent of itself
  EXPECT_EQ(child->WorldVersion(), before) << "a sibling's move and a refused reparent leave the child alone";
}

// Turns worked out from one base read are, to the bit, the placements the object takes when it
// is turned: without a parent, under a turned and scaled parent, and deep under a chain with
// uneven scales.
TEST(Transform, TurnsFromOneBaseAreTheTurnedPlacementsToTheBit) {
  // Packs position (3 words), rotation (4) and scale (3) into ten words, so comparing them tells
  // -0 from 0. Copying field by field leaves out any padding between them.
  auto bits = [](const SceneObject::WorldPlacement& w) {
    std::array<uint32_t, 10> b{};
    std::memcpy(b.data(), &w.position, 12);
    std::memcpy(b.data() + 3, &w.rotation, 16);
    std::memcpy(b.data() + 7, &w.scale, 12);
    return b;
  };
  struct Case {
    const char* name;
    int depth;  // parents above the turned object
  };
  for (const Case c : {Case{"root", 0}, Case{"child", 1}, Case{"deep", 3}}) {
    Engine engine;
    SceneObject* above = nullptr;
    for (int i = 0; i < c.depth; ++i) {
      // Each pass creates the next object under the last, so `above` ends as the direct parent; at
      // depth 0 it stays null and the turned object is a root.
      above = engine.CreateObject("above", above);
      above->SetLocalPosition({1.5f * static_cast<float>(i) - 0.3f, 0.7f, 20.25f});
      above->SetLocalEulerAngles({3.0f * static_cast<float>(i), 17.0f + static_cast<float>(i), -5.0f});
      above->SetLocalScale({1.0f + 0.1f * static_cast<float>(i), 0.9f, 1.3f});
    }
    SceneObject* turned = engine.CreateObject("turned", above);
    turned->SetLocalPosition({0.2f, 1.1f, -0.4f});
    turned->SetLocalScale({1.2f, 1.0f, 0.8f});
    // Read once, before the loop turns the object again and again. The base therefore must not
    // depend on the object's own rotation, or the later yaws would fail.
    const SceneObject::TurnBase base = turned->TurningBase();
    for (int yaw = -90; yaw < 100; yaw += 10) {
      const Quat world = Quat::Euler(0.1f, static_cast<float>(yaw), -0.2f);
      // Worked out before the object is turned; it is compared first with the object's own
      // prediction and then with where SetRotation really puts it.
      const auto fromBase = bits(SceneObject::TurnedIn(base, world));
      ASSERT_EQ(fromBase, bits(turned->PlacementTurnedTo(world))) << c.name << " yaw " << yaw;
      turned->SetRotation(world);
      ASSERT_EQ(fromBase, bits(turned->World())) << c.name << " yaw " << yaw;
    }
  }
}

TEST(Transform, EulerRoundTrip) {
  // Angles are given within 0 to 360, for example 350 rather than -10, since that is the form
  // EulerAngles returns them in.
  for (Vec3 e : {Vec3{0, 0, 0}, Vec3{30, 45, 60}, Vec3{0, 270, 0}, Vec3{350, 10, 5}}) {
    ExpectNear(Quat::Euler(e).EulerAngles(), e, 1e-2f);
  }
}

// Euler is the product of turns about y, x and z, to the bit: signed zeros included, since a
// zero's sign shows in what is composed from it.
TEST(Transform, EulerIsTheProductOfItsAxisTurnsToTheBit) {
  const float angles[] = {0.0f, -0.0f, 12.0f, -45.0f, 90.0f, 180.0f, -150.0f, 360.0f, 1e-30f, 0.3f};
  // Compares bits, because == would treat 0 and -0 as equal.
  auto bits = [](Quat q) {
    std::array<uint32_t, 4> b{};
    std::memcpy(b.data(), &q, sizeof b);
    return b;
  };
  for (float x : angles) {
    for (float y : angles) {
      for (float z : angles) {
        // The rightmost factor acts first, so the turn about z is applied, then x, then y. Ten
        // angles per axis make 1000 combinations.
        const Quat expected =
            Quat::AngleAxis(y, {0, 1, 0}) * Quat::AngleAxis(x, {1, 0, 0}) * Quat::AngleAxis(z, {0, 0, 1});
        ASSERT_EQ(bits(Quat::Euler({x, y, z})), bits(expected)) << x << " " << y << " " << z;
      }
    }
  }
}

TEST(Templates, CopiesAreNamedAndPlacedWithAndWithoutParent) {
  Engine engine;
  engine::Template t;
  t.name = "Rock";
  t.position = {1, 2, 3};
  t.rotation = Quat::Euler(0, 90, 0);
  // Fills in a copy, given its root object. Children are made through the root's engine with the
  // root as parent.
  t.build = [](SceneObject& root) {
    root.SetTag("Obstacle");
    root.AddComponent<Marker>();
    engine::Engine& e = root.GetEngine();
    e.CreateObject("Mesh", &root)->SetLocalPosition({0, 1, 0});
  };
  // Without a parent the template's position is the world position.
  SceneObject* top = engine.Instantiate(t);
  EXPECT_EQ(top->Name(), "Rock(Clone)");
  EXPECT_EQ(top->Tag(), "Obstacle");
  ExpectNear(top->Position(), {1, 2, 3});
  ASSERT_EQ(top->Children().size(), 1u);
  EXPECT_EQ(top->Children()[0]->Name(), "Mesh");

  SceneObject* piece = engine.CreateObject("piece");
  piece->SetPosition({0, 0, 100});
  // With a parent the template's position is local: z 3 under a piece at z 100 gives 103 in the
  // world.
  SceneObject* child = engine.Instantiate(t, piece);
  EXPECT_EQ(child->Parent(), piece);
  ExpectNear(child->LocalPosition(), {1, 2, 3});
  ExpectNear(child->Position(), {1, 2, 103});
  ExpectNear(child->EulerAngles(), {0, 90, 0}, 1e-2f);
}

TEST(Lookups, OnlyActiveObjectsAreFound) {
  Engine engine;
  SceneObject* hidden = engine.CreateObject("clip");
  hidden->SetTag("RunClip");
  hidden->AddComponent<Marker>();
  hidden->SetActive(false);
  // Asked while the object is off, so the engine may keep a null answer for the type; turning the
  // object on below must replace it.
  EXPECT_EQ(engine.FindWithTag("RunClip"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(engine.Find("clip"), nullptr);
  hidden->SetActive(true);
  EXPECT_EQ(engine.FindWithTag("RunClip"), hidden);
  EXPECT_NE(engine.FindObjectOfType<Marker>(), nullptr);
}

// FindObjectOfType keeps its answers: after each change that can alter one, its answer must
// be the plain scan's (first active, not destroying object in creation order with a Marker).
Marker* ScanForMarker(const Engine& engine) {
  for (const auto& o : engine.Objects()) {
    // Covers the object's state alone. A disabled component, or one marked for destroy on its own,
    // still counts until it is freed.
    if (o->IsDestroying() || !o->ActiveInHierarchy()) continue;
    if (auto* m = o->GetComponent<Marker>()) return m;
  }
  return nullptr;
}

// The members are initialised in the order declared, which sets the creation order: bare, holder,
// first, second, off. The engine has to stay first because the others are made with it. The
// starting answer is first's Marker.
struct LookupWorld {
  Engine engine;
  SceneObject* bare = engine.CreateObject("bare");
  SceneObject* holder = engine.CreateObject("holder");
  SceneObject* first = engine.CreateObject("first", holder);
  SceneObject* second = engine.CreateObject("second");
  SceneObject* off = engine.CreateObject("off");
  LookupWorld() {
    engine.RegisterScene("S", [](Engine& e) { e.CreateObject("fresh")->AddComponent<Marker>(); });
    first->AddComponent<Marker>();
    second->AddComponent<Marker>();
    off->AddComponent<Marker>();
    // Off but holding a Marker, so it must be skipped; one case also uses it as an inactive
    // parent.
    off->SetActive(false);
  }
};

struct LookupChange {
  const char* name;
  // A plain function pointer, so the lambdas capture nothing and reach everything through the
  // world they are given.
  void (*change)(LookupWorld& w);
};

TEST(Lookups, FindObjectOfTypeFollowsEveryChangeThatAltersTheAnswer) {
  const LookupChange changes[] = {
      {"the found object marked for destroy", [](LookupWorld& w) { w.engine.Destroy(w.first); }},
      {"the found object freed",
       [](LookupWorld& w) {
         // Without a Frame call the object is just marked, and the answer must already move on to
         // second's Marker.
         w.engine.Destroy(w.first);
         w.engine.Frame(0.1f);
       }},
      {"the found component freed",
       [](LookupWorld& w) {
         // Only the component goes; the object stays active in the list without a Marker, so the
         // search must pass it.
         w.engine.Destroy(w.first->GetComponent<Marker>());
         w.engine.Frame(0.1f);
       }},
      {"its parent turned off", [](LookupWorld& w) { w.holder->SetActive(false); }},
      {"moved under an inactive object", [](LookupWorld& w) { w.first->SetParent(w.off); }},
      {"an earlier object given one", [](LookupWorld& w) { w.bare->AddComponent<Marker>(); }},
      {"an earlier inactive one turned on",
       [](LookupWorld& w) {
         w.bare->AddComponent<Marker>();
         w.bare->SetActive(false);
         ScanForMarker(w.engine);
         // Asked while bare is off, so the engine holds first's Marker as its answer. Turning bare
         // on must displace it, as bare was created earlier.
         w.engine.FindObjectOfType<Marker>();
         w.bare->SetActive(true);
       }},
      {"every one gone, then a new one",
       [](LookupWorld& w) {
         for (SceneObject* o : {w.first, w.second, w.off}) w.engine.Destroy(o);
         w.engine.Frame(0.1f);
         // Makes the engine hold "none" as its answer, which adding the late Marker has to undo.
         EXPECT_EQ(w.engine.FindObjectOfType<Marker>(), nullptr);
         w.engine.CreateObject("late")->AddComponent<Marker>();
       }},
      {"a scene loaded", [](LookupWorld& w) { w.engine.LoadSceneNow("S"); }},
  };
  for (const auto& c : changes) {
    LookupWorld w;
    // Besides checking the start, this primes the kept answer that the change must then
    // invalidate.
    ASSERT_EQ(w.engine.FindObjectOfType<Marker>(), w.first->GetComponent<Marker>()) << c.name;
    c.change(w);
    EXPECT_EQ(w.engine.FindObjectOfType<Marker>(), ScanForMarker(w.engine)) << c.name;
    // The repeat may be served from what the line before stored, so a wrong answer kept there
    // shows here.
    EXPECT_EQ(w.engine.FindObjectOfType<Marker>(), ScanForMarker(w.engine)) << c.name << " (asked again)";
  }
}

// Derived from Marker, so a search for Marker must find it, while a search for SpecialMarker must
// not find a plain Marker.
class SpecialMarker : public Marker {
  ENGINE_COMPONENT(SpecialMarker)
};

class Unmarked : public Component {
  ENGINE_COMPONENT(Unmarked)
};

// The lookup passes over kinds it has found not to be a T before: what one kind is, is kept
// apart for each type asked about, and a kind derived from T is found as a T.
TEST(Lookups, FindObjectOfTypeTellsEachKindForEachTypeAskedAbout) {
  Engine engine;
  SceneObject* plain = engine.CreateObject("plain");
  plain->AddComponent<Unmarked>();
  // Both questions are asked while just an Unmarked exists, so that kind is now known to be
  // neither; the searches for the two types must still find the component added later.
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<SpecialMarker>(), nullptr);
  SceneObject* special = engine.CreateObject("special");
  special->AddComponent<Unmarked>();
  auto* found = special->AddComponent<SpecialMarker>();
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), found);
  EXPECT_EQ(engine.FindObjectOfType<SpecialMarker>(), found);
  EXPECT_EQ(engine.FindObjectOfType<Unmarked>(), plain->GetComponent<Unmarked>());
  // Created after `special`, so it becomes the answer for Marker once that object has been freed.
  auto* first = engine.CreateObject("plain marker")->AddComponent<Marker>();
  engine.Destroy(special);
  engine.Frame(0.1f);
  EXPECT_EQ(engine.FindObjectOfType<SpecialMarker>(), nullptr) << "a Marker is not a SpecialMarker";
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), first);
}

// Looks a Marker up when it is destroyed, in the same pass that frees another Marker; what it
// found and what the plain scan finds go to the caller's variables (the finder is freed too).
class FindsOnDestroy : public Component {
  ENGINE_COMPONENT(FindsOnDestroy)
 public:
  Marker** found = nullptr;
  Marker** expected = nullptr;
  // Runs inside the pass that frees things, and writes through pointers because the finder itself
  // is gone when the test reads the results.
  void OnDestroy() override {
    *found = GetEngine().FindObjectOfType<Marker>();
    *expected = ScanForMarker(GetEngine());
  }
};

TEST(Lookups, AComponentFreedEarlierInTheSamePassIsNotFound) {
  Engine engine;
  Marker* marker = engine.CreateObject("m")->AddComponent<Marker>();
  auto* finder = engine.CreateObject("f")->AddComponent<FindsOnDestroy>();
  // Both start as the marker and not as null, so the null checks at the end also prove that
  // OnDestroy ran.
  Marker* found = marker;
  Marker* expected = marker;
  finder->found = &found;
  finder->expected = &expected;
  // This marks the component, not its object "m", which stays in the list. The scan therefore
  // gives null because the Marker has left the object.
  engine.Destroy(marker);
  engine.Destroy(finder);
  ASSERT_EQ(engine.FindObjectOfType<Marker>(), marker) << "a destroyed component stays until freed";
  engine.Frame(0.1f);
  EXPECT_EQ(expected, nullptr);
  EXPECT_EQ(found, nullptr);
}

// Counts frame time exactly as a game timer does, starting from the frame after `Arm`.
class TimerRace : public Component {
  ENGINE_COMPONENT(TimerRace)
 public:
  TimerRace() {
    SetTicking(engine::TickUpdate);
    RegisterOperation("Fire", [this] {
      timedFrame = GetEngine().FrameCount();
      order.push_back("timed");
    });
  }
  // Starts the engine's timed call and the hand-kept timer at the same moment, so the two can be
  // compared frame by frame.
  void Arm() {
    Invoke("Fire", 3.0f);
    armed = true;
    armedFrame = GetEngine().FrameCount();
  }
  void Update() override {
    // Leaves out the frame in which Arm was called, matching the timed call, which counts from the
    // next frame on. When armed between frames, the very next frame counts.
    if (!armed || GetEngine().FrameCount() == armedFrame) return;
    timer += GetEngine().DeltaTime();
    // The first frame in which the sum reaches 3 seconds is recorded; the check on updateFrame
    // keeps later frames from overwriting it.
    if (timer >= 3.0f && updateFrame < 0) {
      updateFrame = GetEngine().FrameCount();
      order.push_back("update");
    }
  }
  bool armed = false;
  int armedFrame = 0;
  float timer = 0;
  // -1 means that it has not happened yet.
  int timedFrame = -1, updateFrame = -1;
  std::vector<std::string> order;
};

TEST(TimedCalls, FallDueWithAFrameTimeSumAndAfterUpdates) {
  // Steps whose float sums round differently. The engine has to add up frame times as the timer
  // does, since an error in the last digit could move the call by a frame.
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.013f, 0.0217f}) {
    Engine engine;
    auto* race = engine.CreateObject("r")->AddComponent<TimerRace>();
    engine.Frame(dt);
    race->Arm();
    // The limit ends the loop if the call never comes; the smallest step, 0.013, needs about 231
    // frames for 3 seconds.
    for (int i = 0; i < 400 && race->timedFrame < 0; ++i) engine.Frame(dt);
    EXPECT_EQ(race->timedFrame, race->updateFrame) << "dt " << dt;
    EXPECT_EQ(race->order, (std::vector<std::string>{"update", "timed"})) << "dt " << dt;
  }
}

TEST(TimedCalls, DieWithTheirComponentAndCanBeCancelled) {
  Engine engine;
  auto* race = engine.CreateObject("r")->AddComponent<TimerRace>();
  engine.Frame(0.1f);
  race->Arm();
  engine.Destroy(&race->GetObject());
  // Four seconds of frames, past the 3-second delay, so a call that outlived its component would
  // fall due in here.
  for (int i = 0; i < 40; ++i) engine.Frame(0.1f);
  EXPECT_TRUE(engine.Objects().empty());

  auto* other = engine.CreateObject("o")->AddComponent<TimerRace>();
  other->Arm();
  EXPECT_TRUE(other->IsInvoking("Fire"));
  other->CancelInvoke("Fire");
  for (int i = 0; i < 40; ++i) engine.Frame(0.1f);
  // Another four seconds have passed, so the cancelled call would have run by now.
  EXPECT_EQ(other->timedFrame, -1);
}

// Two named calls and the frames they ran in.
class TwoCalls : public Component {
  ENGINE_COMPONENT(TwoCalls)
 public:
  // Does not ask for ticking: timed calls run without it.
  TwoCalls() {
    RegisterOperation("First", [this] { firstFrame = GetEngine().FrameCount(); });
    RegisterOperation("Second", [this] { secondFrame = GetEngine().FrameCount(); });
  }
  int firstFrame = -1, secondFrame = -1;
};

TEST(TimedCalls, DelayEqualToTheSummedFrameTimesFallsDueInThatFrame) {
  // Frames of 0.25 s sum exactly; a call made in frame 1 counts from frame 2 on.
  const struct {
    float delay;
    int frame;
  } cases[] = {{0.0f, 2}, {0.25f, 2}, {0.5f, 3}, {1.0f, 5}, {0.75f + 1e-6f, 5}};
  // With a delay of 0.5 the sum is 0.25 in frame 2 and 0.5 in frame 3, so it runs in 3. With a
  // little over 0.75 the sum of frame 4 falls just short, so it runs in 5.
  for (const auto& c : cases) {
    Engine engine;
    auto* calls = engine.CreateObject("c")->AddComponent<TwoCalls>();
    engine.Frame(0.25f);
    calls->Invoke("First", c.delay);
    for (int i = 0; i < 8; ++i) engine.Frame(0.25f);
    EXPECT_EQ(calls->firstFrame, c.frame) << "delay " << c.delay;
  }
}

TEST(TimedCalls, CancellingOneNameLeavesTheOtherCalls) {
  Engine engine;
  auto* calls = engine.CreateObject("c")->AddComponent<TwoCalls>();
  auto* other = engine.CreateObject("d")->AddComponent<TwoCalls>();
  engine.Frame(0.25f);
  calls->Invoke("First", 0.5f);
  calls->Invoke("Second", 0.5f);
  other->Invoke("First", 0.5f);
  // Cancels by name and for this component alone: its "Second" and the other component's "First"
  // stay pending and run in frame 3.
  calls->CancelInvoke("First");
  EXPECT_FALSE(calls->IsInvoking("First"));
  EXPECT_TRUE(calls->IsInvoking("Second"));
  for (int i = 0; i < 4; ++i) engine.Frame(0.25f);
  EXPECT_EQ(calls->firstFrame, -1);
  EXPECT_EQ(calls->secondFrame, 3);
  EXPECT_EQ(other->firstFrame, 3) << "another component's call of the same name stays";
}

// Counts fixed steps in each frame.
class StepCounter : public Component {
  ENGINE_COMPONENT(StepCounter)
 public:
  StepCounter() { SetTicking(engine::TickFixed | engine::TickUpdate); }
  void FixedUpdate() override { ++steps; }
  // Fixed steps come before Update within a frame, so the count taken here is that frame's own;
  // resetting it starts the next frame at 0.
  void Update() override {
    perFrame.push_back(steps);
    steps = 0;
  }
  int steps = 0;
  std::vector<int> perFrame;
};

TEST(FixedSteps, EachFrameRunsTheStepsItsTimeCoversAtMostFive) {
  const struct {
    const char* name;
    // Worked through for frames of 0.05: the first runs 2 steps and carries 0.01, the second has
    // 0.06 and runs 3 with nothing left, and so on in turn. The stall of 0.5 covers 25 steps, of
    // which 5 run.
    std::vector<float> frames;
    std::vector<int> steps;  // worked out from 0.02 s steps and the carried remainder
  } cases[] = {
      {"OneStepAFrame", {0.02f, 0.02f, 0.02f}, {1, 1, 1}},
      {"RemainderCarriesOver", {0.05f, 0.05f, 0.05f, 0.05f}, {2, 3, 2, 3}},
      {"SixtyFramesASecondMakeFiftySteps",
       {1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f},
       {0, 1, 1, 1, 1, 1}},
      {"ShortFramesAddUp", {0.01f, 0.01f, 0.01f, 0.01f}, {0, 1, 0, 1}},
      // A stall runs five steps and drops the rest instead of catching up later.
      {"StallIsCapped", {0.5f, 0.02f}, {5, 1}},
  };
  for (const auto& c : cases) {
    Engine engine;
    auto* counter = engine.CreateObject("c")->AddComponent<StepCounter>();
    engine.Frame(0.0f);  // starts the counter
    // The zero-length frame above has recorded an entry of its own, which would otherwise shift
    // the list by one.
    counter->perFrame.clear();
    for (float dt : c.frames) engine.Frame(dt);
    EXPECT_EQ(counter->perFrame, c.steps) << c.name;
  }
}

struct Statics {
  // Belongs to the class and not to a scene object, so unloading a scene cannot reset it.
  static inline int loads = 0;
};

class CountsLoads : public Component {
  ENGINE_COMPONENT(CountsLoads)
 public:
  void Awake() override { ++Statics::loads; }
};

TEST(Scenes, LoadReplacesEveryObjectAtEndOfFrameAndStaticsSurvive) {
  // Static state lasts for the whole process, so it is reset here in case the test is repeated.
  Statics::loads = 0;
  Engine engine;
  engine.RegisterScene("S", [](Engine& e) { e.CreateObject("thing")->AddComponent<CountsLoads>(); });
  engine.LoadSceneNow("S");
  Ref<SceneObject> first = engine.Find("thing");
  engine.LoadScene("S");
  EXPECT_TRUE(first) << "the load waits for the end of the frame";
  engine.Frame(0.1f);
  EXPECT_FALSE(first);
  EXPECT_EQ(engine.Objects().size(), 1u);
  // One Awake for each load, the immediate one and the deferred one.
  EXPECT_EQ(Statics::loads, 2);
  EXPECT_EQ(engine.SceneLoadCount(), 2);
}

// Calls LoadSceneNow from one hook of the frame, which would free the caller mid-call.
enum class LoadFrom { Start, FixedUpdate, Update, TimedCall, LateUpdate, SystemLateFrame, SceneBuild };

class LoadsMidFrame : public Component {
  ENGINE_COMPONENT(LoadsMidFrame)
 public:
  LoadFrom from = LoadFrom::Update;
  // Takes all three ticking hooks whichever one the case uses; LoadIf then picks the one that
  // acts.
  void Awake() override {
    SetTicking(engine::TickUpdate | engine::TickFixed | engine::TickLate);
    RegisterOperation("Load", [this] { GetEngine().LoadSceneNow("S"); });
  }
  void Start() override { LoadIf(LoadFrom::Start); }
  void FixedUpdate() override { LoadIf(LoadFrom::FixedUpdate); }
  void Update() override {
    LoadIf(LoadFrom::Update);
    // The call is made from Update and runs in the next frame. Checking IsInvoking keeps a second
    // one from piling up while the first is pending.
    if (from == LoadFrom::TimedCall && !IsInvoking("Load")) Invoke("Load", 0.0f);
  }
  void LateUpdate() override { LoadIf(LoadFrom::LateUpdate); }

 private:
  void LoadIf(LoadFrom hook) {
    // If this went through, the scene's objects would be freed, this component included, while its
    // hook is still running.
    if (from == hook) GetEngine().LoadSceneNow("S");
  }
};

// Covers a system's hook, where the caller is not part of the scene.
class LoadsOnLateFrame : public engine::EngineSystem {
 public:
  void OnLateFrame(Engine& engine) override { engine.LoadSceneNow("S"); }
};

TEST(Scenes, LoadSceneNowInsideAFrameIsRefusedAndTheCallerLives) {
  const LoadFrom cases[] = {LoadFrom::Start,     LoadFrom::FixedUpdate, LoadFrom::Update,
                            LoadFrom::TimedCall, LoadFrom::LateUpdate,  LoadFrom::SystemLateFrame,
                            LoadFrom::SceneBuild};
  for (LoadFrom from : cases) {
    SCOPED_TRACE(static_cast<int>(from));
    Engine engine;
    engine.RegisterScene("S", [](Engine& e) { e.CreateObject("thing")->AddComponent<Marker>(); });
    // Loaded at a frame's end, this scene's build tries to load again from inside that frame.
    engine.RegisterScene("Nested", [](Engine& e) { e.LoadSceneNow("S"); });
    // A handle and not a raw pointer, so the test can tell afterwards whether the caller was
    // freed.
    Ref<LoadsMidFrame> caller = engine.CreateObject("caller")->AddComponent<LoadsMidFrame>();
    caller->from = from;
    if (from == LoadFrom::SystemLateFrame) engine.AddSystem(std::make_unique<LoadsOnLateFrame>());
    // Queued, not loaded at once: Nested's build runs at the end of the first frame, so its own
    // LoadSceneNow falls inside that frame.
    if (from == LoadFrom::SceneBuild) engine.LoadScene("Nested");
    try {
      // The exception is expected to leave this loop. Three frames are enough even for the timed
      // call, which runs in the second, and each 0.02 covers one fixed step.
      for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
      ADD_FAILURE() << "a mid-frame LoadSceneNow went through";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find("LoadSceneNow('S') called inside a frame: use LoadScene"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(engine.Find("thing"), nullptr) << "nothing was loaded";
    if (from == LoadFrom::SceneBuild) continue;  // the caller went with the first load
    EXPECT_TRUE(caller) << "the caller was not freed";
    // Between frames the load goes through.
    engine.LoadSceneNow("S");
    // Also shows that the exception which cut the frame short did not leave the engine believing
    // it is still inside one.
    EXPECT_NE(engine.Find("thing"), nullptr);
  }
}

// Overrides no hooks; it sits among the attached systems without receiving anything.
class NeededSystemForHooks : public engine::EngineSystem {};

// Logs the components that go live or dead and the objects marked, as "live NAME" and so on.
class ChangeLog : public engine::EngineSystem {
 public:
  void OnComponentLive(Component& c) override { log.push_back("live " + c.GetObject().Name()); }
  void OnComponentDead(Component& c) override { log.push_back("dead " + c.GetObject().Name()); }
  void OnObjectMarked(SceneObject& o) override { log.push_back("marked " + o.Name()); }
  std::vector<std::string> log;
};

// Declares no hooks itself and inherits them, so looking at the type's own members alone would
// miss them.
class ChangeLogAsWell : public ChangeLog {};

// Only systems that take these hooks are called for each component, so the engine works out
// which do from the type it is given: also when that is a base of the system's own type.
TEST(Systems, EverySystemWithComponentHooksIsTold) {
  Engine engine;
  engine.AddSystem(std::make_unique<NeededSystemForHooks>());
  auto* direct = engine.AddSystem(std::make_unique<ChangeLog>());
  auto* inherited = engine.AddSystem(std::make_unique<ChangeLogAsWell>());
  // Handed over as a pointer to the base class, so the static type says nothing about hooks and
  // the engine must call the system all the same. AddSystem returns the type it was given, hence
  // the cast back.
  auto* throughBase = static_cast<ChangeLog*>(
      engine.AddSystem(std::unique_ptr<engine::EngineSystem>(std::make_unique<ChangeLog>())));
  SceneObject* thing = engine.CreateObject("thing");
  Marker* marker = thing->AddComponent<Marker>();
  // Gives the "dead" entry. The destroy that follows adds just "marked", since the component is no
  // longer live.
  marker->SetEnabled(false);
  engine.Destroy(thing);
  const std::vector<std::string> expected{"live thing", "dead thing", "marked thing"};
  EXPECT_EQ(direct->log, expected);
  EXPECT_EQ(inherited->log, expected);
  EXPECT_EQ(throughBase->log, expected);
}

class NeededSystem : public engine::EngineSystem {};
class OtherNeededSystem : public engine::EngineSystem {};

// Each engine answers for the systems attached to it alone, whatever other engines hold and in
// whatever order the types were first asked for.
TEST(Systems, EachEngineFindsOnlyItsOwnSystems) {
  Engine first, second, bare;
  // Asking first may give the type its identity before any engine holds such a system; the answer
  // must be null and must not spoil later ones.
  EXPECT_EQ(first.GetSystem<OtherNeededSystem>(), nullptr) << "asked before any engine has one";
  auto* other = second.AddSystem(std::make_unique<OtherNeededSystem>());
  auto* needed = first.AddSystem(std::make_unique<NeededSystem>());
  auto* replaced = first.AddSystem(std::make_unique<NeededSystem>());
  EXPECT_EQ(first.GetSystem<NeededSystem>(), replaced) << "the last attached answers";
  // Makes sure the check above could tell the two systems of the same type apart.
  EXPECT_NE(needed, replaced);
  EXPECT_EQ(first.GetSystem<OtherNeededSystem>(), nullptr);
  EXPECT_EQ(second.GetSystem<OtherNeededSystem>(), other);
  EXPECT_EQ(second.GetSystem<NeededSystem>(), nullptr);
  EXPECT_EQ(bare.GetSystem<NeededSystem>(), nullptr);
  EXPECT_EQ(bare.GetSystem<OtherNeededSystem>(), nullptr);
}

TEST(Scenes, ALoadChecksTheScenesNeedsBeforeUnloading) {
  struct Case {
    const char* name;
    bool attachSystem, attachOther, attachPrefs;
    // Part of the expected message. It lists everything that is missing at once, in the order the
    // needs were declared.
    const char* missing;  // nullptr: the load goes through
  } cases[] = {
      {"AllThere", true, true, true, nullptr},
      {"NoSystem", false, true, true, "needs Needed, which the engine lacks"},
      {"NoPrefs", true, true, false, "needs the preferences store, which"},
      {"NothingThere", false, false, false, "needs Needed, OtherNeeded, the preferences store, which"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The process id and case name keep test runs side by side from sharing a store file.
    const std::string store =
        ::testing::TempDir() + "scene_needs_" + std::to_string(getpid()) + c.name + ".db";
    // Declared before the engine, so it is destroyed after it and deletes the files once the
    // engine is gone. Removing a file that does not exist is no error.
    struct Removes {
      std::string file;
      ~Removes() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
      }
    } removes{store};
    Engine engine;
    if (c.attachSystem) engine.AddSystem(std::make_unique<NeededSystem>());
    if (c.attachOther) engine.AddSystem(std::make_unique<OtherNeededSystem>());
    if (c.attachPrefs) engine.SetPrefs(engine::Preferences::Open(store));
    engine.RegisterScene("Plain", [](Engine& e) { e.CreateObject("plain"); });
    engine.RegisterScene(
        "Needy", [](Engine& e) { e.CreateObject("needy"); },
        engine::SceneNeeds().System<NeededSystem>("Needed").System<OtherNeededSystem>("OtherNeeded").Prefs());
    // A scene registered without needs loads whatever is attached, and gives the test something to
    // lose.
    engine.LoadSceneNow("Plain");
    if (!c.missing) {
      engine.LoadSceneNow("Needy");
      EXPECT_NE(engine.Find("needy"), nullptr);
      EXPECT_EQ(&engine.Service<NeededSystem>(), engine.GetSystem<NeededSystem>());
      continue;
    }
    try {
      engine.LoadSceneNow("Needy");
      ADD_FAILURE() << "loaded without what it needs";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("scene 'Needy' ") + c.missing), std::string::npos)
          << e.what();
    }
    // The check comes before the unloading, so a refused load leaves the old scene and its name as
    // they were.
    EXPECT_NE(engine.Find("plain"), nullptr) << "the scene before stays";
    EXPECT_EQ(engine.ActiveSceneName(), "Plain");
    // The same check at a frame's end.
    engine.LoadScene("Needy");
    // LoadScene only queues the request; the missing needs are reported by the Frame call that
    // tries to carry it out.
    EXPECT_THROW(engine.Frame(0.02f), std::logic_error);
    EXPECT_NE(engine.Find("plain"), nullptr);
    // In the NoPrefs case the system is attached, so Service would return it and not throw.
    if (!c.attachSystem) {
      EXPECT_THROW(engine.Service<NeededSystem>(), std::logic_error);
    }
  }
}

TEST(RandomDraws, BoundsAndSeeding) {
  engine::Random::InitState(7);
  bool sawMin = false;
  // Integers exclude the upper bound, while the check on floats allows 3 itself.
  for (int i = 0; i < 2000; ++i) {
    int v = engine::Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "the upper bound is excluded";
    sawMin |= v == 0;
    float f = engine::Random::Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_TRUE(sawMin);
  // An empty range gives its lower bound.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  engine::Random::InitState(42);
  int a = engine::Random::Range(0, 1000);
  engine::Random::InitState(42);
  EXPECT_EQ(engine::Random::Range(0, 1000), a);
  // Two generators with the same seed must give the same draws one by one, without sharing state.
  engine::SeededRandom s1(3), s2(3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s1.Next(100), s2.Next(100));
  // The real draw reaches both ends.
  engine::SeededRandom r(1);
  float lo = 1, hi = 0;
  // Of 200000 even draws about 20 should fall within 1e-4 of each end, so both checks below have a
  // wide margin; the fixed seed makes the result repeat.
  for (int i = 0; i < 200000; ++i) {
    float f = r.NextFloat01();
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1 - 1e-4f);
}

}  // namespace
