// Rivals: luck from the gap to the runner, forward motion, the sweep's rhythm and yaws, and
// what the money and rock rays see and decide.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <set>

#include "game/objects/Rock.h"
#include "game/racers/Rivals.h"
#include "game/racers/Tiers.h"
#include "tests/game/racers/RacersFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/VecExpect.h"

using testsupport::Num;

namespace {

using racerstest::RacersFixture;

constexpr float kPi = 3.14159265f;

// Tests measure from rival 1's ray origin and not from the rival's own position, since the rays
// start there. The helpers go through rival1, so each test calls Build before using them.
class RivalsTest : public RacersFixture {
 protected:
  // World position of rival 1's ray origin.
  engine::Vec3 Origin() const { return rival1->GetRayThrower()->Origin()->Position(); }

  // A point `distance` from rival 1's ray origin along yaw `yaw` degrees.
  engine::Vec3 AlongYaw(float yaw, float distance) const {
    // Yaw 0 looks along +z and yaw 90 along +x, which is why sine goes to x and cosine to z. Yaw
    // 30 at distance 6 gives an offset of about (3, 0, 5.2); the height stays that of the origin.
    float r = yaw * kPi / 180.0f;
    return Origin() + engine::Vec3{std::sin(r), 0, std::cos(r)} * distance;
  }

  // A rock tagged "Obstacle" with its sphere centre at `center`.
  Rock* MakeRock(engine::Vec3 center, float radius = 0.5f) {
    engine::SceneObject* o = engine_->CreateObject("Rock(Clone)");
    // The rays go by this tag. OnlyMoneyBundlesAndObstaclesSteer builds a rock without it, and
    // that one is left unjudged even though it has the Rock component.
    o->SetTag("Obstacle");
    o->SetPosition(center);
    auto* sphere = o->AddComponent<engine::SphereCollider>();
    sphere->radius = radius;
    sphere->isTrigger = true;
    return o->AddComponent<Rock>();
  }

