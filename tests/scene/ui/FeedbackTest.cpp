// The player feedback in the real scene: each effect shows when its moment comes and goes again,
// and none of them changes what the game itself does (counts, speeds, texts, the finale's timing).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/debug/StateDump.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "engine/services/EngineServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/flow/ProgressStore.h"
#include "game/objects/CameraScope.h"
#include "game/objects/LevelEnd.h"
#include "game/objects/Medal.h"
#include "game/objects/Money.h"
#include "game/objects/Rock.h"
#include "game/objects/ThrowShoot.h"
#include "game/presentation/ButtonClicks.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/FeedbackSounds.h"
#include "game/presentation/FinaleCountdown.h"
#include "game/presentation/MusicLoop.h"
#include "game/presentation/PickupPop.h"
#include "game/presentation/ResultPanel.h"
#include "game/presentation/RockHitFeedback.h"
#include "game/presentation/RunHud.h"
#include "game/presentation/ShopCardLook.h"
#include "game/presentation/Sparks.h"
#include "game/presentation/SpeedStreaks.h"
#include "game/presentation/SteerHintFade.h"
#include "game/presentation/Stumble.h"
#include "game/presentation/UiBurst.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "scene/Scenes.h"
#include "tests/support/GameStatics.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::SceneObject;

// Simulated length of one frame. Waits and loop limits in these tests are counted in frames of
// this length, so 60 steps are one second of game time however long the machine takes.
constexpr float kFrame = 1.0f / 60.0f;

// Every component of the player feedback in the scene, shown or hidden.
std::vector<engine::Component*> FeedbackComponents(const engine::Engine& e) {
  // Matched against each component's TypeName(), so an entry must be spelled exactly as the type
  // reports itself. The dump test below repeats the same 17 names. A new feedback component has to
  // join this list too, or the run without feedback would leave it switched on.
  static const std::vector<std::string> kTypes{
      "Sparks",       "Stumble",   "RockHitFeedback", "RideSwitchBurst", "PickupPop",    "CameraShake",
      "SpeedStreaks", "RunHud",    "FinaleCountdown", "ResultPanel",     "ShopCardLook", "UiBurst",
      "ButtonClicks", "MusicLoop", "SceneFade",       "ScreenFlash",     "SteerHintFade"};
  std::vector<engine::Component*> out;
  // Walks every object instead of asking for one component per type, because several objects may
  // carry the same type. The pointers stay owned by their objects and are good only while the
  // scene lives.
  for (const auto& o : e.Objects()) {
    for (const auto& c : o->Components()) {
      if (std::find(kTypes.begin(), kTypes.end(), c->TypeName()) != kTypes.end()) out.push_back(c.get());
    }
  }
  return out;
}

