// Collision world: trigger enters, membership of colliders, ray casts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MoveObserver.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayFan.h"
#include "engine/physics/SphereCollider.h"

using engine::Body;
using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Component;
using engine::Engine;
using engine::Physics;
using engine::Quat;
using engine::Ref;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;

namespace {

using Log = std::vector<std::string>;

// Logs "receiver<other" for every trigger enter it gets.
class Probe : public Component {
  ENGINE_COMPONENT(Probe)
 public:
  Probe(Log& log, std::string tag = "") : log_(log), tag_(std::move(tag)) {}
  std::function<void(Probe&, Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    log_.push_back(GetObject().Name() + tag_ + "<" + other.GetObject().Name());
    if (onEnter) onEnter(*this, other);
  }

 private:
  Log& log_;
  std::string tag_;
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 2e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class PhysicsWorldTest : public testing::Test {
 public:
  PhysicsWorldTest() { physics = engine.AddSystem(std::make_unique<Physics>()); }

  // A racer: an upright capsule (radius 0.5, height 2) with a body, and a probe.
  SceneObject* Racer(const std::string& name, Vec3 at, bool body = true) {
    SceneObject* o = engine.CreateObject(name);
    o->SetPosition(at);
    o->AddComponent<CapsuleCollider>();
    if (body) o->AddComponent<Body>();
    o->AddComponent<Probe>(log);
    return o;
  }
  // A box collider of `size`, a trigger unless told otherwise, with a probe.
  SceneObject* Box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}, bool trigger = true) {
    SceneObject* o = engine.CreateObject(name);
    o->SetPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    o->AddComponent<Probe>(log);
    return o;
  }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.Frame(Engine::kFixedDeltaTime);
  }
  std::string HitName(Vec3 origin, Vec3 dir, float length) {
    auto hit = physics->Raycast(origin, dir, length);
    return hit ? hit->object->Name() : "";
  }

  Engine engine;
  Physics* physics = nullptr;
  Log log;
};

// ---- trigger enters --------------------------------------------------------------------