  // Lines drawn from rival 1's origin.
  std::vector<engine::DebugLine> Rival1Lines() const {
    std::vector<engine::DebugLine> out;
    for (const auto& line : engine_->Debug().Lines()) {
      // The engine keeps one list of lines, so x tells the rivals apart: rival 1 starts at x -4
      // and rival 2 at 4. Origin is read at the time of the call, so lines drawn before rival 1
      // moved sideways no longer match.
      if (std::abs(line.from.x - Origin().x) < 1e-3f) out.push_back(line);
    }
    return out;
  }
};

struct LuckCase {
  float rivalZ;  // the runner stands at z 100
  int luck;
};

class Luck : public RivalsTest, public ::testing::WithParamInterface<LuckCase> {};

// The gap is the runner's z minus the rival's. With the runner at 100, a rival at 95 trails by
// exactly 5 and gets 80, one at 95.1 trails by 4.9 and keeps 50, and one at 110 is ahead and keeps
// 50 too.
TEST_P(Luck, RisesWhileTrailingByFiveOrMore) {
  Build(0, 0, 100);
  EXPECT_EQ(rival1->Luck(), 50);
  rival1->GetObject().SetPosition({-4, 0, GetParam().rivalZ});
  Frame();
  EXPECT_EQ(rival1->Luck(), GetParam().luck);
  // Going back to level shows that luck is worked out anew from the current gap and does not stay
  // at 80 once raised.
  rival1->GetObject().SetPosition({-4, 0, 100});
  Frame();
  EXPECT_EQ(rival1->Luck(), 50) << "luck falls back once level again";
}

INSTANTIATE_TEST_SUITE_P(Gaps, Luck,
                         ::testing::Values(LuckCase{95.0f, 80}, LuckCase{95.1f, 50}, LuckCase{60.0f, 80},
                                           LuckCase{100.0f, 50}, LuckCase{110.0f, 50}),
                         testsupport::NameBy([](const LuckCase& c) { return "RivalAt" + Num(c.rivalZ); }));

TEST_F(RivalsTest, StandsStillUntilStartedThenRunsAtItsSpeed) {
  Build();
  Frames(30);
  EXPECT_EQ(rival1->GetObject().Position(), (engine::Vec3{-4, 0, 0}));
  rival1->isStart = true;
  rival1->speed = 21;
  // Fifty frames make a second, so a frame lasts 0.02 s and a speed of 21 adds 0.42 to z per
  // frame. The tolerance allows for rounding over the fifty additions.
  Frames(50);  // one second
  EXPECT_NEAR(rival1->GetObject().Position().z, 21.0f, 1e-3f);
  EXPECT_FLOAT_EQ(rival1->GetObject().Position().x, -4.0f);
  EXPECT_EQ(rival2->GetObject().Position(), (engine::Vec3{4, 0, 0})) << "each rival has its own flag";
}

TEST_F(RivalsTest, SweepsEveryTenthFrameFromTheSceneStartBeforeTheRun) {
  Build();  // frame 1
  std::vector<int> sweepFrames;
  for (int frame = 2; frame <= 35; ++frame) {
    // A frame counts as a sweep when the list of lines grows. That works because lines last one
    // second, or fifty frames: those drawn in frame 10 are still there in frame 35, so expiry
    // can't hide a new sweep.
    size_t before = Rival1Lines().size();
    Frame();
    if (Rival1Lines().size() > before) sweepFrames.push_back(frame);
  }
  EXPECT_EQ(sweepFrames, (std::vector<int>{10, 20, 30}));
  EXPECT_FALSE(rival1->isStart);
}

TEST_F(RivalsTest, SweepCastsNineteenRedRaysFromMinusNinetyToNinety) {
  Build();
  // Clearing first leaves the lines of the one RayFire call below, so their number and order can
  // be compared exactly.
  engine_->Debug().ClearLines();
  rival1->RayFire();
  std::vector<engine::DebugLine> lines = Rival1Lines();
  std::vector<int> yaws;
  for (const auto& line : lines) {
    engine::Vec3 d = line.to - line.from;
    // This undoes AlongYaw: atan2 of x over z gives the yaw from +z. Rounding to whole degrees
    // removes the float error before the comparison with -90, -80 and so on up to 90, which also
    // fixes the order of the rays.
    yaws.push_back(static_cast<int>(std::lround(std::atan2(d.x, d.z) * 180.0f / kPi)));
    EXPECT_EQ(line.color, (engine::Color{1, 0, 0, 1}));
    EXPECT_NEAR(line.expiresAt - engine_->TimeExact(), 1.0, 1e-6);
    testsupport::ExpectNear(line.from, Origin());
  }
  std::vector<int> expected;
  for (int a = -90; a <= 90; a += 10) expected.push_back(a);
  EXPECT_EQ(yaws, expected);
}

// Each sweep ray is, to the bit, what turning the thrower to its yaw and reading the two points
// back gives, also after what the sweep works from changed since the last sweep: the rival
// turned, scaled or moved, the thrower moved, the satellite moved.
TEST_F(RivalsTest, SweepRaysAreTheTurnedThrowersAfterEveryChangeAboveIt) {
  Build();
  RayThrower& thrower = *rival1->GetRayThrower();
  engine::SceneObject& rival = rival1->GetObject();
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes pile up, as nothing is reset between them. By the time the thrower is moved, the
  // rival is already tilted, scaled and away from its start, so the later entries test
  // combinations. Reordering the list changes what each entry covers.
  const Change changes[] = {
      {"none", [] {}},
      {"RivalTurned",
       [&] {
         rival.SetEulerAngles({0, 33, 0});
       }},
      {"RivalTilted",
       [&] {
         rival.SetEulerAngles({7, -20, 3});
       }},
      {"RivalScaled",
       [&] {
         rival.SetLocalScale({1.5f, 0.8f, 1.25f});
       }},
      {"RivalMoved",
       [&] {
         rival.SetPosition({-2.5f, 0.25f, 40.125f});
       }},
      {"ThrowerMoved",
       [&] {
         thrower.GetObject().SetLocalPosition({0.3f, 1.2f, 0.6f});
       }},
      {"SatelliteMoved",
       [&] {
         thrower.Satellite()->SetLocalPosition({0.1f, -0.2f, 2.0f});
       }},
  };
  for (const Change& change : changes) {
    change.apply();
    for (int ray = 0; ray < rival1->SweepRayCount(); ++ray) {
      engine::Vec3 origin, direction;
      // The ray is asked for before the thrower is turned to its yaw. At that point the thrower
      // still has the rotation given for the previous ray, so the result must not depend on the
      // way the thrower happens to face.
      ASSERT_TRUE(rival1->SweepRay(ray, origin, direction));
      thrower.GetObject().SetRotation(engine::Quat::Euler(0, static_cast<float>(rival1->SweepYaw(ray)), 0));
      const engine::Vec3 turned = thrower.Origin()->Position();
      // Equality is exact on purpose. A shortcut that differs from the real turn in the last bit
      // of a float fails here.
      ASSERT_EQ(origin, turned) << change.name << " yaw " << rival1->SweepYaw(ray);
      ASSERT_EQ(direction, thrower.Satellite()->Position() - turned)
          << change.name << " yaw " << rival1->SweepYaw(ray);
    }
  }
}

struct RockYawCase {
  float yaw;
  bool judged;
};

class RockYaw : public RivalsTest, public ::testing::WithParamInterface<RockYawCase> {};

TEST_P(RockYaw, OnlyRaysWithinThirtyDegreesJudgeRocks) {
  Build();
  // At 6 units the neighbouring rays, ten degrees away, pass about 1.04 from the centre, more than
  // the radius of 0.4. Only the ray at the case's own yaw can meet the rock, so a rock at 40 is
  // not judged by the ray at 30.
  Rock* rock = MakeRock(AlongYaw(GetParam().yaw, 6.0f), 0.4f);
  rival1->RayFire();
  // The mark is a dependable sign because it is set whether or not the luck roll succeeds, so no
  // seed is needed here.
  EXPECT_EQ(rock->isDirty, GetParam().judged);
}

INSTANTIATE_TEST_SUITE_P(Yaws, RockYaw,
                         ::testing::Values(RockYawCase{0, true}, RockYawCase{30, true},
                                           RockYawCase{-30, true}, RockYawCase{40, false},
                                           RockYawCase{-40, false}, RockYawCase{80, false}),
                         testsupport::NameBy([](const RockYawCase& c) { return "Yaw" + Num(c.yaw); }));

TEST_F(RivalsTest, RockIsJudgedOnceByWhicheverRivalFindsItFirst) {
  Build();
  // Marked by the other rival: never dodged, however many sweeps see it.
  Rock* judged = MakeRock(AlongYaw(0, 5.0f));
  judged->isDirty = true;
  // Forty sweeps stand in for certainty. With luck at 50 or more, a rock that was rolled for on
  // each sweep would almost surely start a dodge in one of them.
  for (int i = 0; i < 40; ++i) rival1->RayFire();
  EXPECT_EQ(Tween().ActiveCount(), 0);
  // A fresh rock is marked by the first sweep whatever the roll, and then left alone.
  engine_->Destroy(&judged->GetObject());
  // The frame lets the destroyed rock leave the scene before a fresh one is put on the same spot.
  Frame();
  Rock* fresh = MakeRock(AlongYaw(0, 5.0f));
  rival1->RayFire();
  EXPECT_TRUE(fresh->isDirty);
  // Sweeps also run by themselves during these frames, every tenth one, and they too must leave
  // the marked rock alone.
  Frames(20);  // any dodge ends
  ASSERT_EQ(Tween().ActiveCount(), 0);
  for (int i = 0; i < 40; ++i) rival1->RayFire();
  EXPECT_EQ(Tween().ActiveCount(), 0);
}

TEST_F(RivalsTest, MoneyRaysReachSixAndRockRaysTen) {
  Build();
  // Both near faces seven units from the origin: the bundle straight ahead, the rock on the
  // ray at yaw 10, clear of the bundle.
  engine::SceneObject* bundle = Bundle(AlongYaw(0, 7.45f) - engine::Vec3{0, 0.5f, 0});
  // The centre at 7.5 less the radius of 0.5 puts the near face at 7. Rays ten degrees to either
  // side pass about 1.3 from the centre, so the ray at yaw 10 alone can mark it.
  Rock* rock = MakeRock(AlongYaw(10, 7.5f), 0.5f);
  for (int i = 0; i < 40; ++i) rival1->RayFire();
  EXPECT_NE(bundle->GetComponent<engine::BoxCollider>(), nullptr) << "a bundle at 7 is out of reach";
  EXPECT_TRUE(rock->isDirty) << "a rock at 7 is within reach";
}

TEST_F(RivalsTest, ClaimedBundleLosesItsRayBoxAndTheRivalMovesToItsX) {
  Build();
  // Seen from rival 1 at x -4, the bundle is 2 to the right and 3.5 ahead, about 30 degrees of yaw
  // and 4 units away, which is within the money rays' reach of six.
  engine::SceneObject* bundle = Bundle({-2, 0.5f, Origin().z + 3.5f});
  for (int i = 0; i < 30 && bundle->GetComponent<engine::BoxCollider>(); ++i) {
    rival1->RayFire();
    // A claim only marks the box for destruction, and GetComponent still finds it until a frame
    // has passed. Without this call the loop would not see the claim.
    Frame();
  }
  ASSERT_EQ(bundle->GetComponent<engine::BoxCollider>(), nullptr) << "never claimed in 30 sweeps";
  EXPECT_NE(bundle->GetComponent<engine::SphereCollider>(), nullptr) << "the pickup trigger stays";
  // Fifteen frames, 0.3 s, are enough for the sideways move to end, so x can be compared with the
  // bundle's own.
  Frames(15);
  EXPECT_FLOAT_EQ(rival1->GetObject().Position().x, -2.0f);
  // Neither rival finds it again.
  rival2->GetObject().SetPosition({-2, 0, 0});
  // Rival 2 now has the bundle straight ahead and within reach. No frame runs in this loop, so a
  // move started by any of the sweeps would still be active at the check.
  for (int i = 0; i < 20; ++i) rival2->RayFire();
  EXPECT_EQ(Tween().ActiveCount(), 0);
}

TEST_F(RivalsTest, OnlyMoneyBundlesAndObstaclesSteer) {
  Build();
  // This is the spot from which the previous test's bundle is claimed, so the different object
  // name is what keeps it from being taken.
  Bundle({-2, 0.5f, Origin().z + 3.5f}, "Money(Clone)");
  engine::SceneObject* untagged = engine_->CreateObject("Rock(Clone)");
  untagged->SetPosition(AlongYaw(0, 5));
  untagged->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  Rock* rock = untagged->AddComponent<Rock>();
  for (int i = 0; i < 40; ++i) rival1->RayFire();
  EXPECT_EQ(Tween().ActiveCount(), 0);
  EXPECT_FALSE(rock->isDirty);
}

// Seeds of the shared generator whose first luck roll is the case's roll, written out so that a
// change to the roll or the shuffle behind it shows.
struct RollCase {
  bool trailing;  // luck 80 instead of 50
  int roll;
  uint32_t seed;  // whose first roll is `roll`
  bool acts;
};

class LuckThreshold : public RivalsTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(LuckThreshold, DecisionSucceedsWhenTheRollIsAtMostLuck) {
  Build(0, 0, GetParam().trailing ? 10.0f : 0.0f);
  runner->SetPosition({0, 0, GetParam().trailing ? 10.0f : 0.0f});
  rival1->GetObject().SetPosition({-4, 0, 0});
  // Luck is worked out in a frame, so the positions set above count from here on. A gap of 10
  // gives 80, no gap gives 50.
  Frame();
  ASSERT_EQ(rival1->Luck(), GetParam().trailing ? 80 : 50);
  Rock* rock = MakeRock(AlongYaw(0, 5.0f));
  // Seeding comes last before the sweep, so that nothing else draws from the shared generator
  // first. The rock at 5 units is met by the straight ray alone, its neighbours passing about 0.87
  // from the centre against a radius of 0.5, so the first roll decides.
  engine::Random::InitState(GetParam().seed);
  rival1->RayFire();
  EXPECT_TRUE(rock->isDirty);
  // The rock is marked in either case; a running move is what separates success from failure. At
  // luck 50, a roll of 50 starts one and a roll of 51 does not.
  EXPECT_EQ(Tween().ActiveCount() > 0, GetParam().acts);
}

// A money bundle straight ahead is claimed (its ray box goes) on the same rule.
class MoneyLuckThreshold : public RivalsTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(MoneyLuckThreshold, BundleIsClaimedWhenTheRollIsAtMostLuck) {
  Build(0, 0, GetParam().trailing ? 10.0f : 0.0f);
  runner->SetPosition({0, 0, GetParam().trailing ? 10.0f : 0.0f});
  rival1->GetObject().SetPosition({-4, 0, 0});
  Frame();
  ASSERT_EQ(rival1->Luck(), GetParam().trailing ? 80 : 50);
  // Far enough that only the ray straight ahead meets it, so one roll decides.
  engine::SceneObject* bundle = Bundle(AlongYaw(0, 5.5f) - engine::Vec3{0, 0.5f, 0});
  engine::Random::InitState(GetParam().seed);
  rival1->RayFire();
  auto* box = bundle->GetComponent<engine::BoxCollider>();
  // No frame has run since the sweep, so even a claimed box is still attached. Its destroying flag
  // carries the answer.
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->IsDestroying(), GetParam().acts);
}