class FeedbackTest : public ::testing::Test {
 protected:
  // The generator is seeded and the statics are reset before the scene loads, so whatever the load
  // draws or reads starts from a known state. One frame then runs the start steps before a test
  // looks at anything. A failed assertion here keeps the test body from running, so the tests use
  // canvas and player unchecked.
  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = scene::CreateGameEngine(prefs_);
    engine::Random::InitState(3);
    testsupport::ResetGameStatics();
    engine_->LoadSceneNow(scene::kSampleScene);
    Step();
    canvas = engine_->FindObjectOfType<CanvasManager>();
    ASSERT_NE(canvas, nullptr);
    player = engine_->FindObjectOfType<Player>();
    ASSERT_NE(player, nullptr);
  }
  // The engine goes before the fixture lets go of the preferences it was built with. Statics such
  // as Player::CashCounter outlive the engine, so they are reset again for the next test in the
  // same process.
  void TearDown() override {
    engine_.reset();
    prefs_.reset();
    testsupport::ResetGameStatics();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Frame(kFrame);
  }
  // Rounds to the nearest whole frame: 0.8 s is 48 frames. Plain truncation could lose a frame
  // when the float quotient lands just under a whole number.
  void Seconds(float s) { Step(static_cast<int>(std::lround(s / kFrame))); }
  SceneObject& Carrier() const { return *player->GetObject().Parent(); }
  // Puts the runner's carrier so that the runner stands `ahead` units before `target`, in its lane.
  void RunInto(const SceneObject& target, float ahead = 1.5f) {
    const engine::Vec3 t = target.Position();
    // The carrier has to move first: moving a parent takes its child along, so the runner's own
    // position is set last and holds. Both keep their height. With a target at z 20 and the
    // default distance, both end at z 18.5, the carrier at x 0 and the runner at the target's x.
    Carrier().SetPosition({0, Carrier().Position().y, t.z - ahead});
    player->GetObject().SetPosition({t.x, player->GetObject().Position().y, t.z - ahead});
  }
  template <class T>
  T* First() const {
    // Gives null when the scene has no such component, so callers assert the result before using
    // it where a missing one is possible.
    return engine_->FindObjectOfType<T>();
  }
  std::vector<std::string> PlayedPaths() const {
    std::vector<std::string> out;
    for (const auto& p : engine_->GetSystem<engine::Audio>()->Plays()) out.push_back(p.path);
    return out;
  }
  // A total over the audio log as it stands, not since the last call. Tests therefore expect
  // running totals, or clear the log first. Each comparison adds 0 or 1.
  int Played(const std::string& path) const {
    int n = 0;
    for (const std::string& p : PlayedPaths()) n += p == path;
    return n;
  }
  // A canvas element by name, shown or hidden.
  SceneObject* Element(const std::string& name) const {
    return engine_->GetSystem<engine::UiSystem>()->FindElement(name);
  }
  // Press and release each get a frame of their own, so the input is processed once with the
  // finger down and once with it up. The position is read at the time of the tap, and the element
  // must carry a UiRect.
  void Tap(const SceneObject& element) {
    auto& input = *engine_->GetSystem<engine::Input>();
    input.Down(0, element.GetComponent<engine::UiRect>()->CanvasPosition());
    Step();
    input.Up(0);
    Step();
  }

  // Declared first, so it is destroyed last, after the preferences whose database file lies in it.
  testsupport::TempFolder temp_{"feedback"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
  // Borrowed from the scene that SetUp loaded. Tests that call NextScene must not use them
  // afterwards.
  CanvasManager* canvas = nullptr;
  Player* player = nullptr;
};

TEST_F(FeedbackTest, AMoneyPickupPopsTheBadgeThrowsFlecksAndTheCarriedCountShowsIt) {
  canvas->StartGame();
  Step();
  auto* pop = player->GetComponent<PickupPop>();
  ASSERT_NE(pop, nullptr);
  Money* money = First<Money>();
  ASSERT_NE(money, nullptr);
  RunInto(money->GetObject());
  // Gives the runner at most a second to cover the 1.5 units, and stops at the first pickup so
  // that the count is still exactly 1.
  for (int i = 0; i < 60 && Player::CashCounter == 0; ++i) Step();
  ASSERT_EQ(Player::CashCounter, 1);
  // One more frame lets the feedback answer a count that changed during the last one.
  Step();
  EXPECT_EQ(pop->MoneyPops(), 1);
  EXPECT_GT(pop->sparks->LiveBits(), 0);
  EXPECT_GT(pop->cashBadge->LocalScale().x, 1.05f);
  // The landing bundle comes down on the bottom bundle, the only one carried so far.
  ASSERT_TRUE(pop->stackPop);
  EXPECT_TRUE(pop->stackPop->ActiveSelf());
  EXPECT_EQ(pop->stackPop->Parent(), &player->GetObject());
  // Compared with the height of PlayerCash, since with one bundle carried the landing bundle has
  // no stack to rise above.
  EXPECT_FLOAT_EQ(pop->stackPop->LocalPosition().y, player->PlayerCash->LocalPosition().y);
  EXPECT_GT(pop->stackPop->LocalScale().x, 1.0f);
  engine::Text* carried = Element("CarriedText")->GetComponent<engine::Text>();
  EXPECT_EQ(carried->text, "1");
  // One pop a pickup as the run goes on (a frame with two pickups pops once); the count stays the
  // pickups' own.
  Seconds(1.0f);
  EXPECT_GE(pop->MoneyPops(), 1);
  EXPECT_LE(pop->MoneyPops(), Player::CashCounter);
  EXPECT_EQ(carried->text, std::to_string(Player::CashCounter));
  // The upper bound matters when pickups follow closely: a pop that begins during another must not
  // add to its scale.
  EXPECT_GE(pop->cashBadge->LocalScale().x, 1.0f);
  EXPECT_LE(pop->cashBadge->LocalScale().x, PickupPop::kPopScale);
}

