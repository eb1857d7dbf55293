// Money pickups: the stack each racer builds, what the runner hears and feels, who is ignored,
// and the bob of a waiting pickup.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "game/objects/Money.h"
#include "tests/game/objects/ObjectsFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/VecExpect.h"

using testsupport::Num;

namespace {

// Drives Money pickups through real engine frames and checks what each touch leaves behind.
// AddPickup places a pickup and runs its scene start, Touch from the base fixture laps a racer
// over it for one physics step, and Count, List and Bottom read the result for whichever racer is
// named. The player's count is a static that the base fixture resets around each test, so counts
// start at zero unless a test sets them. The bob tests skip racers and sample world heights frame
// by frame instead.
class MoneyTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    // The turn, the half height and the name all differ from a new object's defaults, so a copy
    // that loses one of them fails the comparison in the stack test.
    stack_ = std::make_shared<engine::Template>();
    stack_->name = "Stack";
    stack_->rotation = engine::Quat::Euler(0, 15, 0);
    stack_->scale = {1, 0.5f, 1};
  }

  // A pickup with its Money, placed and through its scene start.
  engine::SceneObject* AddPickup(engine::Vec3 position) {
    engine::SceneObject* pickup = AddVolume("MoneyBundlePrefab(Clone)", position, 0.9f);
    // The template must be set before the Step below, because that frame runs the pickup's scene
    // start.
    pickup->AddComponent<Money>()->moneyPrefab = stack_;
    Step();
    return pickup;
  }

  // Any name other than "Player" and "Rivals1" falls through to the second rival, here and in the
  // two lookups below, so a misspelt racer reads rival2 instead of failing.
  int Count(const std::string& racer) const {
    if (racer == "Player") return Player::CashCounter;
    return (racer == "Rivals1" ? rival1 : rival2)->rivalCashCounter;
  }
  const std::vector<engine::Ref<engine::SceneObject>>& List(const std::string& racer) const {
    if (racer == "Player") return roads->moneyList;
    return (racer == "Rivals1" ? rival1 : rival2)->rivalMoneyList;
  }
  // The object that stands for the first pickup. The fixture hides it, and it is shown rather than
  // copied, which is why the list stays one shorter than the count.
  engine::SceneObject* Bottom(const std::string& racer) const {
    if (racer == "Player") return player->PlayerCash.Get();
    return (racer == "Rivals1" ? rival1 : rival2)->rivalMoney.Get();
  }

  // Shared by the pickups of a test, and the reference that the copies' rotation and scale are
  // compared with.
  std::shared_ptr<engine::Template> stack_;
};

struct RacerCase {
  const char* name;
  bool heard;  // sound and pulse for the runner only
};
void PrintTo(const RacerCase& c, std::ostream* os) { *os << c.name; }

class MoneyStackTest : public MoneyTest, public ::testing::WithParamInterface<RacerCase> {};

// Ten pickups leave a count of 10 and a list of 9, since the first only reveals the bottom object.
// The same body runs for the runner and both rivals, whose bottom heights differ (1.1, 0.9 and
// 0.8), so a copy stacked from another racer's height is caught.
TEST_P(MoneyStackTest, EachPickupCountsOnceAndStacksOneStepHigher) {
  const std::string name = GetParam().name;
  engine::SceneObject& racer = *Racer(name);
  const float bottomY = Bottom(name)->LocalPosition().y;

  for (int n = 1; n <= 10; ++n) {
    // Held as a Ref because the touch destroys the object: a Ref then tests false, while a raw
    // pointer would dangle.
    engine::Ref<engine::SceneObject> pickup = AddPickup({0, 0, 10.0f * n});
    Touch(racer, *pickup);
    EXPECT_FALSE(pickup) << "pickup " << n << " is destroyed";
    EXPECT_EQ(Count(name), n);
    EXPECT_TRUE(Bottom(name)->ActiveSelf());
    // Stops the test on a wrong size, as the checks after the loop index the list and call back(),
    // which needs at least one entry.
    ASSERT_EQ(List(name).size(), static_cast<size_t>(n - 1)) << "after pickup " << n;
  }

  // The copy at index i was made at count i + 1: the 2nd pickup one step above the bottom
  // object, the 10th nine steps (0.63) above it.
  const auto& list = List(name);
  for (size_t i = 0; i < list.size(); ++i) {
    engine::SceneObject* copy = list[i].Get();
    ASSERT_NE(copy, nullptr);
    // Copies hang on the racer itself, not on the bottom object, so their local heights must
    // include bottomY.
    EXPECT_EQ(copy->Parent(), &racer);
    EXPECT_EQ(copy->Name(), "Stack(Clone)");
    testsupport::ExpectNear(copy->LocalPosition(), {0.75f, bottomY + (i + 1) * 0.07f, -0.475f});
    EXPECT_EQ(copy->LocalRotation(), stack_->rotation) << "keeps the template's local rotation";
    EXPECT_EQ(copy->LocalScale(), stack_->scale);
  }
  EXPECT_NEAR(list.back()->LocalPosition().y - bottomY, 0.63f, 1e-5f);

  EXPECT_EQ(Plays("Sound/Money", 0.5f), GetParam().heard ? 10 : 0);
  // Plays matches path and volume exactly. Equal totals therefore rule out another sound, or the
  // right one at another volume; the pulses below are checked the same way.
  EXPECT_EQ(AllPlays(), Plays("Sound/Money", 0.5f));
  EXPECT_EQ(Pulses(engine::HapticType::SoftImpact), GetParam().heard ? 10 : 0);
  EXPECT_EQ(AllPulses(), Pulses(engine::HapticType::SoftImpact));

  for (const char* other : {"Player", "Rivals1", "Rivals2"}) {
    // One side is a std::string, so this compares the text and not the pointers.
    if (other == name) continue;
    EXPECT_EQ(Count(other), 0) << other;
    EXPECT_TRUE(List(other).empty()) << other;
    EXPECT_FALSE(Bottom(other)->ActiveSelf()) << other;
  }
}