TEST_F(PhysicsWorldTest, EnterFiresOnceWhileOverlapLastsAndAgainAfterReentering) {
  SceneObject* racer = Racer("Player", {0, 0, -5});
  Box("Gate", {0, 0, 0}, {4, 2, 1});
  Step();
  EXPECT_TRUE(log.empty());

  racer->SetPosition({0, 0, -0.2f});
  Step(3);
  EXPECT_EQ(log, (Log{"Player<Gate", "Gate<Player"}));

  racer->SetPosition({0, 0, 0.3f});  // still inside: nothing new
  Step(2);
  EXPECT_EQ(log.size(), 2u);

  racer->SetPosition({0, 0, 5});
  Step();
  racer->SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(PhysicsWorldTest, MoreTouchingPairsThanTheCollisionPoolsHoldAllEnter) {
  Racer("Player", {0, 0, 0});
  constexpr int kPickups = 600;  // beyond the pools kept for pairs and their contacts
  for (int i = 0; i < kPickups; ++i)
    Box("Pickup" + std::to_string(i), {0, 0.001f * static_cast<float>(i), 0});
  Step();
  EXPECT_EQ(log.size(), 2u * kPickups);
  log.clear();
  Step(3);
  EXPECT_TRUE(log.empty()) << "still touching: nothing new";
}

TEST_F(PhysicsWorldTest, ShapesWithinContactDistanceDoNotEnter) {
  // The sphere sits just off the box's corner: bounding boxes overlap and the shapes are
  // within contact distance (about 0.01 apart), but they do not touch.
  Box("Trigger", {0, 0, 0}, {2, 2, 2});
  SceneObject* ball = engine.CreateObject("Ball");
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  ball->AddComponent<Body>();
  ball->SetPosition({1.36f, 1.36f, 0});
  Step(2);
  EXPECT_TRUE(log.empty());
  ball->SetPosition({1.2f, 0, 0});
  Step();
  EXPECT_EQ(log, Log{"Trigger<Ball"});
}

struct PairCase {
  const char* name;
  bool racerBody;         // the racer carries a Body
  bool racerBodyEnabled;  // ... and it is enabled
  bool racerTrigger;      // the racer's capsule is a trigger
  bool boxTrigger;
  bool boxBody;
  bool fires;
};

class TriggerPairs : public PhysicsWorldTest, public testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, EnterNeedsATriggerAndABody) {
  const PairCase& c = GetParam();
  SceneObject* racer = Racer("Player", {0, 0, 0}, c.racerBody);
  racer->GetComponent<CapsuleCollider>()->isTrigger = c.racerTrigger;
  if (c.racerBody) racer->GetComponent<Body>()->SetEnabled(c.racerBodyEnabled);
  SceneObject* box = Box("Pickup", {0, 0, 0.5f}, {1, 1, 1}, c.boxTrigger);
  if (c.boxBody) box->AddComponent<Body>();
  Step(2);
  EXPECT_EQ(log, (c.fires ? Log{"Player<Pickup", "Pickup<Player"} : Log{}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerPairs,
    testing::Values(PairCase{"BodyEntersTrigger", true, true, false, true, false, true},
                    PairCase{"NoBodyNoCall", false, false, false, true, false, false},
                    PairCase{"DisabledBodyNoCall", true, false, false, true, false, false},
                    PairCase{"NoTriggerNoCall", true, true, false, false, false, false},
                    PairCase{"BodyOnTheTriggerSide", false, false, false, true, true, true},
                    PairCase{"TriggerBodyEntersSolid", true, true, true, false, false, true},
                    PairCase{"TwoTriggers", true, true, true, true, false, true}),
    [](const testing::TestParamInfo<PairCase>& info) { return info.param.name; });

// A racer running along +z at a speed (units a second), 0.02 s a step, through a finish 0.2
// deep at z 30: it enters the finish once, however far it goes in one step.
struct SpeedCase {
  const char* name;
  float speed;
};

class FastRacers : public PhysicsWorldTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(FastRacers, NeverStepOverATrigger) {
  SceneObject* racer = Racer("Player", {0, 0, 0});
  Box("Finish", {0, 0, 30}, {12, 4, 0.2f});
  Step();
  const float step = GetParam().speed * Engine::kFixedDeltaTime;
  for (int i = 1; i <= 200; ++i) {
    racer->SetPosition({0, 0, step * static_cast<float>(i)});
    Step();
  }
  EXPECT_EQ(log, (Log{"Player<Finish", "Finish<Player"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, FastRacers,
                         testing::Values(SpeedCase{"Running", 19}, SpeedCase{"JustOverItsReach", 60},
                                         SpeedCase{"ThroughInOneStep", 719}, SpeedCase{"PastTheTrack", 1e6f},
                                         SpeedCase{"Enormous", 1e30f}),
                         [](const testing::TestParamInfo<SpeedCase>& info) { return info.param.name; });

TEST_F(PhysicsWorldTest, TriggersPassedInOneStepEnterInTheOrderMet) {
  SceneObject* racer = Racer("Player", {0, 0, 0});
  // Made far first, so that by creation the far one would come first.
  Box("Far", {0, 0, 40}, {4, 4, 0.2f});
  Box("Near", {0, 0, 10}, {4, 4, 0.2f});
  Box("Aside", {20, 0, 20}, {4, 4, 0.2f});
  Step();
  racer->SetPosition({0, 0, 60});
  Step();
  EXPECT_EQ(log, (Log{"Player<Near", "Near<Player", "Player<Far", "Far<Player"}));
}

TEST_F(PhysicsWorldTest, AFastRacerStillInsideATriggerEntersItOnce) {
  SceneObject* racer = Racer("Player", {0, 0, 0});
  Box("Road", {0, 0, 20}, {4, 4, 10});
  Step();
  racer->SetPosition({0, 0, 18});  // swept into it and ends inside it
  Step();
  racer->SetPosition({0, 0, 22});
  Step();
  EXPECT_EQ(log, (Log{"Player<Road", "Road<Player"}));
}

TEST_F(PhysicsWorldTest, EveryEnabledComponentOfBothObjectsGetsTheOtherCollider) {
  SceneObject* racer = Racer("Player", {0, 0, 0});
  Probe* second = racer->AddComponent<Probe>(log, "#2");
  racer->AddComponent<Probe>(log, "#off")->SetEnabled(false);
  SceneObject* pickup = Box("Money", {0, 0, 0});
  auto* trigger = pickup->GetComponent<BoxCollider>();
  Collider* seenByRacer = nullptr;
  second->onEnter = [&](Probe&, Collider& other) { seenByRacer = &other; };
  Step();
  EXPECT_EQ(log, (Log{"Player<Money", "Player#2<Money", "Money<Player"}));
  EXPECT_EQ(seenByRacer, trigger);
}

TEST_F(PhysicsWorldTest, PickupDestroyedInItsCallbackCountsOnceForTwoRacers) {
  // Both racers reach the pickup in the same step; the pickup removes itself on the first.
  Box("Money", {0, 0, 0});
  Racer("Rivals1", {-0.4f, 0, 0});
  Racer("Rivals2", {0.4f, 0, 0});
  int pickups = 0;
  SceneObject* money = engine.Find("Money");
  money->GetComponent<Probe>()->onEnter = [&](Probe& p, Collider&) {
    ++pickups;
    p.GetEngine().Destroy(&p.GetObject());
  };
  Step();
  EXPECT_EQ(pickups, 1);
  // The first pair ran both sides; after the mark no one hears of the pickup again.
  EXPECT_EQ(log, (Log{"Money<Rivals1"}));
  Step(3);
  EXPECT_EQ(pickups, 1);
  EXPECT_EQ(physics->ColliderCount(), 2);
}

TEST_F(PhysicsWorldTest, CallbacksMayHideDisableAndCreate) {
  Box("Gate", {0, 0, 0});
  Box("Rock", {0, 0, 0.2f});
  SceneObject* racer = Racer("Player", {0, 0, 0});
  Ref<SceneObject> made;
  // The gate hides the rock (pending pair (Rock, Player) dies) and creates a trigger under
  // the racer, which enters on the next step.
  engine.Find("Gate")->GetComponent<Probe>()->onEnter = [&](Probe& p, Collider&) {
    p.GetEngine().Find("Rock")->SetActive(false);
    if (!made) {
      SceneObject* o = p.GetEngine().CreateObject("Made");
      o->SetPosition({0, 0, 0});
      o->AddComponent<SphereCollider>()->isTrigger = true;
      o->AddComponent<Probe>(log);
      made = o;
    }
  };
  // The racer turns its own capsule off when the made trigger reaches it.
  racer->GetComponent<Probe>()->onEnter = [&](Probe& p, Collider& other) {
    if (other.GetObject().Name() == "Made") p.GetObject().GetComponent<CapsuleCollider>()->SetEnabled(false);
  };
  Step();
  EXPECT_EQ(log, (Log{"Gate<Player", "Player<Gate"}));
  Step();
  // The capsule left at once: the made trigger's own components hear nothing.
  EXPECT_EQ(log, (Log{"Gate<Player", "Player<Gate", "Player<Made"}));
  EXPECT_FALSE(racer->GetComponent<CapsuleCollider>()->InWorld());
}

TEST_F(PhysicsWorldTest, TriggerMovedByCodeWithoutBodyIsSynced) {
  Racer("Player", {0, 0, 0});
  SceneObject* bundle = Box("Bundle", {3, 0, 0});
  Step(5);  // long enough to settle as a never-moving collider
  EXPECT_TRUE(log.empty());
  bundle->SetPosition({0.8f, 0, 0});
  Step();
  EXPECT_EQ(log, (Log{"Player<Bundle", "Bundle<Player"}));
}

TEST_F(PhysicsWorldTest, ChildColliderFollowsMovingParent) {
  Racer("Player", {0, 0, 10});
  SceneObject* road = engine.CreateObject("Road");
  SceneObject* pickup = Box("Pickup", {0, 0, 0});
  pickup->SetParent(road);
  Step(2);
  road->SetPosition({0, 0, 10});
  Step();
  EXPECT_EQ(log, (Log{"Player<Pickup", "Pickup<Player"}));
}

TEST_F(PhysicsWorldTest, RotatedAndScaledBoxTriggersWhereItReaches) {
  // A unit box stretched 6 along its x, turned 90 degrees: it reaches 3 along world z.
  SceneObject* wall = Box("Wall", {0, 0, 0});
  wall->SetLocalScale({6, 1, 1});
  wall->SetEulerAngles({0, 90, 0});
  SceneObject* ball = engine.CreateObject("Ball");
  ball->AddComponent<SphereCollider>()->radius = 0.2f;
  ball->AddComponent<Body>();
  ball->SetPosition({1.5f, 0, 0});  // beyond the turned box's half width of 0.5
  Step();
  EXPECT_TRUE(log.empty());
  ball->SetPosition({0, 0, 2.7f});
  Step();
  EXPECT_EQ(log, Log{"Wall<Ball"});
}

// ---- membership ------------------------------------------------------------------------

struct LeaveCase {
  const char* name;
  std::function<void(Engine&, SceneObject& pickup)> leave;
  std::function<void(SceneObject& pickup)> rejoin;  // null: gone for good
};

class Leaving : public PhysicsWorldTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, ColliderLeavesRaysAndTriggersAtOnce) {
  const LeaveCase& c = GetParam();
  SceneObject* holder = engine.CreateObject("Holder");
  SceneObject* pickup = Box("Pickup", {0, 0, 0});
  pickup->SetParent(holder);
  Step();
  ASSERT_EQ(HitName({0, 0, -5}, {0, 0, 1}, 10), "Pickup");
  c.leave(engine, *pickup);
  EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}, 10), "") << "out of rays in the same frame";
  Racer("Player", {0, 0, 0.3f});  // overlaps the pickup, just behind its front face
  Step(2);
  EXPECT_TRUE(log.empty());
  if (!c.rejoin) return;
  c.rejoin(*pickup);
  EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}, 10), "Pickup");
  Step();
  // The pickup rejoined after the racer, so the racer's side hears first.
  EXPECT_EQ(log, (Log{"Player<Pickup", "Pickup<Player"}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Leaving,
    testing::Values(
        LeaveCase{"Disabled",
                  [](Engine&, SceneObject& p) { p.GetComponent<BoxCollider>()->SetEnabled(false); },
                  [](SceneObject& p) { p.GetComponent<BoxCollider>()->SetEnabled(true); }},
        LeaveCase{"ObjectHidden", [](Engine&, SceneObject& p) { p.SetActive(false); },
                  [](SceneObject& p) { p.SetActive(true); }},
        LeaveCase{"ParentHidden", [](Engine&, SceneObject& p) { p.Parent()->SetActive(false); },
                  [](SceneObject& p) { p.Parent()->SetActive(true); }},
        LeaveCase{"ComponentRemoved",
                  [](Engine& e, SceneObject& p) { e.Destroy(p.GetComponent<BoxCollider>()); }, nullptr},
        LeaveCase{"ObjectDestroyed", [](Engine& e, SceneObject& p) { e.Destroy(&p); }, nullptr},
        LeaveCase{"ParentDestroyed", [](Engine& e, SceneObject& p) { e.Destroy(p.Parent()); }, nullptr}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

TEST_F(PhysicsWorldTest, RemovingTheRayBoxKeepsTheSeparateTriggerWorking) {
  // A money bundle: a solid box the rays find, and a larger trigger for the pickup.
  SceneObject* bundle = Box("MoneyBundlePrefab(Clone)", {0, 0, 0}, {1, 1, 1}, false);
  auto* trigger = bundle->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {2, 2, 2};
  trigger->includeInRaycasts = false;
  Step();
  auto hit = physics->Raycast({0, 0, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NE(hit->collider, trigger);
  engine.Destroy(bundle->GetComponent<BoxCollider>());
  EXPECT_FALSE(physics->Raycast({0, 0, -5}, {0, 0, 1}, 10));
  Racer("Rivals1", {0, 0, -1.2f});
  Step(2);
  EXPECT_EQ(log, (Log{"MoneyBundlePrefab(Clone)<Rivals1", "Rivals1<MoneyBundlePrefab(Clone)"}));
  EXPECT_TRUE(trigger->InWorld());
}

TEST_F(PhysicsWorldTest, SceneReloadEmptiesTheWorld) {
  engine.RegisterScene("T", [this](Engine&) {
    Box("Pickup", {0, 0, 0});
    Racer("Player", {0, 0, 3});
  });
  engine.LoadSceneNow("T");
  Step();
  EXPECT_EQ(physics->ColliderCount(), 2);
  engine.LoadScene("T");
  Step();  // the reload happens at the end of this frame
  EXPECT_EQ(physics->ColliderCount(), 2);
  engine.Find("Player")->SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(log, (Log{"Pickup<Player", "Player<Pickup"}));
}

// Entries are found by id from the pair pass; ids start afresh when the world empties, here by
// destroys, while a pair from before may still name old ones.
TEST_F(PhysicsWorldTest, AWorldEmptiedByDestroysTellsEntersAgain) {
  SceneObject* rock = nullptr;
  SceneObject* pickup = Box("Pickup", {0, 0, 0});
  SceneObject* player = Racer("Player", {0, 0, 0});
  Step();
  ASSERT_EQ(log, (Log{"Pickup<Player", "Player<Pickup"}));
  for (int round = 0; round < 2; ++round) {
    for (SceneObject* o : {rock, pickup, player}) engine.Destroy(o);
    Step();
    ASSERT_EQ(physics->ColliderCount(), 0);
    log.clear();
    rock = Box("Rock", {0, 0, 5});
    pickup = Box("Pickup", {0, 0, 0});
    player = Racer("Player", {0, 0, 0});
    Step();
    EXPECT_EQ(log, (Log{"Pickup<Player", "Player<Pickup"})) << "round " << round;
  }
}

// ---- ray casts -------------------------------------------------------------------------

struct RayCase {
  const char* name;
  Vec3 origin, direction;
  float length;
  const char* hits;  // "" for none
  float distance;
  Vec3 normal;
};

// Scene: boxes "Near" at z 3 and "Far" at z 6 (unit, on the z axis), trigger "Zone" (a 2x2x2
// trigger at x 10), sphere "Ball" (radius 1 at y 10), capsule "Pill" (along x, radius 0.5,
// height 4, at y -10), "Hidden" box at x -10 left out of rays, "Rotated" box at x 20 stretched
// 4 along its x and turned 90 degrees about y, its center moved 1 along its own x.
class Rays : public PhysicsWorldTest, public testing::WithParamInterface<RayCase> {
 protected:
  void SetUp() override {
    Box("Near", {0, 0, 3}, {1, 1, 1}, false);
    Box("Far", {0, 0, 6}, {1, 1, 1}, false);
    Box("Zone", {10, 0, 0}, {2, 2, 2}, true);
    SceneObject* ball = engine.CreateObject("Ball");
    ball->SetPosition({0, 10, 0});
    ball->AddComponent<SphereCollider>()->radius = 1;
    SceneObject* pill = engine.CreateObject("Pill");
    pill->SetPosition({0, -10, 0});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->height = 4;
    capsule->direction = 0;
    Box("Hidden", {-10, 0, 0}, {1, 1, 1}, false)->GetComponent<BoxCollider>()->includeInRaycasts = false;
    // A sphere takes the largest of its object's scales: radius 0.5 on (1, 3, 0.5) reaches 1.5.
    SceneObject* egg = engine.CreateObject("Egg");
    egg->SetPosition({30, 10, 0});
    egg->SetLocalScale({1, 3, 0.5f});
    egg->AddComponent<SphereCollider>()->radius = 0.5f;
    SceneObject* rotated = Box("Rotated", {20, 0, 0}, {1, 1, 1}, false);
    rotated->SetLocalScale({4, 1, 1});
    rotated->SetEulerAngles({0, 90, 0});                           // its x now points along world -z
    rotated->GetComponent<BoxCollider>()->center = {0.25f, 0, 0};  // 1 world unit along -z
    Step();
  }
};

TEST_P(Rays, NearestHitWithinLength) {
  const RayCase& c = GetParam();
  auto hit = physics->Raycast(c.origin, c.direction, c.length);
  if (std::string(c.hits).empty()) {
    EXPECT_FALSE(hit) << "hit " << hit->object->Name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->Name(), c.hits);
  EXPECT_EQ(hit->collider, hit->object->GetComponent<Collider>());
  EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
  ExpectNear(hit->point, c.origin + c.direction.Normalized() * c.distance);
  ExpectNear(hit->normal, c.normal, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Rays,
    testing::Values(
        RayCase{"NearestOfTwo", {0, 0, 0}, {0, 0, 1}, 10, "Near", 2.5f, {0, 0, -1}},
        RayCase{"FromTheOtherSide", {0, 0, 10}, {0, 0, -1}, 10, "Far", 3.5f, {0, 0, 1}},
        RayCase{"UnnormalizedDirection", {0, 0, 0}, {0, 0, 7}, 10, "Near", 2.5f, {0, 0, -1}},
        RayCase{"TooShort", {0, 0, 0}, {0, 0, 1}, 2.4f, "", 0, {}},
        RayCase{"OriginInsideIsIgnored", {0, 0, 3}, {0, 0, 1}, 10, "Far", 2.5f, {0, 0, -1}},
        RayCase{"OriginInsideOnlyCollider", {0, 0, 6}, {0, 0, 1}, 10, "", 0, {}},
        RayCase{"TriggersAreHit", {5, 0, 0}, {1, 0, 0}, 10, "Zone", 4, {-1, 0, 0}},
        RayCase{"LeftOutOfRays", {-5, 0, 0}, {-1, 0, 0}, 10, "", 0, {}},
        RayCase{"Sphere", {0, 10, -5}, {0, 0, 1}, 10, "Ball", 4, {0, 0, -1}},
        RayCase{"CapsuleAlongX", {5, -10, 0}, {-1, 0, 0}, 10, "Pill", 3, {1, 0, 0}},
        RayCase{"CapsuleRoundSide", {0, -5, 0}, {0, -1, 0}, 10, "Pill", 4.5f, {0, 1, 0}},
        RayCase{"RotatedScaledBoxAlongZ", {20, 0, -10}, {0, 0, 1}, 20, "Rotated", 7, {0, 0, -1}},
        RayCase{"RotatedScaledBoxAcross", {25, 0, -2.9f}, {-1, 0, 0}, 10, "Rotated", 4.5f, {1, 0, 0}},
        RayCase{"RotatedScaledBoxMissesPastItsEnd", {25, 0, 1.2f}, {-1, 0, 0}, 10, "", 0, {}},
        // Rays that start just outside a face hit that box, not the one behind it.
        RayCase{"JustInFrontOfABoxFace", {0, 0, 2.49f}, {0, 0, 1}, 10, "Near", 0.01f, {0, 0, -1}},
        RayCase{"VeryJustInFrontOfABoxFace", {0, 0, 2.499f}, {0, 0, 1}, 10, "Near", 0.001f, {0, 0, -1}},
        RayCase{"JustOutsideABoxFaceSideways", {0.51f, 0, 3}, {-1, 0, 0}, 10, "Near", 0.01f, {1, 0, 0}},
        RayCase{"JustInFrontOfATurnedBox", {20, 0, -3.01f}, {0, 0, 1}, 10, "Rotated", 0.01f, {0, 0, -1}},
        RayCase{"JustInFrontOfATrigger", {8.99f, 0, 0}, {1, 0, 0}, 10, "Zone", 0.01f, {-1, 0, 0}},
        RayCase{"JustOutsideTheSphere", {0, 10, -1.01f}, {0, 0, 1}, 10, "Ball", 0.01f, {0, 0, -1}},
        RayCase{"SphereOnAStretchedObject", {30, 10, -5}, {0, 0, 1}, 10, "Egg", 3.5f, {0, 0, -1}},
        RayCase{"SphereOnAStretchedObjectFromAbove", {30, 15, 0}, {0, -1, 0}, 10, "Egg", 3.5f, {0, 1, 0}},
        RayCase{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, 10, "", 0, {}},
        RayCase{"NegativeLength", {0, 0, 0}, {0, 0, 1}, -10, "", 0, {}},
        RayCase{"ZeroLength", {0, 0, 2.5f}, {0, 0, 1}, 0, "", 0, {}}),
    [](const testing::TestParamInfo<RayCase>& info) { return info.param.name; });

// A fan gathered at the ray's origin answers every case as the single ray does: the same
// collider, and the same distance, point and normal within the single ray's own precision (its
// cast stops within 1e-3 of a surface; the fan's tests are exact).
TEST_P(Rays, AFanFromTheSameOriginAnswersAsTheRay) {
  const RayCase& c = GetParam();
  engine::RayFan fan;
  physics->Gather(fan, c.origin, 40.0f);
  auto ray = physics->Raycast(c.origin, c.direction, c.length);
  auto cast = physics->Cast(fan, c.direction, c.length);
  ASSERT_EQ(ray.has_value(), cast.has_value());
  if (!ray) return;
  EXPECT_EQ(cast->collider, ray->collider);
  EXPECT_EQ(cast->object, ray->object);
  EXPECT_NEAR(cast->distance, ray->distance, 2e-3f);
  ExpectNear(cast->point, ray->point);
  ExpectNear(cast->normal, ray->normal, 1e-2f);
}

TEST_F(PhysicsWorldTest, AFanPassesOverCollidersThatLeftAfterTheGathering) {
  SceneObject* nearBox = Box("Near", {0, 0, 3}, {1, 1, 1}, false);
  Box("Far", {0, 0, 6}, {1, 1, 1}, false);
  Step();
  engine::RayFan fan;
  physics->Gather(fan, {0, 0, 0}, 10.0f);
  EXPECT_EQ(physics->Cast(fan, {0, 0, 1}, 10)->object->Name(), "Near");
  engine.Destroy(nearBox->GetComponent<BoxCollider>());  // out of the world at once
  EXPECT_EQ(physics->Cast(fan, {0, 0, 1}, 10)->object->Name(), "Far");
  EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}, 10), "Far");
  // Rays reach no further than the fan was gathered for.
  engine::RayFan shortFan;
  physics->Gather(shortFan, {0, 0, 0}, 4.0f);
  EXPECT_FALSE(physics->Cast(shortFan, {0, 0, 1}, 10));
  engine::RayFan never;
  EXPECT_FALSE(physics->Cast(never, {0, 0, 1}, 10));
}

// A fan kept over steps sees its colliders where they are now: one without a body (its move
// makes a new layout) and a body (which moves without one) alike, into the ray and out of it.
TEST_F(PhysicsWorldTest, AFanKeptOverStepsSeesItsCollidersWhereTheyAreNow) {
  for (const bool withBody : {false, true}) {
    const Vec3 origin{withBody ? 30.0f : 0.0f, 0, 0};
    SceneObject* mover = Box(withBody ? "Body" : "Box", origin + Vec3{5, 0, 4}, {1, 1, 1}, false);
    if (withBody) mover->AddComponent<Body>();
    Box("Wall", origin + Vec3{0, 0, 8}, {1, 1, 1}, false);
    Step();
    engine::RayFan fan;
    physics->Gather(fan, origin, 10.0f);
    auto cast = [&] {
      auto hit = physics->Cast(fan, {0, 0, 1}, 10);
      EXPECT_EQ(hit ? hit->object->Name() : "", HitName(origin, {0, 0, 1}, 10));
      return hit ? hit->object->Name() : "";
    };
    EXPECT_EQ(cast(), "Wall");
    mover->SetPosition(origin + Vec3{0, 0, 4});
    Step();
    EXPECT_EQ(cast(), mover->Name());
    mover->SetPosition(origin + Vec3{-5, 0, 4});
    Step();
    EXPECT_EQ(cast(), "Wall");
  }
}

TEST_F(PhysicsWorldTest, RaysSeeCollidersMovedAndResizedSinceTheStep) {
  SceneObject* box = Box("Target", {0, 0, 5}, {1, 1, 1}, false);
  Step();
  box->SetPosition({0, 0, 8});
  engine.Frame(0.001f);  // a frame with no physics step
  EXPECT_NEAR(physics->Raycast({0, 0, 0}, {0, 0, 1}, 20)->distance, 7.5f, 2e-3f);
  box->GetComponent<BoxCollider>()->size = {1, 1, 3};
  box->SetLocalScale({1, 1, 2});
  physics->SyncTransforms();
  EXPECT_NEAR(physics->Raycast({0, 0, 0}, {0, 0, 1}, 20)->distance, 5.0f, 2e-3f);
}

// A pickup without a body that kept moving far from every body, last to z 80 from around z 50:
// whatever looks for it next (a ray, an overlap query, a racer) finds it at z 80 only.
struct FarMoveCase {
  const char* name;
  std::function<std::vector<std::string>(PhysicsWorldTest&, SceneObject& racer, SceneObject& pickup)> look;
  std::vector<std::string> found;
};

class FarMoves : public PhysicsWorldTest, public testing::WithParamInterface<FarMoveCase> {};

TEST_P(FarMoves, AreSeenWhereTheColliderIsNow) {
  SceneObject* racer = Racer("Player", {0, 0, 0});
  SceneObject* pickup = Box("Pickup", {0, 0, 50});
  for (int i = 0; i < 5; ++i) {
    pickup->SetPosition({0, 0.1f * static_cast<float>(i), 50});  // bobbing, far from the racer
    Step();
  }
  pickup->SetPosition({0, 0, 80});
  Step();
  EXPECT_EQ(GetParam().look(*this, *racer, *pickup), GetParam().found);
}

std::vector<std::string> RayHits(PhysicsWorldTest& t, std::vector<std::pair<Vec3, Vec3>> rays, float length) {
  std::vector<std::string> hits;
  for (const auto& [origin, direction] : rays) hits.push_back(t.HitName(origin, direction, length));
  return hits;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, FarMoves,
    testing::Values(FarMoveCase{"RayAtTheNewPlace",
                                [](PhysicsWorldTest& t, SceneObject&, SceneObject&) {
                                  return RayHits(t, {{{0, 0, 70}, {0, 0, 1}}}, 20);
                                },
                                {"Pickup"}},
                    FarMoveCase{"RayAtTheOldPlace",
                                [](PhysicsWorldTest& t, SceneObject&, SceneObject&) {
                                  return RayHits(t, {{{0, 0, 45}, {0, 0, 1}}}, 10);
                                },
                                {""}},
                    // A fan tests the held collider where it is now, without handing it over.
                    FarMoveCase{"FanAtTheNewPlaceAndAtTheOld",
                                [](PhysicsWorldTest& t, SceneObject&, SceneObject&) {
                                  std::vector<std::string> hits;
                                  for (Vec3 origin : {Vec3{0, 0, 72}, Vec3{0, 0, 45}}) {
                                    engine::RayFan fan;
                                    t.physics->Gather(fan, origin, 10);
                                    for (Vec3 d : {Vec3{0, 0, 1}, Vec3{0.05f, 0, 1}, Vec3{1, 0, 0}}) {
                                      auto hit = t.physics->Cast(fan, d, 10);
                                      hits.push_back(hit ? hit->object->Name() : "");
                                    }
                                  }
                                  return hits;
                                },
                                {"Pickup", "Pickup", "", "", "", ""}},
                    // A sweep from one origin: the later rays fall inside the first one's reach.
                    FarMoveCase{"SweepFromOneOrigin",
                                [](PhysicsWorldTest& t, SceneObject&, SceneObject&) {
                                  return RayHits(t,
                                                 {{{0, 0, 72}, {1, 0, 0}},
                                                  {{0, 0, 72}, {0, 0, 1}},
                                                  {{0, 0, 72}, {0.05f, 0, 1}}},
                                                 10);
                                },
                                {"", "Pickup", "Pickup"}},
                    FarMoveCase{"LongerRayFromTheSameOrigin",
                                [](PhysicsWorldTest& t, SceneObject&, SceneObject&) {
                                  std::vector<std::string> hits = RayHits(t, {{{0, 0, 60}, {0, 0, 1}}}, 5);
                                  hits.push_back(t.HitName({0, 0, 60}, {0, 0, 1}, 30));
                                  return hits;
                                },
                                {"", "Pickup"}},
                    FarMoveCase{"RayAfterItMovedOnAgain",
                                [](PhysicsWorldTest& t, SceneObject&, SceneObject& pickup) {
                                  std::vector<std::string> hits = RayHits(t, {{{0, 0, 70}, {0, 0, 1}}}, 20);
                                  pickup.SetPosition({0, 0, 120});
                                  t.Step();
                                  hits.push_back(t.HitName({0, 0, 70}, {0, 0, 1}, 20));
                                  hits.push_back(t.HitName({0, 0, 110}, {0, 0, 1}, 20));
                                  return hits;
                                },
                                {"Pickup", "", "Pickup"}},
                    FarMoveCase{"OverlapQueries",
                                [](PhysicsWorldTest& t, SceneObject&, SceneObject&) {
                                  std::vector<std::string> found;
                                  for (Vec3 at : {Vec3{0, 0, 50}, Vec3{0, 0, 80}}) {
                                    std::string names;
                                    for (Collider* c : t.physics->OverlapSphere(at, 1))
                                      names += c->GetObject().Name();
                                    found.push_back(names);
                                  }
                                  return found;
                                },
                                {"", "Pickup"}},
                    FarMoveCase{"RacerAtTheOldPlace",
                                [](PhysicsWorldTest& t, SceneObject& racer, SceneObject&) {
                                  racer.SetPosition({0, 0, 50});
                                  t.Step();
                                  return t.log;
                                },
                                {}},
                    FarMoveCase{"RacerAtTheNewPlace",
                                [](PhysicsWorldTest& t, SceneObject& racer, SceneObject&) {
                                  racer.SetPosition({0, 0, 80});
                                  t.Step();
                                  return t.log;
                                },
                                {"Player<Pickup", "Pickup<Player"}},
                    // The pickup moves onto the racer in the same step as the racer moves next to it.
                    FarMoveCase{"BothMoveIntoEachOther",
                                [](PhysicsWorldTest& t, SceneObject& racer, SceneObject& pickup) {
                                  racer.SetPosition({0, 0, 100});
                                  pickup.SetPosition({0, 0, 100.5f});
                                  t.Step();
                                  return t.log;
                                },
                                {"Player<Pickup", "Pickup<Player"}}),
    [](const testing::TestParamInfo<FarMoveCase>& info) { return std::string(info.param.name); });

// A held collider whose center sits off its object: far turns of the object swing the center
// (from z 66 to z 54), and a racer or a ray finds it where it swung to.
class SwungCenter : public PhysicsWorldTest {
 protected:
  void SetUp() override {
    racer = Racer("Player", {0, 0, 0});
    SceneObject* pivot = Box("Pivot", {0, 0, 60});
    pivot->GetComponent<BoxCollider>()->center = {0, 0, 6};
    for (int yaw = 0; yaw <= 180; yaw += 30) {
      pivot->SetEulerAngles({0, static_cast<float>(yaw), 0});
      Step();
    }
  }
  SceneObject* racer = nullptr;
};

TEST_F(SwungCenter, ARacerTouchesItWhereItSwungTo) {
  racer->SetPosition({0, 0, 54});
  Step();
  EXPECT_EQ(log, (Log{"Player<Pivot", "Pivot<Player"}));
}

TEST_F(SwungCenter, ARayHitsItWhereItSwungTo) {
  EXPECT_EQ(HitName({0, 0, 50}, {0, 0, 1}, 3), "");
  EXPECT_EQ(HitName({0, 0, 50}, {0, 0, 1}, 8), "Pivot");
}

TEST_F(PhysicsWorldTest, OverlapSphereFindsTouchingColliders) {
  Box("A", {0, 0, 0});
  Box("B", {2, 0, 0}, {1, 1, 1}, false);
  Box("C", {0, 0, 3});
  std::vector<std::string> names;
  for (Collider* c : physics->OverlapSphere({1, 0, 0}, 0.6f)) names.push_back(c->GetObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(physics->OverlapSphere({1, 0, 0}, 0).empty());
}

// ---- far colliders ---------------------------------------------------------------------
// A step reads only the colliders that moved and those near the bodies along z; whatever brings
// a far collider next to a body in one step still fires in that step.

struct BroughtNearCase {
  const char* name;
  // Called after a few steps with the racer at z 0 and the pickup far away at z 500.
  std::function<void(PhysicsWorldTest&, SceneObject& pickup)> bringNear;
  friend void PrintTo(const BroughtNearCase& c, std::ostream* os) { *os << c.name; }
};

class FarColliderBroughtNear : public PhysicsWorldTest,
                               public testing::WithParamInterface<BroughtNearCase> {};

TEST_P(FarColliderBroughtNear, FiresInTheSameStep) {
  Racer("Player", {0, 0, 0});
  SceneObject* pickup = Box("Pickup", {0, 0, 500});
  Step(3);
  GetParam().bringNear(*this, *pickup);
  Step();
  EXPECT_EQ(log, (Log{"Player<Pickup", "Pickup<Player"}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, FarColliderBroughtNear,
    testing::Values(BroughtNearCase{"Teleported",
                                    [](PhysicsWorldTest&, SceneObject& p) {
                                      p.SetPosition({0, 0, 0.5f});
                                    }},
                    // Held (moving far from the body) when it is brought near.
                    BroughtNearCase{"TeleportedWhileBobbing",
                                    [](PhysicsWorldTest& t, SceneObject& p) {
                                      for (int i = 0; i < 3; ++i) {
                                        p.SetPosition({0, 0.1f * static_cast<float>(i), 500});
                                        t.Step();
                                      }
                                      p.SetPosition({0, 0, 0.5f});
                                    }},
                    BroughtNearCase{"UnderAMovedParent",
                                    [](PhysicsWorldTest& t, SceneObject& p) {
                                      SceneObject* road = t.engine.CreateObject("Road");
                                      road->SetPosition({0, 0, 500});
                                      p.SetParent(road);
                                      t.Step();
                                      road->SetPosition({0, 0, 0});
                                    }},
                    BroughtNearCase{"UnderAGrandparentTurnedAround",
                                    [](PhysicsWorldTest& t, SceneObject& p) {
                                      SceneObject* pivot = t.engine.CreateObject("Pivot");
                                      SceneObject* arm = t.engine.CreateObject("Arm", pivot);
                                      pivot->SetPosition({0, 0, 250});
                                      p.SetParent(arm);  // 250 ahead of the pivot
                                      t.Step();
                                      pivot->SetEulerAngles({0, 180, 0});  // now 250 behind it: at z 0
                                    }},
                    BroughtNearCase{"ReparentedKeepingItsLocalPlace",
                                    [](PhysicsWorldTest& t, SceneObject& p) {
                                      SceneObject* road = t.engine.CreateObject("Road");
                                      p.SetLocalPosition({0, 0, 0.5f - 500});
                                      road->SetPosition({0, 0, 500});
                                      t.Step();  // nothing moved in the world
                                      p.SetParent(nullptr, false);
                                      p.SetPosition({0, 0, 0.5f});
                                    }},
                    // Grown while far away: only the larger box reaches the racer from z 1.5.
                    BroughtNearCase{"ResizedWhileFar",
                                    [](PhysicsWorldTest& t, SceneObject& p) {
                                      p.GetComponent<BoxCollider>()->size = {3, 3, 3};
                                      t.Step();
                                      p.SetPosition({0, 0, 1.5f});
                                    }},
                    BroughtNearCase{"GivenABodyWhileFar",
                                    [](PhysicsWorldTest& t, SceneObject& p) {
                                      p.AddComponent<Body>();
                                      t.Step();
                                      p.SetPosition({0, 0, 0.5f});
                                    }},
                    // Its body taken away (twice, so it is filed and unfiled under the same z again) far
                    // away, then moved next to the racer.
                    BroughtNearCase{"AfterLosingItsBody",
                                    [](PhysicsWorldTest& t, SceneObject& p) {
                                      Body* body = p.AddComponent<Body>();
                                      t.Step();
                                      for (bool on : {false, true, false}) {
                                        body->SetEnabled(on);
                                        t.Step();
                                      }
                                      p.SetPosition({0, 0, 0.5f});
                                    }}),
    [](const testing::TestParamInfo<BroughtNearCase>& info) { return std::string(info.param.name); });

// Stands in for an object whose transform is owed: the object is moved, but the world is not
// told (this observer takes the world's place), as with a transform brought up to date only
// when it is read.
class UntoldMove : public engine::MoveObserver {
 public:
  void OnMoved(SceneObject&) override {}
};

// Whether the last physics step read the placement of `o`, moved since without telling the
// world: a placement worked out later than a fresh object's has a higher version.
bool ReadSinceMoved(Engine& engine, const SceneObject& o) {
  const uint64_t now = engine.CreateObject("Clock")->World().version;
  return o.World().version < now;
}

struct UntoldCase {
  const char* name;
  Vec3 from, to;  // of the pickup, the racer at z 0; along x or y only, as an owed one may move
  bool read;      // by the step
  Log log;
  friend void PrintTo(const UntoldCase& c, std::ostream* os) { *os << c.name; }
};

class UntoldMoves : public PhysicsWorldTest, public testing::WithParamInterface<UntoldCase> {};

TEST_P(UntoldMoves, AreReadNearTheBodiesOnly) {
  const UntoldCase& c = GetParam();
  Racer("Player", {0, 0, 0});
  SceneObject* pickup = Box("Pickup", c.from);
  Step(2);
  UntoldMove untold;
  pickup->SetMoveObserver(&untold);
  pickup->SetPosition(c.to);
  Step();
  EXPECT_EQ(ReadSinceMoved(engine, *pickup), c.read);
  EXPECT_EQ(log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, UntoldMoves,
    testing::Values(
        UntoldCase{"FarAway", {4, 0, 400}, {0, 0, 400}, false, {}},
        UntoldCase{"AheadBeyondItsReach", {4, 0, 10}, {0, 0, 10}, false, {}},
        UntoldCase{"FarBehind", {4, 0, -400}, {0, 0, -400}, false, {}},
        UntoldCase{"NearButApart", {4, 0, 3}, {2, 0, 3}, true, {}},
        UntoldCase{"SlidOntoTheRacer", {4, 0, 0.5f}, {0, 0, 0.5f}, true, {"Player<Pickup", "Pickup<Player"}},
        UntoldCase{
            "DroppedOntoTheRacer", {0, 5, 0.5f}, {0, 1, 0.5f}, true, {"Player<Pickup", "Pickup<Player"}}),
    [](const testing::TestParamInfo<UntoldCase>& info) { return std::string(info.param.name); });

// A query reads what it may reach, though no step did: the ray finds the pickup where it is now.
TEST_F(PhysicsWorldTest, AQueryReadsWhatNoStepReadAndFindsItWhereItIs) {
  Racer("Player", {0, 0, 0});
  SceneObject* pickup = Box("Pickup", {4, 0, 10});
  Step(2);
  UntoldMove untold;
  pickup->SetMoveObserver(&untold);
  pickup->SetPosition({0, 0, 10});
  Step();
  ASSERT_FALSE(ReadSinceMoved(engine, *pickup));
  EXPECT_EQ(HitName({0, 0, 2}, {0, 0, 1}, 10), "Pickup");
  engine::RayFan fan;
  physics->Gather(fan, {0, 0, 2}, 10);
  auto hit = physics->Cast(fan, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, pickup);
  EXPECT_NEAR(hit->distance, 7.5f, 2e-3f);
}

// A held collider (moved far from every body: Bullet still has it 5 units aside) found by a query
// that only just reaches it where it is; long ones and those whose center sits off their object
// reach farther than their object.
struct JustInReachCase {
  const char* name;
  Vec3 size;
  Vec3 center;
  float nearFaceZ;  // of the box, its object at z 100
  friend void PrintTo(const JustInReachCase& c, std::ostream* os) { *os << c.name; }
};

class HeldJustInReach : public PhysicsWorldTest, public testing::WithParamInterface<JustInReachCase> {
 protected:
  void SetUp() override {
    Racer("Player", {0, 0, 0});
    SceneObject* far = Box("Far", {5, 0, 100}, GetParam().size);
    far->GetComponent<BoxCollider>()->center = GetParam().center;
    Step(2);
    far->SetPosition({0, 0, 100});
    Step();
  }
  Vec3 Origin() const { return {0, 0, GetParam().nearFaceZ - 9.9f}; }
};

TEST_P(HeldJustInReach, ARayFindsIt) {
  EXPECT_EQ(HitName(Origin(), {0, 0, 1}, 9.8f), "");
  EXPECT_EQ(HitName(Origin(), {0, 0, 1}, 10), "Far");
}

TEST_P(HeldJustInReach, AFanFindsIt) {
  engine::RayFan fan;
  physics->Gather(fan, Origin(), 10);
  auto hit = physics->Cast(fan, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.9f, 2e-3f);
  EXPECT_FALSE(physics->Cast(fan, {0, 0, 1}, 9.8f));
}

TEST_P(HeldJustInReach, AnOverlapQueryFindsIt) {
  const Vec3 at = {0, 0, GetParam().nearFaceZ - 0.9f};
  EXPECT_TRUE(physics->OverlapSphere(at, 0.8f).empty());
  EXPECT_EQ(physics->OverlapSphere(at, 1.0f).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, HeldJustInReach,
    testing::Values(JustInReachCase{"Small", {1, 1, 1}, {}, 99.5f},
                    JustInReachCase{"Long", {1, 1, 40}, {}, 80},
                    JustInReachCase{"CenterOffItsObject", {1, 1, 1}, {0, 0, -15}, 84.5f}),
    [](const testing::TestParamInfo<JustInReachCase>& info) { return std::string(info.param.name); });

// ---- a long track ----------------------------------------------------------------------

// Pickups every 2 units over 4 km: the collision library holds only those near the racer or a
// query, yet the racer meets every one on its way, and queries far from it see what lies there.
class LongTrack : public PhysicsWorldTest {
 protected:
  static constexpr int kPickups = 2000;
  void SetUp() override {
    Racer("Player", {0, 0, 0});
    for (int i = 0; i < kPickups; ++i) Box("P" + std::to_string(i), {0, 0, 5 + 2.0f * static_cast<float>(i)});
    Step();
  }
};

TEST_F(LongTrack, TheRacerMeetsEveryPickupWhileTheLibraryHoldsTheNearOnes) {
  SceneObject* racer = engine.Find("Player");
  int most = 0;
  for (int step = 1; step <= 400; ++step) {
    racer->SetPosition({0, 0, 0.75f * static_cast<float>(step)});  // 3 pickups every 8 steps
    Step();
    most = std::max(most, physics->LibraryColliderCount());
  }
  int met = 0;
  for (int i = 0; i < kPickups; ++i) {
    const std::string name = "P" + std::to_string(i);
    const bool passed = 5 + 2.0f * static_cast<float>(i) < 300 - 1.0f;
    const auto count = std::count(log.begin(), log.end(), "Player<" + name);
    if (passed) {
      EXPECT_EQ(count, 1) << name;
    }
    met += static_cast<int>(count);
  }
  EXPECT_GT(met, 140);
  EXPECT_LT(most, 150) << "of " << physics->ColliderCount();
}

TEST_F(LongTrack, AFarQueryBringsInWhatItReachesUntilItIsLeftAlone) {
  const int near = physics->LibraryColliderCount();
  EXPECT_EQ(HitName({0, 0, 3000}, {0, 0, 1}, 10), "P1498");  // from 3000.5 to 3001.5
  engine::RayFan fan;
  physics->Gather(fan, {0, 0, 1500}, 10);
  auto hit = physics->Cast(fan, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->Name(), "P748");  // from 1500.5 to 1501.5
  EXPECT_EQ(physics->OverlapSphere({0, 0, 3995}, 0.6f).size(), 1u);
  EXPECT_GT(physics->LibraryColliderCount(), near);
  Step(120);
  EXPECT_EQ(physics->LibraryColliderCount(), near);
  EXPECT_EQ(HitName({0, 0, 3000}, {0, 0, 1}, 10), "P1498");
}

}  // namespace