TEST_F(FeedbackTest, AMedalSparklesAndPopsTheMedalIcon) {
  canvas->StartGame();
  Step();
  auto* pop = player->GetComponent<PickupPop>();
  Medal* medal = First<Medal>();
  ASSERT_NE(medal, nullptr);
  RunInto(medal->GetObject());
  // MedalCounter belongs to this player object, unlike the static CashCounter, but the wait works
  // the same way.
  for (int i = 0; i < 60 && player->MedalCounter == 0; ++i) Step();
  ASSERT_EQ(player->MedalCounter, 1);
  Step();
  EXPECT_EQ(pop->MedalSparkles(), 1);
  EXPECT_EQ(pop->medalIcon->Name(), "MedalIcon");
  EXPECT_GT(pop->medalIcon->LocalScale().x, 1.05f);
  EXPECT_EQ(canvas->MedalCounterText->text, "1");
}

TEST_F(FeedbackTest, ARockHitStumblesTheFigureShakesTheCameraAndFlashesButTurnsNoCollider) {
  canvas->StartGame();
  Step();
  auto* hit = player->GetComponent<RockHitFeedback>();
  auto* stumble = player->GetComponent<Stumble>();
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(stumble, nullptr);
  CameraShake* shake = hit->shake.Get();
  ASSERT_NE(shake, nullptr);
  engine::CameraRig& rig = *shake->rig;
  Step(5);
  // The yardstick for both halves of the test: the shake must move the rig away from this offset
  // and later bring it back to it.
  const engine::Vec3 restOffset = rig.offset;
  Rock* rock = First<Rock>();
  ASSERT_NE(rock, nullptr);
  RunInto(rock->GetObject());
  for (int i = 0; i < 60 && hit->Hits() == 0; ++i) Step();
  ASSERT_EQ(hit->Hits(), 1);
  // Six frames are a tenth of a second, so the checks below look at the effects while they are
  // under way.
  Step(6);
  EXPECT_GT(stumble->Lean(), 5.0f);
  EXPECT_EQ(shake->Shakes(), 1);
  const engine::Vec3 d = rig.offset - restOffset;
  // Adds up both axes, because a shake may pass through zero on one of them in just this frame.
  EXPECT_GT(std::fabs(d.x) + std::fabs(d.y), 0.01f);
  SceneObject* flash = Element("HitFlash");
  ASSERT_NE(flash, nullptr);
  EXPECT_TRUE(flash->ActiveSelf());
  EXPECT_GT(flash->GetComponent<engine::Image>()->color.a, 0.0f);
  // The racer itself never turns: only its figure leans.
  EXPECT_EQ(player->GetObject().LocalRotation().w, 1.0f);
  Seconds(0.8f);
  // Compared with exactly zero: the lean has to finish within the 48 frames, not merely shrink
  // towards upright.
  EXPECT_EQ(stumble->Lean(), 0.0f);
  EXPECT_FLOAT_EQ(rig.offset.x, restOffset.x);
  EXPECT_FLOAT_EQ(rig.offset.y, restOffset.y);
  EXPECT_FALSE(flash->ActiveSelf());
}