// Gives names such as "LevelRoll50" and "TrailingRoll81". Test names must be unique within a
// suite, so a new case needs a pair of luck and roll not yet used.
std::string RollName(const ::testing::TestParamInfo<RollCase>& info) {
  return std::string(info.param.trailing ? "Trailing" : "Level") + "Roll" + std::to_string(info.param.roll);
}

// Rolls of 50 and 51 sit on either side of luck 50, 80 and 81 on either side of luck 80, and 2 and
// 100 are the ends of the range. Both suites share the seeds, so in both the deciding roll has to
// be the first one drawn.
const auto kRolls = ::testing::Values(RollCase{false, 50, 72, true}, RollCase{false, 51, 4, false},
                                      RollCase{true, 80, 300, true}, RollCase{true, 81, 493, false},
                                      RollCase{false, 2, 28, true}, RollCase{true, 100, 24, false});
INSTANTIATE_TEST_SUITE_P(Rolls, LuckThreshold, kRolls, RollName);
INSTANTIATE_TEST_SUITE_P(Rolls, MoneyLuckThreshold, kRolls, RollName);

TEST_F(RivalsTest, LuckRollIsNeverOne) {
  Build();
  std::set<int> rolls;
  for (int i = 0; i < 3000; ++i) rolls.insert(rival1->LuckRoll());
  // The set is sorted, so its first and last elements are the lowest and highest roll seen.
  EXPECT_EQ(*rolls.begin(), 2);
  EXPECT_EQ(*rolls.rbegin(), 100);
}

