// Gates: the tier rule, what a passage does to the runner and to a rival, tier points, and
// which gates hide their sign.

#include <gtest/gtest.h>

#include "game/racers/Gate.h"
#include "tests/game/racers/RacersFixture.h"
#include "tests/support/CaseName.h"

using testsupport::Num;

namespace {

using racerstest::RacersFixture;
using racerstest::Shown;

// Drives racers through gate volumes and checks what one passage changes. MakeGate places the
// volume, a frame runs its start, Carry sets up the money, and Put moves a racer into the gate and
// runs the single frame in which the trigger fires and the racer acts on its flag. That order
// matters: a gate's start sets the shared SegmentCounter to 0, so gates must have started before
// points are earned. Player::CashCounter, PlayerManager::speed and the money list on the track
// builder are shared in the same way and are read back after the passage.
struct TierCase {
  int count;
  int tier;
};

class TierRule : public ::testing::TestWithParam<TierCase> {};

TEST_P(TierRule, CountGivesTier) { EXPECT_EQ(Gate::TierOf(GetParam().count), GetParam().tier); }

// The counts sit on both edges of the middle tier: 15 still gives 0, 16 and 26 give 1, and 27
// gives 2. A count of -1 is expected to land in tier 2, not in tier 0.
INSTANTIATE_TEST_SUITE_P(Counts, TierRule,
                         ::testing::Values(TierCase{0, 0}, TierCase{15, 0}, TierCase{16, 1}, TierCase{26, 1},
                                           TierCase{27, 2}, TierCase{500, 2}, TierCase{-1, 2}),
                         testsupport::NameBy([](const TierCase& c) { return "Count" + Num(c.count); }));

class GateTest : public RacersFixture {
 protected:
  // A gate volume across the road at z, with a sign as its `objs`.
  Gate* MakeGate(const std::string& name, float z) {
    // The default volume is 12 wide, so at x 0 it spans -6 to 6 and also covers the rivals' lanes
    // at -4 and 4.
    engine::SceneObject* o = Volume(name, {0, 2.5f, z});
    Gate* gate = o->AddComponent<Gate>();
    gate->objs = engine_->CreateObject("Objs", o);
    return gate;
  }

  // Gives the runner `count` pickups: the count, the bottom money shown and count - 1 copies.
  std::vector<engine::Ref<engine::SceneObject>> Carry(int count) {
    Player::CashCounter = count;
    // A count of 0 does not hide the bottom money again, so after an earlier Carry it keeps its
    // state.
    if (count > 0) player->PlayerCash->SetActive(true);
    roads->moneyList = {};
    // The bottom money is not in the list: 16 pickups make 15 entries, while 0 and 1 both leave
    // the list empty.
    for (int i = 1; i < count; ++i) roads->moneyList.push_back(engine_->CreateObject("Money", runner));
    // Returned as a copy, so a test keeps its handles after the gate has emptied the list and can
    // see that the objects are gone.
    return roads->moneyList;
  }

  engine::SceneObject* RunClip() {
    engine::SceneObject* clip = engine_->CreateObject("RunClip");
    clip->SetTag("RunClip");
    return clip;
  }
};

struct PassCase {
  int count;
  int tier;
  float speed;
};

class RunnerPass : public GateTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(RunnerPass, SetsTierSpeedAndPointsAndTakesTheMoney) {
  Build(0, 0.3f);
  // The head start of 0.3 makes the speed 19.3 beforehand. A tier 0 gate must then bring it to
  // exactly 19, which shows that the gate sets the speed and does not add to it.
  ASSERT_FLOAT_EQ(PlayerManager::speed, 19.3f);
  MakeGate("Gate_Surf(Clone)", 20);
  engine::SceneObject* clip = RunClip();
  Frame();
  std::vector<engine::Ref<engine::SceneObject>> carried = Carry(GetParam().count);

  Put(*runner, {0, 0, 20});