TEST_F(FeedbackTest, TheProgressBarFollowsTheRacersAndTheYouMarkerShowsForTheFirstSeconds) {
  auto* hud = First<RunHud>();
  ASSERT_NE(hud, nullptr);
  EXPECT_FALSE(hud->group->ActiveInHierarchy());
  canvas->StartGame();
  Seconds(1.0f);
  EXPECT_TRUE(hud->group->ActiveInHierarchy());
  EXPECT_TRUE(hud->youMarker->ActiveInHierarchy());
  const float x1 = hud->runnerMarker->Position().x;
  // Makes 3.5 seconds of running in all, by which time the marker that was still shown after one
  // second must be gone.
  Seconds(2.5f);
  EXPECT_FALSE(hud->youMarker->ActiveInHierarchy());
  const float x2 = hud->runnerMarker->Position().x;
  EXPECT_GT(x2, x1);
  const float z = player->GetObject().Position().z;
  // The fill is held against the HUD's own Progress for the runner's z, with a small tolerance so
  // that the bar may trail the runner slightly.
  EXPECT_NEAR(hud->barFill->FillAmount(), hud->Progress(z), 0.02f);
  EXPECT_GT(hud->Progress(z), 0.0f);
  EXPECT_LT(hud->Progress(z), 0.2f);
  // At the finish the run's read-outs go.
  RunInto(First<LevelEnd>()->GetObject(), 2.0f);
  // A speed of 0 is the sign that the finish was reached. The limit of two seconds keeps a missed
  // finish from looping forever, and the step after the loop lets the HUD react.
  for (int i = 0; i < 120 && PlayerManager::speed != 0.0f; ++i) Step();
  Step();
  EXPECT_FALSE(hud->group->ActiveInHierarchy());
}

TEST_F(FeedbackTest, TheViewWidensAndStreaksMultiplyWithTheTier) {
  auto* streaks = First<SpeedStreaks>();
  auto* shake = First<CameraShake>();
  ASSERT_NE(streaks, nullptr);
  ASSERT_NE(shake, nullptr);
  canvas->StartGame();
  struct Case {
    int tier;
    int streaks;
    float widening;
  };
  // Tier -1 stands for the run before any gate. It already shows 2 streaks but widens nothing, so
  // the lowest real tier, 0, must differ from it in both values.
  for (const Case c : {Case{-1, 2, 0.0f}, Case{0, 4, 1.5f}, Case{1, 8, 4.0f}, Case{2, 12, 7.0f}}) {
    player->segmentLevel = c.tier;  // all four before the first gate sets its own
    // Two seconds per tier let the widening settle before it is measured. The number of streaks
    // has to match exactly.
    Seconds(2.0f);
    EXPECT_EQ(streaks->Shown(), c.streaks) << c.tier;
    EXPECT_NEAR(shake->Widening(), c.widening, 0.1f) << c.tier;
  }
}

TEST_F(FeedbackTest, TheSteeringHintFadesOnceSteeredAndStaysShown) {
  canvas->StartGame();
  Step();
  auto* fade = canvas->RunClip->GetComponent<SteerHintFade>();
  ASSERT_NE(fade, nullptr);
  Seconds(0.5f);
  EXPECT_FALSE(fade->Faded());
  // Steers by moving the runner two units sideways, with no touch involved, so it is the change of
  // position that must set off the fade.
  player->GetObject().SetPosition(player->GetObject().Position() + engine::Vec3{2, 0, 0});
  Seconds(1.0f);
  EXPECT_TRUE(fade->Faded());
  EXPECT_EQ(fade->Opacity(), 0.0f);
  // The hint vanishes through its opacity alone. The object stays active, so anything that reads
  // its active state sees no difference.
  EXPECT_TRUE(canvas->RunClip->ActiveSelf());
  EXPECT_EQ(canvas->RunClip->FindChild("Hint")->GetComponent<engine::Text>()->color.a, 0.0f);
}