struct DodgeCase {
  float rockX;
  bool dodges;
  // Allowed targets: whole numbers from lo to hi when `whole`, else reals in [lo, hi] or
  // [lo2, hi2].
  bool whole;
  // A case with one range sets lo2 to 1 and hi2 to 0. No number is both at least 1 and at most 0,
  // so that second range matches nothing.
  float lo, hi, lo2, hi2;
};

class Dodge : public RivalsTest, public ::testing::WithParamInterface<DodgeCase> {};

TEST_P(Dodge, TargetRangeFollowsTheRocksLane) {
  Build();
  const DodgeCase& c = GetParam();
  std::set<float> wholes;
  int inFirst = 0, inSecond = 0;
  for (int i = 0; i < 2000; ++i) {
    // 99 lies outside all the allowed ranges, so a call that reports a dodge without writing a
    // target fails the range check.
    float x = 99;
    ASSERT_EQ(rival1->DodgeTarget(c.rockX, x), c.dodges);
    if (!c.dodges) return;
    if (c.whole) {
      EXPECT_EQ(x, std::round(x));
      wholes.insert(x);
    }
    bool first = x >= c.lo && x <= c.hi;
    bool second = x >= c.lo2 && x <= c.hi2;
    ASSERT_TRUE(first || second) << "target " << x << " for a rock at " << c.rockX;
    inFirst += first && !second;
    inSecond += second && !first;
  }
  if (c.whole) {
    // All six whole numbers have to turn up, 3 included, so an upper bound that is left out by
    // mistake fails. With 2000 draws, missing one by chance is practically impossible.
    EXPECT_EQ(wholes, (std::set<float>{-2, -1, 0, 1, 2, 3}));
  }
  if (c.lo2 <= c.hi2 && c.lo2 > c.hi) {
    EXPECT_GT(inFirst, 700) << "both sides of the middle-lane roll are taken";
    EXPECT_GT(inSecond, 700);
  }
}

