// The hand-over before a gate: slides into the tier's lane, the runner's money thrown onto the
// tier marker one after another, and steering turned off.

#include <gtest/gtest.h>

#include "game/racers/GuidingTrigger.h"
#include "game/racers/Tiers.h"
#include "tests/game/racers/RacersFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/VecExpect.h"

using testsupport::Num;

namespace {

using racerstest::RacersFixture;

// Checks the hand-over by putting a racer on the trigger's plane, running one frame to set it off
// and then fine frames to let the tweens play. The tier comes from the count the racer carries and
// picks one of three markers 12 units further on, whose x is the lane to slide to. For the runner,
// the entries of the shared money list after the first also move under that marker. Counts and
// lists stay as they were, since the gate behind the trigger still needs them.
constexpr float kTriggerZ = 20;

class GuidingTriggerTest : public RacersFixture {
 protected:
  // The base SetUp creates the engine, so it has to run before Build and before any object is
  // made.
  void SetUp() override {
    RacersFixture::SetUp();
    Build();
    engine::SceneObject* volume = Volume("GuidingTrigger", {0, 1.5f, kTriggerZ});
    trigger = volume->AddComponent<GuidingTrigger>();
    for (int tier = 0; tier < Tiers::kCount; ++tier) {
      engine::SceneObject* marker = engine_->CreateObject("Panel" + std::to_string(tier));
      // The markers stand at x -4, 0 and 4 for tiers 0, 1 and 2. They are pushed in that order
      // because the tier is the index into LevelObjList.
      marker->SetPosition({-4.0f + 4.0f * tier, 2.2f, kTriggerZ + 12});
      markers.push_back(marker);
      trigger->LevelObjList.push_back(marker);
    }
    // Build leaves dragging disabled. Unless it is turned on here, the checks that the trigger
    // turns it off would pass without the trigger doing anything.
    drag->SetEnabled(true);
    Frame();
  }

  // The runner with `count` pickups: count - 1 copies stacked on it.
  void Carry(int count) {
    // Has to follow Build, whose scene start sets this count back to 0.
    Player::CashCounter = count;
    for (int i = 1; i < count; ++i) {
      engine::SceneObject* money = engine_->CreateObject("Money", runner);
      // Each copy sits 0.07 above the one before, so the entries have different start positions.
      money->SetLocalPosition({0.75f, 1.0f + 0.07f * i, -0.475f});
      roads->moneyList.push_back(money);
    }
  }

  // Runs frames of a fine step until `seconds` of frame time after the trigger frame.
  void RunFor(float seconds) {
    // Adding 0.5 rounds to the nearest frame count, so a quotient just below a whole number loses
    // no frame: 0.25 s gives 50 frames. The step is a sixth of the 0.03 s between two landings.
    const float dt = 0.005f;
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) engine_->Frame(dt);
  }

  GuidingTrigger* trigger = nullptr;
  std::vector<engine::SceneObject*> markers;
};

TEST_F(GuidingTriggerTest, RunnerSlidesToItsTierLaneWithSteeringOff) {
  // A count of 20 is tier 1, so the target lane is x 0.
  Carry(20);
  runner->SetPosition({-3, 0, kTriggerZ});
  Frame();
  EXPECT_EQ(trigger->PlayerSegment(), 1);
  EXPECT_FALSE(drag->Enabled());
  RunFor(0.25f);
  EXPECT_NEAR(runner->Position().x, -1.5f, 0.02f) << "a linear slide is half way at 0.25 s";
  // Together with the first 0.25 s this makes 0.55 s, just past the end of a slide that is half
  // done at 0.25 s.
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(runner->Position().x, 0.0f);
  EXPECT_EQ(Player::CashCounter, 20) << "counts are the gate's business";
  EXPECT_EQ(roads->moneyList.size(), 19u);
}

TEST_F(GuidingTriggerTest, MoneyStaysWhereItWasOnceHandedOver) {
  Carry(20);
  const std::vector<engine::Ref<engine::SceneObject>> money = roads->moneyList;
  runner->SetPosition({0, 0, kTriggerZ});
  std::vector<engine::Vec3> before;
  // World positions, because the local ones change when an entry gets a new parent.
  for (const auto& m : money) before.push_back(m->Position());
  Frame();

  // Re-parented at once, in place, and no longer riding along with the runner.
  EXPECT_EQ(money[0]->Parent(), runner) << "the first entry stays on the runner";
  for (size_t i = 1; i < money.size(); ++i) {
    EXPECT_EQ(money[i]->Parent(), markers[1]);
    testsupport::ExpectNear(money[i]->Position(), before[i]);
  }
  // Moves whatever still hangs under the runner. An entry that was not handed over would be
  // carried along and fail the check below.
  carrier->SetPosition({0, 0, 3});
  RunFor(0.015f);  // before the second entry's delay of 0.03 s is over
  testsupport::ExpectNear(money[1]->Position(), before[1]);
}