TEST_F(FeedbackTest, TheCountdownShowsThreeTwoOneWithTheBeepsAndTheResultShowsPlaceAndPayout) {
  // Stored before the run so that the payout has known factors: 3 medals, a throw worth 10 and
  // this multiplier give 3 x 10 x 1.1 = 33.
  ProgressStore::WriteFloat(*prefs_, ProgressStore::kIncomeMultiplier, 1.1f);
  canvas->StartGame();
  player->MedalCounter = 3;
  player->segmentLevel = 2;
  RunInto(First<LevelEnd>()->GetObject(), 3.0f);
  auto* countdown = First<FinaleCountdown>();
  auto* result = canvas->GetComponent<ResultPanel>();
  ASSERT_NE(countdown, nullptr);
  ASSERT_NE(result, nullptr);
  auto& audio = *engine_->GetSystem<engine::Audio>();
  // From here on the log holds only the finale's sounds, which is what lets the cheer be counted
  // as exactly one below.
  audio.ClearPlays();
  std::vector<int> shown;  // each number as it first shows
  int beepFrame = -1, threeFrame = -1;
  // Runs until the result panel opens, for at most 900 frames or 15 seconds.
  for (int i = 0; i < 15 * 60 && !canvas->LevelEndPanel->ActiveSelf(); ++i) {
    Step();
    // Records a number only when it differs from the last one recorded. A 3 that stays up for many
    // frames is stored once, while a number that came back later would show up as an extra entry.
    if (countdown->Shown() != 0 && (shown.empty() || shown.back() != countdown->Shown())) {
      shown.push_back(countdown->Shown());
      if (countdown->Shown() == 3) threeFrame = engine_->FrameCount();
    }
    // Searches the log only until the sound is found, so beepFrame keeps the frame of the first
    // beep; -1 means not heard yet. The play's own frame number is used, which can be compared
    // with FrameCount().
    if (beepFrame < 0) {
      for (const auto& p : audio.Plays()) {
        if (p.path == LevelEnd::kCountdownSound) beepFrame = p.frame;
      }
    }
    if (countdown->Shown() != 0) {
      EXPECT_TRUE(countdown->aimHint->ActiveInHierarchy());
      EXPECT_EQ(countdown->number->text, std::to_string(countdown->Shown()));
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{3, 2, 1}));
  // One frame of slack, since sound and number come from different components and may act on
  // neighbouring frames.
  EXPECT_NEAR(threeFrame, beepFrame, 1);
  EXPECT_FALSE(countdown->numberBack->ActiveInHierarchy());
  EXPECT_FALSE(countdown->aimHint->ActiveInHierarchy());

  // The finale's own result is unchanged; the panel spells it out.
  ASSERT_TRUE(canvas->LevelEndPanel->ActiveSelf());
  EXPECT_EQ(ThrowShoot::TotalMoney, 33);
  // The panel has just opened inside the loop; one more frame lets the result lines be filled in.
  Step();
  EXPECT_EQ(result->Place(), 1);
  EXPECT_EQ(result->placeText->text, "1ST PLACE!");
  // The bytes C3 97 are the multiplication sign in UTF-8. The space after each escape is needed: a
  // hex escape takes in every hex digit that follows, so a digit placed directly behind it would
  // become part of it.
  EXPECT_EQ(result->payoutText->text, "3 \xC3\x97 10 \xC3\x97 1.1 = 33");
  EXPECT_GT(result->confetti->LivePieces(), 0);
  EXPECT_EQ(Played(FeedbackSounds::kCheer), 1);
  // At this point the text runs ahead of the store by the payout: the stored total does not
  // include the 33 yet.
  EXPECT_EQ(canvas->TotalMoneyText->text,
            std::to_string(ProgressStore::ReadInt(*prefs_, ProgressStore::kTotalMoney) + 33));
}

// These lines are built by static functions from plain values, so no engine or scene is needed.
TEST(ResultLines, PlacesAndPayoutsReadAsThePlayerSeesThem) {
  EXPECT_EQ(ResultPanel::PlaceLine(1), "1ST PLACE!");
  EXPECT_EQ(ResultPanel::PlaceLine(2), "2ND PLACE");
  EXPECT_EQ(ResultPanel::PlaceLine(3), "3RD PLACE");
  // A place of 0 gives an empty line instead of a made-up rank.
  EXPECT_EQ(ResultPanel::PlaceLine(0), "");
  EXPECT_EQ(ResultPanel::PayoutLine(4, "5", 1.0f, 20, true), "4 \xC3\x97 5 \xC3\x97 1.0 = 20");
  // A hit with no medals still spells out the whole sum. Only the last argument decides whether
  // the line reads as a miss.
  EXPECT_EQ(ResultPanel::PayoutLine(0, "100", 1.3f, 0, true), "0 \xC3\x97 100 \xC3\x97 1.3 = 0");
  // On a miss the medals and the multiplier are left out, so the 7 and the 1.1 do not appear. C2
  // B7 is the middle dot in UTF-8.
  EXPECT_EQ(ResultPanel::PayoutLine(7, "", 1.1f, 0, false), "MISSED \xC2\xB7 +0");
}