  EXPECT_EQ(player->segmentLevel, GetParam().tier);
  EXPECT_FLOAT_EQ(PlayerManager::speed, GetParam().speed);
  // A gate is worth its tier plus one, so even tier 0 earns a point.
  EXPECT_EQ(Gate::SegmentCounter, GetParam().tier + 1);
  // The index starts at -1, so the first gate brings it to 0, the first entry of the level's plan
  // row.
  EXPECT_EQ(player->enterGate, 0);
  EXPECT_EQ(Player::CashCounter, 0);
  EXPECT_TRUE(roads->moneyList.empty());
  for (const auto& money : carried) EXPECT_FALSE(money) << "carried money outlives the gate";
  EXPECT_EQ(player->PlayerCash->ActiveSelf(), GetParam().count > 0)
      << "the gate leaves the bottom money as it was";
  // The fixture leaves dragging disabled, so finding it enabled shows that the gate turned it on.
  EXPECT_TRUE(drag->Enabled());
  EXPECT_FALSE(clip->ActiveSelf());
  // Asserted, not just expected, because the next check reads entry 0. The log check below does
  // the same.
  ASSERT_EQ(Haptic().Pulses().size(), 1u);
  EXPECT_EQ(Haptic().Pulses()[0].type, engine::HapticType::MediumImpact);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0], "segmentlevel : " + std::to_string(GetParam().tier));
  // The runner acted on the flag in the per-frame pass after the trigger: surfing in row 0.
  EXPECT_FALSE(player->isEnterGate);
  EXPECT_EQ(Triggers(*runner), std::vector<std::string>{"Surf"});
}

// The expected speed is 19 plus the tier, tried at both ends of each range that a carried count
// can reach.
INSTANTIATE_TEST_SUITE_P(Counts, RunnerPass,
                         ::testing::Values(PassCase{0, 0, 19}, PassCase{1, 0, 19}, PassCase{15, 0, 19},
                                           PassCase{16, 1, 20}, PassCase{26, 1, 20}, PassCase{27, 2, 21}),
                         testsupport::NameBy([](const PassCase& c) { return "Count" + Num(c.count); }));

TEST_F(GateTest, TierPointsAddUpOverTheFiveGates) {
  Gate::SegmentCounter = 9;  // left over from an earlier level
  Build();
  const int counts[] = {27, 3, 20, 40, 0};  // tiers 2, 0, 1, 2, 0
  for (int g = 0; g < 5; ++g) MakeGate(g == 4 ? "Gate_Archer(Clone)" : "Gate_Bike(Clone)", 20.0f + 20 * g);
  // All five gates start in this one frame, before the first passage. A gate that started later
  // would wipe the points earned so far.
  Frame();
  EXPECT_EQ(Gate::SegmentCounter, 0) << "every gate's start resets the points";
  for (int g = 0; g < 5; ++g) {
    Carry(counts[g]);
    Put(*runner, {0, 0, 20.0f + 20 * g});
  }
  // Tiers 2, 0, 1, 2 and 0 are worth 3, 1, 2, 3 and 1 points, 10 in all.
  EXPECT_EQ(Gate::SegmentCounter, 3 + 1 + 2 + 3 + 1);
  // Five steps up from -1 end at 4, the last entry of a plan row.
  EXPECT_EQ(player->enterGate, 4);
  EXPECT_EQ(Log(), (std::vector<std::string>{"segmentlevel : 2", "segmentlevel : 0", "segmentlevel : 1",
                                             "segmentlevel : 2", "segmentlevel : 0"}));
}

struct SignCase {
  const char* gateName;
  bool hides;
};

class GateSign : public GateTest, public ::testing::WithParamInterface<SignCase> {};

TEST_P(GateSign, OnlyLevelEndGatesHideTheirSignForTheRunner) {
  Build();
  Gate* gate = MakeGate(GetParam().gateName, 20);
  // The rival gets a gate of its own, 20 further on, so a sign hidden by the runner cannot be
  // mistaken for the rival's doing.
  Gate* rivalsGate = MakeGate(GetParam().gateName, 40);
  Frame();
  Put(*runner, {0, 0, 20});
  Put(rival1->GetObject(), {-4, 0, 40});
  EXPECT_EQ(gate->objs->ActiveSelf(), !GetParam().hides);
  EXPECT_TRUE(rivalsGate->objs->ActiveSelf()) << "a rival never hides the sign";
}