// Rocks at -4 and -0.5 send the rival to a whole number from -2 to 3, rocks at 0.5 and 4 to a real
// number from -4 to 2.5. Just past the edge, at -4.01, there is no target, nor is there at 4.5.
INSTANTIATE_TEST_SUITE_P(
    Lanes, Dodge,
    ::testing::Values(DodgeCase{-4, true, true, -2, 3, 1, 0}, DodgeCase{-0.5f, true, true, -2, 3, 1, 0},
                      DodgeCase{4, true, false, -4, 2.5f, 1, 0}, DodgeCase{0.5f, true, false, -4, 2.5f, 1, 0},
                      DodgeCase{0, true, false, -4, 2.5f, 2.5000001f, 5},
                      DodgeCase{-4.01f, false, false, 0, 0, 1, 0}, DodgeCase{4.5f, false, false, 0, 0, 1, 0}),
    testsupport::NameBy([](const DodgeCase& c) { return "RockAt" + Num(c.rockX); }));

struct RivalLookCase {
  int level;
  int tier;
  const char* trigger;
  const char* outfit;
  const char* vehicle;  // "" when no vehicle shows
  const char* weapon;   // "" when no weapon shows
};

class RivalLook : public RivalsTest, public ::testing::WithParamInterface<RivalLookCase> {
 protected:
  static std::vector<std::string> ShownOf(std::initializer_list<const racerstest::ObjectList*> lists) {
    std::vector<std::string> out;
    for (const racerstest::ObjectList* list : lists) {
      for (const std::string& n : racerstest::Shown(*list)) out.push_back(n);
    }
    return out;
  }
  // All four kinds of ride are gathered into one list, so a vehicle left showing from another ride
  // appears as an extra entry and fails the comparison.
  std::vector<std::string> Vehicles() const {
    return ShownOf({&rival1Look.biking, &rival1Look.gliding, &rival1Look.surfing, &rival1Look.boarding});
  }
  std::vector<std::string> Weapons() const { return ShownOf({&rival1Look.rifle, &rival1Look.archery}); }
  // An empty name becomes an empty list, which lets the cases without a vehicle or weapon use the
  // same comparison as the rest.
  static std::vector<std::string> One(const char* name) {
    return *name ? std::vector<std::string>{name} : std::vector<std::string>{};
  }
};