TEST_F(FeedbackTest, TheShopLooksDisabledWhenShortDeniesATapAndCheersAPurchase) {
  ShopCardLook* income = canvas->IncomeUpgradeButton->GetComponent<ShopCardLook>();
  ShopCardLook* headStart = canvas->HeadStartUpgradeButton->GetComponent<ShopCardLook>();
  ASSERT_NE(income, nullptr);
  ASSERT_NE(headStart, nullptr);
  // A fresh game has 0 money: both cards are short.
  EXPECT_FALSE(income->Affordable());
  EXPECT_TRUE(income->cover->ActiveSelf());
  EXPECT_TRUE(headStart->cover->ActiveSelf());

  // Exactly the price of the first income upgrade: one purchase brings the total to 0, which makes
  // the same card short for the second tap.
  ProgressStore::WriteInt(*prefs_, ProgressStore::kTotalMoney, 150);
  // The money was written straight to the store, so the shop has to be told to look at it again
  // before the cards can change.
  canvas->UpgradeControl();
  Step();
  EXPECT_TRUE(income->Affordable());
  EXPECT_FALSE(income->cover->ActiveSelf());
  const engine::Vec3 home = income->GetObject().Position();
  Tap(income->GetObject());
  EXPECT_EQ(income->Purchases(), 1);
  EXPECT_EQ(Played(FeedbackSounds::kPurchase), 1);
  EXPECT_EQ(ProgressStore::ReadInt(*prefs_, ProgressStore::kIncomeLevel), 1);
  EXPECT_EQ(canvas->IncomeMultiplierText->text, "1.2");
  EXPECT_FALSE(income->Affordable());
  EXPECT_TRUE(income->cover->ActiveSelf());

  // Short now: the tap buys nothing, and says so.
  Tap(income->GetObject());
  EXPECT_EQ(income->Denials(), 1);
  EXPECT_EQ(Played(FeedbackSounds::kDenied), 1);
  EXPECT_TRUE(income->cue->ActiveSelf());
  EXPECT_EQ(ProgressStore::ReadInt(*prefs_, ProgressStore::kIncomeLevel), 1);
  EXPECT_EQ(ProgressStore::ReadInt(*prefs_, ProgressStore::kTotalMoney), 0);
  Seconds(1.0f);
  EXPECT_FALSE(income->cue->ActiveSelf());
  // After a second the card must be back at exactly the x it had before the taps, so repeated
  // denials cannot make it drift.
  EXPECT_EQ(income->GetObject().Position().x, home.x);
  // Neither count can be negative, so a sum of 0 means that the neighbouring card took no part in
  // either tap.
  EXPECT_EQ(headStart->Denials() + headStart->Purchases(), 0);
}

TEST_F(FeedbackTest, EveryButtonClicksAndTheStartTouchClicksOnce) {
  auto* clicks = First<ButtonClicks>();
  ASSERT_NE(clicks, nullptr);
  EXPECT_EQ(clicks->Wired(), 9);  // all but the start button, which takes no click listener
  EXPECT_EQ(canvas->StartButton->onClick.Count(), 0);
  // Opening and closing the settings gives one click each, so the total before the start button is
  // 2.
  Tap(canvas->OpenSettingsPanelButton->GetObject());
  Tap(canvas->CloseSettingsPanelButton->GetObject());
  EXPECT_EQ(Played(FeedbackSounds::kClick), 2);
  // The start button has no click listener, so its sound must come by another way, and a press
  // with its release may add only one.
  Tap(canvas->StartButton->GetObject());
  EXPECT_EQ(Played(FeedbackSounds::kClick), 3);
  EXPECT_TRUE(PlayerManager::speed > 0 && canvas->playerManager->isStart);
}