INSTANTIATE_TEST_SUITE_P(Racers, MoneyStackTest,
                         ::testing::Values(RacerCase{"Player", true}, RacerCase{"Rivals1", false},
                                           RacerCase{"Rivals2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyTest, FirstPickupAfterAGateKeepsTheShownBottomAndMakesNoCopy) {
  // A gate has reset the count and emptied the list; the bottom object stays shown.
  player->PlayerCash->SetActive(true);
  // The count is still 0 here while the bottom object is already visible. The pickup must go by
  // the count, or it would add a copy one step too early.
  engine::Ref<engine::SceneObject> pickup = AddPickup({0, 0, 10});
  Touch(*Racer("Player"), *pickup);
  EXPECT_TRUE(player->PlayerCash->ActiveSelf());
  EXPECT_TRUE(roads->moneyList.empty());
  EXPECT_EQ(Player::CashCounter, 1);
}

TEST_F(MoneyTest, StackFollowsTheCountTheGateLeft) {
  // The stack height comes from the count, not from the list length.
  Player::CashCounter = 4;
  // With 4 already counted the copy sits 4 x 0.07 = 0.28 above 1.1, at 1.38, although the list was
  // empty. Going by list length would put it at the bottom object's height.
  engine::Ref<engine::SceneObject> pickup = AddPickup({0, 0, 10});
  Touch(*Racer("Player"), *pickup);
  ASSERT_EQ(roads->moneyList.size(), 1u);
  EXPECT_NEAR(roads->moneyList[0]->LocalPosition().y, kPlayerCashY + 4 * 0.07f, 1e-5f);
  EXPECT_EQ(Player::CashCounter, 5);
}

// Touch moves a single racer, so both are placed by hand, 0.3 apart and inside the 0.9 sphere, for
// one shared physics step. Which of them wins is left open; only the sum of 1 is required, so a
// second enter on the same pickup must not count.
TEST_F(MoneyTest, TwoRacersInOneStepCollectItOnce) {
  engine::Ref<engine::SceneObject> pickup = AddPickup({0, 0, 10});
  Racer("Player")->SetPosition(pickup->Position());
  Racer("Rivals1")->SetPosition(pickup->Position() + engine::Vec3{0.3f, 0, 0});
  E().Frame(engine::Engine::kFixedDeltaTime);
  EXPECT_FALSE(pickup);
  EXPECT_EQ(Player::CashCounter + rival1->rivalCashCounter, 1);
}

// Names that nearly match a racer: other case, a missing or unknown number, a clone suffix, and
// the pickup's own name. Only an exact match may collect.
class MoneyStrangerTest : public MoneyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MoneyStrangerTest, LeavesThePickupInPlace) {
  engine::Ref<engine::SceneObject> pickup = AddPickup({0, 0, 10});
  // Built like the racers, with a body and a box collider, so the volume does see it enter and the
  // name alone has to turn it away.
  engine::SceneObject* stranger = AddRacerBody(GetParam(), {0, 0, -50});
  Step();
  Touch(*stranger, *pickup);
  // Extra frames give a delayed destruction time to show before the pickup is checked.
  Step(3);
  ASSERT_TRUE(pickup);
  EXPECT_TRUE(pickup->ActiveSelf());
  EXPECT_EQ(Player::CashCounter + rival1->rivalCashCounter + rival2->rivalCashCounter, 0);
  EXPECT_TRUE(roads->moneyList.empty());
  EXPECT_EQ(AllPlays(), 0);
  EXPECT_EQ(AllPulses(), 0);

  // Still collectable by a racer afterwards.
  Touch(*Racer("Rivals2"), *pickup);
  EXPECT_FALSE(pickup);
  EXPECT_EQ(rival2->rivalCashCounter, 1);
}

INSTANTIATE_TEST_SUITE_P(Names, MoneyStrangerTest,
                         ::testing::Values("Stranger", "player", "Rivals", "Rivals3", "Player(Clone)",
                                           "MoneyBundlePrefab(Clone)"),
                         testsupport::NameBy([](const char* c) { return std::string(c); }));

// ---- bob --------------------------------------------------------------------------------

TEST_F(MoneyTest, BobSwingsWorldHeightBetweenTwoDrawsWithATwoSecondPeriod) {
  // Under a raised, offset parent: the bob sets world height, leaves world x and z alone.
  engine::SceneObject* piece = E().CreateObject("Piece");
  // Parent height 2 tells world from local: a bob written to local height would swing above 2,
  // outside the range. The child's world x is 0 + 4 and z is 30 + 6 = 36.
  piece->SetPosition({0, 2, 30});
  engine::SceneObject* pickup = E().CreateObject("MoneyBundlePrefab(Clone)", piece);
  pickup->SetLocalPosition({4, 0, 6});
  pickup->AddComponent<Money>()->moneyPrefab = stack_;

  Step();  // scene start: the snap to the first height happens in this frame
  // Index equals frames since scene start at 60 a second, so 30 is half a second, 60 the far end
  // of the swing and 120 a full period.
  std::vector<float> heights{pickup->Position().y};
  for (int frame = 1; frame <= 240; ++frame) {
    Step();
    heights.push_back(pickup->Position().y);
    EXPECT_NEAR(pickup->Position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(pickup->Position().z, 36.0f, 1e-5f);
  }
  const float h1 = heights[0];
  const float h2 = heights[60];
  for (float h : {h1, h2}) {
    EXPECT_GE(h, Money::kBobMin);
    EXPECT_LE(h, Money::kBobMax);
  }
  // Equal draws would give a flat line that passes the period checks without proving anything. The
  // fixture's fixed seed keeps the two draws the same from run to run.
  EXPECT_NE(h1, h2);
  EXPECT_NEAR(heights[30], (h1 + h2) / 2, 1e-4f) << "linear";
  EXPECT_NEAR(heights[120], h1, 1e-4f) << "back after 2 s";
  EXPECT_NEAR(heights[180], h2, 1e-4f);
  // 241 samples are held, so the last pair compared is 120 with 240.
  for (int frame = 0; frame + 120 < static_cast<int>(heights.size()); ++frame) {
    EXPECT_NEAR(heights[frame], heights[frame + 120], 1e-4f) << "period 2 s at frame " << frame;
  }
  auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  EXPECT_GE(*lo, std::min(h1, h2) - 1e-5f);
  EXPECT_LE(*hi, std::max(h1, h2) + 1e-5f);
}

TEST_F(MoneyTest, BobHeightsAreDrawnAcrossTheWholeRange) {
  // Pickups placed at height 0 all jump into [0.1, 0.4] at scene start, at varied heights.
  std::vector<engine::SceneObject*> pickups;
  for (int i = 0; i < 200; ++i) {
    engine::SceneObject* p = E().CreateObject("MoneyBundlePrefab(Clone)");
    p->SetPosition({0, 0, 2.0f * i});
    p->AddComponent<Money>()->moneyPrefab = stack_;
    pickups.push_back(p);
  }
  Step();
  // Each starts beyond the opposite end of the range, so the first height replaces both.
  float lo = 1, hi = 0;
  for (engine::SceneObject* p : pickups) {
    float y = p->Position().y;
    EXPECT_GE(y, 0.1f);
    EXPECT_LE(y, 0.4f);
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  // The limits mark off the outer tenth at each end of a range 0.3 wide. With an even spread, 200
  // draws would almost surely land in both; a narrower range would miss one.
  EXPECT_LT(lo, 0.13f);
  EXPECT_GT(hi, 0.37f);
}

TEST_F(MoneyTest, BobEndsWithTheCollectedPickup) {
  engine::Ref<engine::SceneObject> pickup = AddPickup({0, 0, 10});
  // Proves a tween was running, so the zero at the end means it was stopped and not that it never
  // began.
  const int running = engine::Tweens::Of(E()).ActiveCount();
  EXPECT_GE(running, 1);
  Touch(*Racer("Player"), *pickup);
  Step();
  EXPECT_EQ(engine::Tweens::Of(E()).ActiveCount(), 0);
}

TEST_F(MoneyTest, StartFindsItsPartnersAndSound) {
  engine::SceneObject* pickup = AddPickup({0, 0, 10});
  testsupport::FieldRecord fields = testsupport::FieldRecord::Of(*pickup->GetComponent<Money>());
  // Compares the whole list in order, so adding, renaming or moving a described field needs a
  // change here.
  EXPECT_EQ(fields.Names(), (std::vector<std::string>{"moneyPrefab", "roadManager", "rivalsManager",
                                                      "audiosource", "audioClip"}));
  // Compared by address: the pickup must find the fixture's own objects, including the road
  // manager, which is disabled.
  EXPECT_EQ(fields.components["roadManager"], roads);
  EXPECT_EQ(fields.components["rivalsManager"], rivalsManager);
  EXPECT_EQ(fields.components["audiosource"], source);
  EXPECT_EQ(fields.texts["audioClip"], "Sound/Money");
}

}  // namespace