// The whole name has to match: leaving out "(Clone)" or adding a trailing space keeps the sign
// visible.
INSTANTIATE_TEST_SUITE_P(Names, GateSign,
                         ::testing::Values(SignCase{"Gate_Rifle(Clone)", true},
                                           SignCase{"Gate_Archer(Clone)", true},
                                           SignCase{"Gate_Bike(Clone)", false}, SignCase{"Gate_Rifle", false},
                                           SignCase{"Gate_Archer(Clone) ", false}),
                         testsupport::NameBy([](const SignCase& c) { return std::string(c.gateName); }));

TEST_F(GateTest, RivalGetsItsTierAndSpeedAndTheRunnerIsUntouched) {
  Build(1, 0.3f);
  MakeGate("Gate_Rifle(Clone)", 20);
  engine::SceneObject* clip = RunClip();
  Frame();
  // A count of 20 falls in tier 1, which gives speed 20. The 19 copies below and the rival's own
  // bottom money make up that count.
  rival1->rivalCashCounter = 20;
  rival1->rivalMoney->SetActive(true);
  std::vector<engine::Ref<engine::SceneObject>> carried;
  for (int i = 0; i < 19; ++i) carried.push_back(engine_->CreateObject("Money", &rival1->GetObject()));
  rival1->rivalMoneyList = carried;
  // A value other than 0 on the runner's side, so a gate that cleared the wrong counter would be
  // noticed.
  Player::CashCounter = 4;

  Put(rival1->GetObject(), {-4, 0, 20});

  EXPECT_EQ(rival1->segmentLevel, 1);
  EXPECT_EQ(rival1->speed, 20);
  EXPECT_EQ(rival1->enterGate, 0);
  EXPECT_EQ(rival1->rivalCashCounter, 0);
  EXPECT_TRUE(rival1->rivalMoneyList.empty());
  for (const auto& money : carried) EXPECT_FALSE(money);
  // Row 1 starts with gliding: the rival switched in its next per-frame pass.
  EXPECT_FALSE(rival1->isGateEnter);
  EXPECT_EQ(Triggers(rival1->GetObject()), std::vector<std::string>{"Gliding"});
  EXPECT_EQ(Shown(rival1Look.outfits), std::vector<std::string>{"Outfit1"});
  EXPECT_EQ(Shown(rival1Look.gliding), std::vector<std::string>{"Glider1"});
  // Nothing of the runner's side of a passage.
  EXPECT_FLOAT_EQ(PlayerManager::speed, 19.3f);
  EXPECT_EQ(Player::CashCounter, 4);
  EXPECT_EQ(Gate::SegmentCounter, 0);
  EXPECT_EQ(player->enterGate, -1);
  EXPECT_TRUE(clip->ActiveSelf());
  EXPECT_TRUE(Haptic().Pulses().empty());
  EXPECT_TRUE(Log().empty());
  // The passage counts for the rival that entered and not for the other one.
  EXPECT_EQ(rival2->enterGate, -1);
}

TEST_F(GateTest, OtherObjectsAreIgnored) {
  Build();
  MakeGate("Gate_Rifle(Clone)", 20);
  Frame();
  Player::CashCounter = 30;
  // The name differs from the runner's "Player" in case alone, and the collider and body match a
  // racer's, so the object does meet the gate and must still have no effect.
  engine::SceneObject* stranger = engine_->CreateObject("player");
  stranger->AddComponent<engine::CapsuleCollider>()->center = {0, 1, 0};
  stranger->AddComponent<engine::Body>();
  Put(*stranger, {0, 0, 20});
  EXPECT_EQ(Player::CashCounter, 30);
  EXPECT_EQ(player->enterGate, -1);
  EXPECT_EQ(Gate::SegmentCounter, 0);
  EXPECT_TRUE(Haptic().Pulses().empty());
}

}  // namespace