TEST_F(FeedbackTest, TheMusicLoopsAndTheSoundSwitchSilencesIt) {
  auto& audio = *engine_->GetSystem<engine::Audio>();
  EXPECT_EQ(Played(FeedbackSounds::kMusic), 1);
  // The extra 0.1 s carries the run just past the loop point, so that the second play is already
  // in the log.
  Seconds(FeedbackSounds::kMusicSeconds + 0.1f);
  EXPECT_EQ(Played(FeedbackSounds::kMusic), 2);
  canvas->OpenSound();  // muted
  // One more length ends about 0.1 s after the third start. Muting must not stop the loop: the
  // play is still logged, but with a listener volume of 0.
  Seconds(FeedbackSounds::kMusicSeconds);
  ASSERT_EQ(Played(FeedbackSounds::kMusic), 3);
  EXPECT_EQ(audio.Plays().back().path, FeedbackSounds::kMusic);
  EXPECT_EQ(audio.Plays().back().listenerVolume, 0.0f);
  // A new level carries the beat on: no second copy starts over the one still playing.
  canvas->NextScene();
  const int loadFrame = engine_->FrameCount();
  // Counts only plays later than the load frame, which leaves out the three that came before it.
  auto playsSinceLoad = [&] {
    int n = 0;
    for (const auto& p : audio.Plays()) n += p.path == FeedbackSounds::kMusic && p.frame > loadFrame;
    return n;
  };
  // The third play began about 0.1 s before the load, so the next is due a little under one full
  // length after it. Halfway there must be none, and by the end exactly one; a restart on load
  // would already show at the halfway check.
  Seconds(FeedbackSounds::kMusicSeconds * 0.5f);
  EXPECT_EQ(playsSinceLoad(), 0);
  Seconds(FeedbackSounds::kMusicSeconds * 0.5f);
  EXPECT_EQ(playsSinceLoad(), 1);
}

TEST_F(FeedbackTest, MovingOnFadesInWhileTheFirstLevelOpensAtOnce) {
  SceneObject* fade = Element("SceneFade");
  ASSERT_NE(fade, nullptr);
  EXPECT_FALSE(fade->ActiveSelf());
  canvas->NextScene();
  Step();
  // Looked up again because the pointer from before belongs to the previous scene.
  fade = Element("SceneFade");
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(fade->ActiveSelf());
  // After a single frame the cover must still be nearly opaque, which shows that the new level
  // fades in from it.
  EXPECT_GT(fade->GetComponent<engine::Image>()->color.a, 0.8f);
  // The cover lies over the whole view, so it must let touches through to the buttons beneath
  // while it fades.
  EXPECT_FALSE(fade->GetComponent<engine::Image>()->raycastTarget);
  Seconds(0.5f);
  EXPECT_FALSE(fade->ActiveSelf());
}

TEST_F(FeedbackTest, EachAdditionIsInTheDumpUnderItsOwnName) {
  // Taken before the run starts, so every addition has to be in the scene from the beginning, even
  // one that is still hidden.
  const std::string dump = engine::StateDump::ToJson(*engine_);
  for (const char* type :
       {"Sparks", "Stumble", "RockHitFeedback", "RideSwitchBurst", "PickupPop", "CameraShake", "SpeedStreaks",
        "RunHud", "FinaleCountdown", "ResultPanel", "ShopCardLook", "UiBurst", "ButtonClicks", "MusicLoop",
        "SceneFade", "ScreenFlash", "SteerHintFade"}) {
    // The closing quote is part of the search, so a longer type name with the same beginning does
    // not count. The match also relies on the dump writing one space after the colon.
    EXPECT_NE(dump.find(std::string("\"type\": \"") + type + "\""), std::string::npos) << type;
  }
}

