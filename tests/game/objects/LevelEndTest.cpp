// The finish: placing by arrival order, what the runner's and a rival's arrival change, the
// entries that change nothing, and the objects the finish ignores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/objects/FinaleFixture.h"
#include "tests/support/VecExpect.h"

namespace {

using testsupport::ExpectNear;

class LevelEndTest : public FinaleFixture {
 protected:
  engine::SceneObject* Spot(const std::string& name) const {
    if (name == "FirstPlace") return first;
    if (name == "SecondPlace") return second;
    // Any other name falls through to the third spot, so a misspelled spot in a case is not
    // reported but compared with ThirthPlace.
    return third;
  }
};

// Rivals are placed among themselves: the first to arrive goes to ThirthPlace and the second to
// SecondPlace, wherever the runner comes in. The runner's own number affects the position of its
// parent.
struct PlacingCase {
  const char* label;
  std::vector<std::string> arrivals;
  const char* rival1Spot;
  const char* rival2Spot;
  const char* carrierSpot;  // where the runner's parent ends; the runner is always at FirstPlace
};

class PlacingTest : public LevelEndTest, public ::testing::WithParamInterface<PlacingCase> {};

TEST_P(PlacingTest, RacersEndAtTheirSpotsByArrivalOrder) {
  const PlacingCase& c = GetParam();
  for (const std::string& name : c.arrivals) {
    Arrive(*Racer(name));
    // Two frames between arrivals keep them apart, so the order in the list is the order in which
    // the finish counts them.
    Step(2);
  }
  // Forty frames are about 0.67 s, enough for the racers to reach their spots and for the "Shoot"
  // trigger, which the runner gets half a second after arriving.
  Step(40);

  // The runner and its parent are checked separately: in the RunnerThird case the parent stands at
  // ThirthPlace while the runner itself is at FirstPlace.
  ExpectNear(runner->Position(), kFirst);
  ExpectNear(carrier->Position(), Spot(c.carrierSpot)->Position());
  EXPECT_EQ(carrier->Parent(), first) << "the runner's parent goes under FirstPlace whatever its place";
  ExpectNear(rival1->GetObject().Position(), Spot(c.rival1Spot)->Position());
  ExpectNear(rival2->GetObject().Position(), Spot(c.rival2Spot)->Position());
  EXPECT_EQ(rival1->GetObject().Parent(), Spot(c.rival1Spot));
  EXPECT_EQ(rival2->GetObject().Parent(), Spot(c.rival2Spot));
  for (const std::string& name : c.arrivals) {
    EXPECT_EQ(Triggers(*Racer(name)), (std::vector<std::string>{"Run", "Shoot"})) << name;
  }
  // Enter counts every racer, the runner included, while EnterPlace counts rivals, hence 3 and 2.
  EXPECT_EQ(levelEnd->Enter(), 3);
  EXPECT_EQ(levelEnd->EnterPlace(), 2);
}

// In RunnerSecond, Rivals2 is the first rival and gets ThirthPlace, then Rivals1 gets SecondPlace.
// The parent moves to ThirthPlace just in RunnerThird, where the runner takes number 3.
INSTANTIATE_TEST_SUITE_P(
    Places, PlacingTest,
    ::testing::Values(
        PlacingCase{
            "RunnerFirst", {"Player", "Rivals1", "Rivals2"}, "ThirthPlace", "SecondPlace", "FirstPlace"},
        PlacingCase{
            "RunnerSecond", {"Rivals2", "Player", "Rivals1"}, "SecondPlace", "ThirthPlace", "FirstPlace"},
        PlacingCase{
            "RunnerThird", {"Rivals1", "Rivals2", "Player"}, "ThirthPlace", "SecondPlace", "ThirthPlace"}),
    [](const ::testing::TestParamInfo<PlacingCase>& info) { return std::string(info.param.label); });

TEST_F(LevelEndTest, FourthEntryChangesNothingButTheCount) {
  for (const char* name : {"Rivals1", "Player", "Rivals2"}) {
    Arrive(*Racer(name));
    Step(2);
  }
  Step(40);
  engine::SceneObject& again = rival1->GetObject();
  Leave(again);
  // Taken after the runner's ready sound (0.5 s) and well before its countdown sound (2 s), so a
  // difference after the next 40 frames would come from the fourth entry. Longer waits here would
  // let the countdown in.
  const int plays = AllPlays();
  Arrive(again);
  Step(40);

  EXPECT_EQ(levelEnd->Enter(), 4);
  EXPECT_EQ(levelEnd->EnterPlace(), 2);
  EXPECT_EQ(again.Parent(), third);
  EXPECT_EQ(Triggers(again), (std::vector<std::string>{"Run", "Shoot"})) << "no second Run";
  EXPECT_EQ(AllPlays(), plays);
}

// The finish counts entries, not distinct racers. One rival entering twice uses up numbers 1 and 2
// and both rival places, so it moves on from the third spot to the second.
TEST_F(LevelEndTest, RacerEnteringTwiceTakesTwoNumbers) {
  engine::SceneObject& twice = rival1->GetObject();
  Arrive(twice);
  Step(2);
  Leave(twice);
  Arrive(twice);
  Step(40);
  EXPECT_EQ(levelEnd->Enter(), 2);
  EXPECT_EQ(levelEnd->EnterPlace(), 2);
  EXPECT_EQ(twice.Parent(), second) << "its second entry counts as the later rival";

  Arrive(*runner);
  Step(40);
  // Just two racers have arrived, yet the runner holds number 3, so its parent goes to the third
  // spot.
  ExpectNear(carrier->Position(), kThird);
  ExpectNear(runner->Position(), kFirst);
}

TEST_F(LevelEndTest, ObjectsThatAreNeitherRacerAreIgnoredAndTakeNoNumber) {
  // Named like nothing, named like a rival without a Rivals, named "Player" without a Player.
  for (const char* name : {"Rock", "Rivals3", "Player"}) {
    engine::SceneObject* stranger = AddRacerBody(name, {40, 0, -100});
    Arrive(*stranger);
    Step(2);
    Leave(*stranger);
  }
  // Checked before the real racers come, because a number used up by a stranger would shift their
  // places.
  EXPECT_EQ(levelEnd->Enter(), 0);

  for (const char* name : {"Rivals1", "Rivals2", "Player"}) {
    Arrive(*Racer(name));
    Step(2);
  }
  // 200 frames are about 3.3 s, past the countdown at 2 s that shows the ray and before the shot
  // at 5 s.
  Step(200);
  EXPECT_EQ(levelEnd->Enter(), 3);
  EXPECT_TRUE(shootRay->ActiveSelf()) << "the runner, third, still starts the finale";
}

TEST_F(LevelEndTest, RunnerArrivalStopsSteeringAndHandsOverTheCameras) {
  // Both values are set against their expected outcome: the arrival must clear the gate flag but
  // leave the carried money visible.
  player->isEnterGate = true;
  player->PlayerCash->SetActive(true);
  Arrive(*runner);

  EXPECT_EQ(PlayerManager::speed, 0.0f);
  // "Shoot" follows half a second later, and no frame is stepped after Arrive, so "Run" stands
  // alone here.
  EXPECT_EQ(Triggers(*runner), std::vector<std::string>{"Run"});
  EXPECT_FALSE(runner->GetComponent<engine::DragToMove>()->Enabled());
  EXPECT_FALSE(runner->GetComponent<engine::CapsuleCollider>()->Enabled());
  EXPECT_FALSE(player->isEnterGate);
  for (const auto* list : {&player->BikingLevelList, &player->GlidingLevelList, &player->SurfingLevelList,
                           &player->BoardingLevelList}) {
    EXPECT_EQ(CountShown(*list), 0);
  }
  EXPECT_TRUE(player->PlayerCash->ActiveSelf()) << "the carried money stays";
  EXPECT_FALSE(LevelBG->ActiveSelf());
  EXPECT_FALSE(cinCamera->ActiveSelf());
  EXPECT_TRUE(cinCamera2->ActiveSelf());
  EXPECT_TRUE(scope->GetComponent<engine::FingerPitchYaw>()->Enabled());
  EXPECT_TRUE(scope->GetComponent<engine::MultiFingerUpdate>()->Enabled());
  EXPECT_TRUE(levelEnd->IsInvoking("InvokeSceneLoad"));
  // The runner takes an entry number but no rival place, so the next rival is still the first
  // among rivals.
  EXPECT_EQ(levelEnd->EnterPlace(), 0);
}

TEST_F(LevelEndTest, RivalArrivalStopsItAndDropsItsCarriedMoney) {
  rival1->isStart = true;
  // A nonzero speed on a started rival makes the later 0 proof that the arrival stopped it.
  rival1->speed = 21;
  rival1->rivalCashCounter = 2;
  // A copy of the list from before the arrival keeps hold of the entries, which test false once
  // their objects are destroyed, and gives the size to compare with afterwards.
  const ObjectList money = rival1->rivalMoneyList;
  Arrive(rival1->GetObject());
  Step();

  EXPECT_EQ(rival1->speed, 0);
  for (const auto* list : {&rival1->BikingLevelList, &rival1->GlidingLevelList, &rival1->SurfingLevelList,
                           &rival1->BoardingLevelList}) {
    EXPECT_EQ(CountShown(*list), 0);
  }
  for (const auto& m : money) EXPECT_FALSE(m) << "destroyed";
  EXPECT_EQ(rival1->rivalMoneyList.size(), money.size()) << "the list itself is kept";
  EXPECT_EQ(rival1->rivalCashCounter, 2);
  EXPECT_EQ(CountShown(rival2->BikingLevelList), static_cast<int>(rival2->BikingLevelList.size()))
      << "the other rival is untouched";
  EXPECT_FALSE(levelEnd->IsInvoking("InvokeSceneLoad")) << "rivals schedule nothing";
}

TEST_F(LevelEndTest, RivalStaysStoppedThroughTheFinale) {
  // The rival is marked as started, so the test also covers whatever a started rival does each
  // frame: its speed must stay 0 until the panel.
  rival1->isStart = true;
  rival1->segmentLevel = 1;
  Arrive(rival1->GetObject());
  Step(40);
  const double t0 = Arrive(*runner);
  StepUntil([&] { return LevelEndPanel->ActiveSelf(); }, t0);

  EXPECT_EQ(rival1->speed, 0);
  // It was the first rival in, so it belongs at the third spot and must not drift from there in
  // the roughly nine seconds up to the panel.
  ExpectNear(rival1->GetObject().Position(), kThird);
  EXPECT_TRUE(Shown(rival1->ArcheryLevelList, 1)) << "its weapon shows while it stands";
}

TEST_F(LevelEndTest, WithoutTheRunnerTheFinaleNeverStarts) {
  Arrive(rival1->GetObject());
  Step(2);
  Arrive(rival2->GetObject());
  // Twelve seconds are longer than the nine or so a finale takes from the runner's arrival, so one
  // started by a rival would have shown itself by now.
  Step(12 * 60);

  EXPECT_EQ(Plays("Sound/Countdown3", 1.0f), 0);
  EXPECT_EQ(Plays("Sound/Shoot", 1.0f), 0);
  EXPECT_FALSE(shootRay->ActiveSelf());
  EXPECT_FALSE(LevelEndPanel->ActiveSelf());
  EXPECT_TRUE(LevelBG->ActiveSelf());
  EXPECT_TRUE(cinCamera->ActiveSelf());
}

TEST_F(LevelEndTest, DescribesEveryFieldInOrder) {
  // The scene start has to run before the partner fields are read.
  Step();
  const testsupport::FieldRecord r = testsupport::FieldRecord::Of(*levelEnd);
  EXPECT_EQ(r.Names(), (std::vector<std::string>{"enter", "enterPlace", "player", "rivalsManager",
                                                 "canvasManager", "FirstPlace", "SecondPlace", "ThirthPlace",
                                                 "cameraScope", "audiosource", "audioClipReady",
                                                 "audioClipShoot", "audioClipCountdown"}));
  EXPECT_EQ(r.components.at("player"), player);
  EXPECT_EQ(r.components.at("rivalsManager"), rivalsManager);
  EXPECT_EQ(r.components.at("canvasManager"), canvas);
  EXPECT_EQ(r.components.at("cameraScope"), cameraScope);
  EXPECT_EQ(r.components.at("audiosource"), source);
}

}  // namespace