// The first gate's flag and the finale's in one frame: the ride of the plan row's first entry
// and the tier, then the row's weapon of that tier; the level-end gate after it changes nothing.
TEST_P(RivalLook, GateAndFinaleFlagsInOneFrameSwitchRideThenShowTheWeapon) {
  const RivalLookCase& c = GetParam();
  Build(c.level);
  rival1->enterGate = 0;
  rival1->segmentLevel = c.tier;
  rival1->isGateEnter = true;
  rival1->isEnterLevelEnd = true;
  Frame();
  // The rival clears each flag as it acts on it, so the same gate is not handled again in the next
  // frame.
  EXPECT_FALSE(rival1->isGateEnter);
  EXPECT_FALSE(rival1->isEnterLevelEnd);
  EXPECT_EQ(Triggers(rival1->GetObject()), std::vector<std::string>{c.trigger});
  EXPECT_EQ(racerstest::Shown(rival1Look.outfits), std::vector<std::string>{c.outfit});
  EXPECT_EQ(Vehicles(), One(c.vehicle));
  EXPECT_EQ(Weapons(), One(c.weapon));
  EXPECT_TRUE(Triggers(rival2->GetObject()).empty()) << "each rival acts on its own flags";

  rival1->enterGate = 4;
  // For rows of tier 1 or 2, dropping to tier 0 would show another vehicle if this gate had any
  // effect, for example Surfboard0 in place of Surfboard1.
  rival1->segmentLevel = 0;
  rival1->isGateEnter = true;
  Frame();
  EXPECT_EQ(Triggers(rival1->GetObject()), std::vector<std::string>{c.trigger});
  EXPECT_EQ(racerstest::Shown(rival1Look.outfits), std::vector<std::string>{c.outfit});
  EXPECT_EQ(Vehicles(), One(c.vehicle));
}