// The same level played twice from the same seed and the same finger, once with every feedback
// component switched off: the game itself goes exactly the same way.
std::vector<float> PlayLevel(bool feedback) {
  // Each run has its own folder and database, so nothing saved by the first can reach the second.
  // Declared first, the folder outlives the engine and the preferences, which are destroyed before
  // it.
  const testsupport::TempFolder temp(feedback ? "feedback-on" : "feedback-off");
  std::shared_ptr<engine::Preferences> prefs = engine::Preferences::Open(temp.File("prefs.db"));
  engine::Engine e;
  e.SetPrefs(prefs);
  engine::AddEngineServices(e);
  scene::RegisterScenes(e);
  engine::Random::InitState(11);
  testsupport::ResetGameStatics();
  e.LoadSceneNow(scene::kSampleScene);
  // Switched off before the first frame, so the components are already disabled when that frame
  // runs the start steps.
  if (!feedback) {
    for (engine::Component* c : FeedbackComponents(e)) c->SetEnabled(false);
  }
  e.Frame(kFrame);
  auto* canvas = e.FindObjectOfType<CanvasManager>();
  auto* player = e.FindObjectOfType<Player>();
  auto* rivals = e.FindObjectOfType<RivalsManager>();
  auto& input = *e.GetSystem<engine::Input>();
  input.Down(0, canvas->StartButton->GetObject().GetComponent<engine::UiRect>()->CanvasPosition());
  e.Frame(kFrame);
  input.Up(0);
  std::vector<float> trace;
  // Ends when the result panel opens, or after 4200 frames, which are 70 seconds.
  for (int frame = 0; frame < 70 * 60 && !canvas->LevelEndPanel->ActiveSelf(); ++frame) {
    // A finger that sweeps left and right every few seconds, and aims a little in the finale.
    if (frame % 240 == 10) input.Down(0, {540, 600});
    // A cycle lasts 240 frames: finger down at 10, moving from 11 to 69, up at 70. The direction
    // changes with every cycle. By frame 69 the finger has moved 6 x 59 = 354 units, to x 186 in
    // the first cycle and x 894 in the second.
    if (frame % 240 > 10 && frame % 240 < 70)
      input.Move(0, {540 + (frame % 480 < 240 ? -6.0f : 6.0f) * (frame % 240 - 10), 600});
    if (frame % 240 == 70) input.Up(0);
    e.Frame(kFrame);
    const engine::Vec3 p = player->GetObject().Position();
    // Each frame adds 13 values: these five for the player, then four for each of the two rivals.
    // The index reported on a mismatch can be traced back through this order, so index 27 is frame
    // 2, value 1, the player's z.
    trace.insert(trace.end(), {p.x, p.z, PlayerManager::speed, static_cast<float>(Player::CashCounter),
                               static_cast<float>(player->MedalCounter)});
    for (Rivals* r : {rivals->firstRivals.Get(), rivals->secondRivals.Get()}) {
      const engine::Vec3 q = r->GetObject().Position();
      trace.insert(trace.end(),
                   {q.x, q.z, static_cast<float>(r->speed), static_cast<float>(r->rivalCashCounter)});
    }
  }
  trace.push_back(static_cast<float>(ThrowShoot::TotalMoney));
  // One last draw from the shared generator. If a feedback component had drawn from it as well,
  // the sequence would have shifted and this number would differ, even if nothing in the run
  // showed it.
  trace.push_back(static_cast<float>(engine::Random::Range(0, 1 << 30)));
  // Must stay the last value, since the test reads it with back() to tell a finished level from
  // one that ran out of frames.
  trace.push_back(canvas->LevelEndPanel->ActiveSelf() ? 1.0f : 0.0f);
  return trace;
}

TEST(FeedbackChangesNothing, ALevelPlaysTheSameWithAndWithoutTheFeedback) {
  const std::vector<float> with = PlayLevel(true);
  const std::vector<float> without = PlayLevel(false);
  ASSERT_FALSE(with.empty());
  EXPECT_EQ(with.back(), 1.0f);  // the level reached its panel
  // Different lengths mean that the two runs reached the panel on different frames.
  ASSERT_EQ(with.size(), without.size());
  // Compared exactly, without tolerance, as both runs do the same arithmetic. The assertion stops
  // at the first difference, the one nearest the cause.
  for (size_t i = 0; i < with.size(); ++i) ASSERT_EQ(with[i], without[i]) << "at " << i;
  // This test has no fixture to clean up after it, so it resets the statics itself.
  testsupport::ResetGameStatics();
}

}  // namespace