// Entry i lands on the marker, and hides, at 0.5 + i x 0.03 s.
TEST_F(GuidingTriggerTest, MoneyJumpsOneAfterAnotherAndHidesOnLanding) {
  Carry(20);
  const std::vector<engine::Ref<engine::SceneObject>> money = roads->moneyList;
  runner->SetPosition({0, 0, kTriggerZ});
  Frame();
  float elapsed = 0;
  // The first three times fall midway between landings: entries 1, 2 and 3 land at 0.53, 0.56 and
  // 0.59 s, so 0, 1 and 2 of them are down. The last entry, 18, lands at 1.04 s, before the final
  // check at 1.1 s.
  for (float t : {0.515f, 0.545f, 0.575f, 1.1f}) {
    // RunFor takes a duration and not a point in time, so the part already played is subtracted.
    RunFor(t - elapsed);
    elapsed = t;
    for (size_t i = 1; i < money.size(); ++i) {
      bool landed = 0.5f + 0.03f * static_cast<float>(i) <= t;
      EXPECT_EQ(money[i]->ActiveSelf(), !landed) << "entry " << i << " at " << t << " s";
      if (landed) testsupport::ExpectNear(money[i]->Position(), markers[1]->Position());
    }
    EXPECT_TRUE(money[0]->ActiveSelf());
  }
}

class SmallStack : public GuidingTriggerTest, public ::testing::WithParamInterface<int> {};

// Two pickups make one list entry, and the first entry stays on the runner, so none of these
// counts has anything to throw. All three are tier 0, whose lane is x -4.
TEST_P(SmallStack, NothingJumpsButTheRunnerStillSlidesWithSteeringOff) {
  Carry(GetParam());
  const std::vector<engine::Ref<engine::SceneObject>> money = roads->moneyList;
  runner->SetPosition({3, 0, kTriggerZ});
  Frame();
  EXPECT_FALSE(drag->Enabled());
  EXPECT_EQ(Tween().ActiveCount(), 1) << "only the slide";
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(runner->Position().x, -4.0f);
  for (const auto& m : money) {
    EXPECT_EQ(m->Parent(), runner);
    EXPECT_TRUE(m->ActiveSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, SmallStack, ::testing::Values(0, 1, 2),
                         testsupport::NameBy([](int c) { return "Carried" + Num(c); }));

TEST_F(GuidingTriggerTest, RivalSlidesToItsTierMarkerOnly) {
  // Rival 2 carries 30, which is tier 2 at x 4, where it already stands. Rival 1 carries 16, which
  // is tier 1, and has to cross from -4 to 0.
  rival2->rivalCashCounter = 30;
  engine::SceneObject* carried = engine_->CreateObject("Money", &rival2->GetObject());
  rival2->rivalMoneyList.push_back(carried);
  rival1->rivalCashCounter = 16;
  rival1->GetObject().SetPosition({-4, 0, kTriggerZ});
  rival2->GetObject().SetPosition({4, 0, kTriggerZ});
  Frame();
  EXPECT_EQ(trigger->Rival1Segment(), 1);
  EXPECT_EQ(trigger->Rival2Segment(), 2);
  EXPECT_TRUE(drag->Enabled()) << "rivals leave the runner's steering alone";
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(rival1->GetObject().Position().x, 0.0f);
  EXPECT_FLOAT_EQ(rival2->GetObject().Position().x, 4.0f);
  // Unlike the runner's money, a rival's stays on the rival during the slide.
  EXPECT_EQ(carried->Parent(), &rival2->GetObject());
  EXPECT_EQ(rival2->rivalCashCounter, 30);
  EXPECT_EQ(rival2->rivalMoneyList.size(), 1u);
}

TEST_F(GuidingTriggerTest, OtherObjectsAreIgnored) {
  Carry(20);
  engine::SceneObject* stranger = engine_->CreateObject("Rivals3");
  stranger->AddComponent<engine::CapsuleCollider>();
  stranger->AddComponent<engine::Body>();
  // Raised by 1 because this capsule is centred on its object, while a racer's is centred 1 above
  // it. The contact is therefore real, and only the kind of object differs.
  stranger->SetPosition({0, 1, kTriggerZ});
  Frame();
  EXPECT_TRUE(drag->Enabled());
  EXPECT_EQ(Tween().ActiveCount(), 0);
}

}  // namespace