// The digit ending a vehicle or weapon name is the tier: level 0 at tier 1 shows Surfboard1 and
// Bow1. The last case uses a tier one past the end, where trigger and outfit still change but no
// vehicle or weapon shows.
INSTANTIATE_TEST_SUITE_P(PlanRows, RivalLook,
                         ::testing::Values(RivalLookCase{0, 1, "Surf", "Outfit2", "Surfboard1", "Bow1"},
                                           RivalLookCase{1, 2, "Gliding", "Outfit1", "Glider2", "Rifle2"},
                                           RivalLookCase{2, 0, "Board", "Outfit3", "Board0", "Bow0"},
                                           RivalLookCase{3, 1, "Biking", "Outfit0", "Bike1", "Rifle1"},
                                           RivalLookCase{4, 2, "Surf", "Outfit2", "Surfboard2", "Rifle2"},
                                           RivalLookCase{7, 2, "Board", "Outfit3", "Board2", "Bow2"},
                                           RivalLookCase{1, Tiers::kCount, "Gliding", "Outfit1", "", ""}),
                         testsupport::NameBy([](const RivalLookCase& c) {
                           return "Level" + Num(c.level) + "Tier" + Num(c.tier);
                         }));

TEST_F(RivalsTest, SteeringMovesOnlyXAndMovesDoNotStopEachOther) {
  Build();
  rival1->isStart = true;
  Frame();
  engine::Tweens::Of(*engine_).MoveX(&rival1->GetObject(), 2.0f, 1.0f).SetEase(engine::Ease::Linear);
  Bundle({-3, 0.5f, Origin().z + 3.0f});
  // No frame runs in this loop, so the first move can't end meanwhile and a count of 2 has to come
  // from a claim.
  for (int i = 0; i < 30 && Tween().ActiveCount() < 2; ++i) rival1->RayFire();
  ASSERT_EQ(Tween().ActiveCount(), 2) << "a claim starts a second move beside the first";
  float z = rival1->GetObject().Position().z;
  // These fifty frames finish the one-second move. The claim's move is shorter and ends before it,
  // so the last x written is 2 and not the bundle's -3, while z grows by 20 over the same second.
  Frames(50);
  EXPECT_NEAR(rival1->GetObject().Position().z, z + 20.0f, 1e-3f) << "forward motion goes on";
  EXPECT_FLOAT_EQ(rival1->GetObject().Position().x, 2.0f) << "the longer move ends last";
}

}  // namespace
