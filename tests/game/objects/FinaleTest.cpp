// The finale from the runner's arrival to the level-end panel on the headless frame time: each
// step of the timeline, the zoom by tier, and the payout of a hit, a miss and a zone that is
// not a number.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/racers/Tiers.h"
#include "tests/game/objects/FinaleFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/VecExpect.h"

using testsupport::Num;

namespace {

using testsupport::ExpectNear;

// Yaws that aim the fixture's scope at each zone, or past the board.
constexpr float kAimTen = 0.0f;
constexpr float kAimFive = 7.0f;
// A shot at this yaw ends up in the ZoneNotANumber case, where it must be settled as a miss: the
// payout is 0 and the view stays free.
constexpr float kAimFrame = 15.0f;
constexpr float kAimPast = -15.0f;

class FinaleTest : public FinaleFixture {
 protected:
  // Seconds from the arrival at which each watched condition first held, frame by frame.
  std::map<std::string, double> Watch(const std::map<std::string, std::function<bool()>>& conditions,
                                      double t0, double until) {
    // Conditions are sampled before each step, so one that already holds at the arrival is
    // recorded at time 0. A name that never holds stays out of the map, and ExpectAt reports it as
    // missing.
    std::map<std::string, double> first;
    while (E().TimeExact() - t0 <= until) {
      for (const auto& [name, holds] : conditions) {
        // The count test comes first, so a condition is no longer called once its time is
        // recorded. Later changes, such as a label hiding again, can't move the first time.
        if (!first.count(name) && holds()) first[name] = E().TimeExact() - t0;
      }
      Step();
    }
    return first;
  }

  // The shot has to count as pending from the arrival on. Watch samples this at time 0, and the
  // timeline expects the first true value three seconds after the countdown.
  bool ShotTaken() const { return !throwShoot->IsShootPending(); }
  int PlaysOf(const char* path) const { return Plays(path, 1.0f); }
};

// A step of the timeline falls on the first frame at or after its time, counted from the step
// that started its timer (the arrival when `anchor` is empty): never before, and at most the
// frame its timer's rounding adds.
void ExpectAt(const std::map<std::string, double>& seen, const std::string& name, const std::string& anchor,
              double seconds) {
  // The assertion leaves just this helper, so the calling test goes on to check its other steps.
  // It also guards the at(name) calls below, which throw for a missing key. The anchor is looked
  // up the same way, so it must be a condition that was seen.
  ASSERT_TRUE(seen.count(name)) << name << " never happened";
  const double from = anchor.empty() ? 0.0 : seen.at(anchor);
  EXPECT_GE(seen.at(name) - from, seconds - 1e-4) << name;
  // One and a half frames of 1/60 s are 0.025 s, so a step due at 0.5 s passes from 0.4999 s to
  // 0.525 s.
  EXPECT_LE(seen.at(name) - from, seconds + 1.5 / 60.0) << name;
}

TEST_F(FinaleTest, TimelineOfAHit) {
  ProgressStore::WriteFloat(*prefs_, ProgressStore::kIncomeMultiplier, 1.0f);
  // The stored total and the payout meet in the "total shown" condition: 100 + zone 5 x 4 medals x
  // income 1.0 = 120. The store itself must still read 100 at the end.
  ProgressStore::WriteInt(*prefs_, ProgressStore::kTotalMoney, 100);
  player->MedalCounter = 4;
  // The tier decides two things checked below: which entry of ArcheryLevelList shows, and the
  // scope camera's field of view.
  player->segmentLevel = Tiers::kTop;
  Aim(kAimFive);
  const double t0 = Arrive(*runner);
  // The steps add up to about 9 s (countdown at 2, shot 3 later, panel 4 after that), so a 10 s
  // window reaches the panel with a second to spare.
  const auto seen = Watch(
      {
          {"shoot pose", [&] { return Triggers(*runner).size() == 2; }},
          {"ready sound", [&] { return PlaysOf("Sound/ShootReady") == 1; }},
          {"carrier under FirstPlace", [&] { return carrier->Parent() == first; }},
          {"countdown sound", [&] { return PlaysOf("Sound/Countdown3") == 1; }},
          {"shoot ray shown", [&] { return shootRay->ActiveSelf() && quad->ActiveSelf(); }},
          {"scope camera on", [&] { return scopeCamera->Enabled(); }},
          {"weapon shown", [&] { return Shown(player->ArcheryLevelList, Tiers::kTop); }},
          {"medal counter at its spot", [&] { return MedalCounterObj->Position() == MedalPos->Position(); }},
          {"shot", [&] { return ShotTaken(); }},
          {"shot sound", [&] { return PlaysOf("Sound/Shoot") == 1; }},
          {"heavy pulse", [&] { return Pulses(engine::HapticType::HeavyImpact) == 1; }},
          {"bullet shown", [&] { return bullet->ActiveSelf(); }},
          {"bullet landed",
           [&] {
             // The hit point is read anew each frame because the shot writes it. Requiring the
             // bullet to be active keeps a chance match before its release from counting.
             return bullet->ActiveSelf() && (bullet->Position() - throwShoot->hitPoint).Length() < 1e-4f;
           }},
          {"rings empty", [&] { return rings[3]->FillAmount() == 0.0f; }},
          {"target label at its spot",
           [&] { return targetText->GetObject().Position() == ScopePos->Position(); }},
          {"payout box shown", [&] { return MoneyBG->ActiveSelf(); }},
          {"scope backdrop grown",
           [&] {
             // The comparison is exact, so this holds when the growth has finished and not while
             // the scale is merely close to one.
             return ScopeBG->LocalScale() == engine::Vec3{1, 1, 1};
           }},
          {"payout box image off", [&] { return !MoneyBG->GetComponent<engine::Image>()->Enabled(); }},
          {"labels hidden",
           [&, shown = false]() mutable {
             // The labels can be inactive before they are first shown, which would look like
             // "hidden" right away. This flag remembers that xText was once active. It lives in
             // the closure stored in the map, so it survives from frame to frame.
             shown = shown || xText->GetObject().ActiveSelf();
             return shown && !xText->GetObject().ActiveSelf() && !targetText->GetObject().ActiveSelf() &&
                    !ScopeBG->ActiveSelf() && !MedalCounterObj->ActiveSelf();
           }},
          {"icon at the counter", [&] { return MoneyBGIcon->Position() == MoneyMoveTarget->Position(); }},
          {"total shown", [&] { return totalMoneyText->text == "120"; }},
          {"panel", [&] { return LevelEndPanel->ActiveSelf(); }},
      },
      t0, 10.0);

  ExpectAt(seen, "shoot pose", "", 0.5);
  ExpectAt(seen, "ready sound", "", 0.5);
  ExpectAt(seen, "carrier under FirstPlace", "", 0.5);
  // The steps after this are timed from the countdown or the shot instead of the arrival, so the
  // frame rounding of one timer doesn't add up in the checks of the next.
  ExpectAt(seen, "countdown sound", "", 2.0);
  ExpectAt(seen, "shoot ray shown", "countdown sound", 0.0);
  ExpectAt(seen, "scope camera on", "countdown sound", 0.0);
  // The lower bound is a whole frame, so the weapon must appear in a later frame than the
  // countdown sound, unlike the ray and the scope camera, which may share its frame.
  ExpectAt(seen, "weapon shown", "countdown sound", 1 / 60.0);
  ExpectAt(seen, "medal counter at its spot", "countdown sound", 1.0);
  ExpectAt(seen, "shot", "countdown sound", 3.0);
  // Exact equality works here because Watch samples all conditions between two steps, so events of
  // one frame get the identical time value.
  EXPECT_EQ(seen.at("shot sound"), seen.at("shot")) << "the bullet's release follows the shot in its frame";
  EXPECT_EQ(seen.at("heavy pulse"), seen.at("shot"));
  EXPECT_EQ(seen.at("bullet shown"), seen.at("shot"));
  ExpectAt(seen, "bullet landed", "shot", 0.25);
  // Watch looks at rings[3] alone. The loop over all rings further down covers the others once the
  // timeline is over.
  ExpectAt(seen, "rings empty", "countdown sound", 4.0);
  ExpectAt(seen, "target label at its spot", "shot", 1.0);
  ExpectAt(seen, "payout box shown", "shot", 1.0);
  ExpectAt(seen, "scope backdrop grown", "shot", 1.5);
  ExpectAt(seen, "payout box image off", "shot", 2.0);
  ExpectAt(seen, "labels hidden", "shot", 2.0);
  ExpectAt(seen, "icon at the counter", "shot", 3.0);
  ExpectAt(seen, "total shown", "shot", 3.0);
  ExpectAt(seen, "panel", "shot", 4.0);

  EXPECT_FALSE(MoneyBG->ActiveSelf());
  EXPECT_FALSE(MedalCounterObj->ActiveSelf());
  EXPECT_EQ(ProgressStore::ReadInt(*prefs_, ProgressStore::kTotalMoney), 100)
      << "the display writes no store";
  EXPECT_EQ(scopeCamera->fieldOfView, Tiers::Row(Tiers::kTop).scopeFieldOfView);
  for (const auto* ring : rings) EXPECT_EQ(ring->FillAmount(), 0.0f);
  EXPECT_EQ(Plays("Sound/LevelEnd", 1.0f), 1);
}

TEST_F(FinaleTest, BulletFliesToTheHitPointOfTheShotInItsFrame) {
  Aim(kAimTen);
  PlayFinale();
  // The recorded point lies 0.1 short of kBoardZ along z, not on it, so moving the board or that
  // offset changes this value.
  EXPECT_NEAR(throwShoot->hitPoint.z, kBoardZ - 0.1f, 1e-3f);
  ExpectNear(bullet->Position(), throwShoot->hitPoint);
}

struct ZoomCase {
  int32_t tier;
  float fieldOfView;
};

class ZoomTest : public FinaleFixture, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomTest, ScopeCameraFieldOfViewByTier) {
  // No tier uses 33, so this value shows whether the field of view was written. Tiers -1 and
  // kCount, just outside the valid range, must leave it as it is.
  scopeCamera->fieldOfView = 33.0f;
  player->segmentLevel = GetParam().tier;
  const double t0 = Arrive(*runner);
  // The check runs as soon as the camera turns on, so the zoom must be set by that frame and not
  // afterwards.
  StepUntil([&] { return scopeCamera->Enabled(); }, t0);
  EXPECT_EQ(scopeCamera->fieldOfView, GetParam().fieldOfView);
}

INSTANTIATE_TEST_SUITE_P(Tiers, ZoomTest,
                         ::testing::Values(ZoomCase{0, 12.0f}, ZoomCase{1, 8.0f}, ZoomCase{2, 4.0f},
                                           ZoomCase{-1, 33.0f}, ZoomCase{Tiers::kCount, 33.0f}),
                         testsupport::NameBy([](const ZoomCase& c) { return "Tier" + Num(c.tier); }));

// The payout is value x medals x income, with 0 as the lower limit: 10 x 3 x 1.1 = 33, while 10 x
// 4 x -2 = -80 pays 0.
struct PayoutCase {
  const char* label;
  float income;
  int32_t medals;
  float yaw;
  int32_t value;
  int32_t payout;
};

class FinalePayoutTest : public FinaleTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(FinalePayoutTest, HitPaysZoneTimesMedalsTimesIncome) {
  const PayoutCase& c = GetParam();
  ProgressStore::WriteFloat(*prefs_, ProgressStore::kIncomeMultiplier, c.income);
  ProgressStore::WriteInt(*prefs_, ProgressStore::kLevel, 6);
  player->MedalCounter = c.medals;
  Gate::SegmentCounter = 7;
  Aim(c.yaw);
  PlayFinale();

  EXPECT_EQ(ThrowShoot::TotalMoney, c.payout);
  EXPECT_EQ(scoreText->text, std::to_string(c.payout));
  EXPECT_EQ(moneyBGText->text, std::to_string(c.payout));
  EXPECT_EQ(targetText->text, std::to_string(c.value));
  const auto events = DesignEvents();
  // An assertion and not an expectation, since the lines below index three events. Their order is
  // part of the check: medals, zone, upgrade level.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]->id, "LevelComplete:00007:MedalCount");
  EXPECT_EQ(events[0]->value, static_cast<float>(c.medals));
  EXPECT_EQ(events[1]->id, "LevelComplete:00007:Aim");
  EXPECT_EQ(events[1]->value, static_cast<float>(c.value));
  EXPECT_EQ(events[2]->id, "LevelComplete:00007:UpgradeLvl");
  EXPECT_EQ(events[2]->value, 7.0f);
  EXPECT_FALSE(scope->GetComponent<engine::FingerPitchYaw>()->Enabled()) << "the view freezes on a hit";
  EXPECT_FALSE(scope->GetComponent<engine::MultiFingerUpdate>()->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Payouts, FinalePayoutTest,
    ::testing::Values(PayoutCase{"FourMedalsOnFive", 1.0f, 4, kAimFive, 5, 20},
                      PayoutCase{"IncomeOnePointOne", 1.1f, 3, kAimTen, 10, 33},
                      PayoutCase{"NoMedals", 1.3f, 0, kAimTen, 10, 0},
                      // Only an edited store holds a negative multiplier: the payout never takes money away.
                      PayoutCase{"NegativeIncomePaysNothing", -2.0f, 4, kAimTen, 10, 0}),
    [](const ::testing::TestParamInfo<PayoutCase>& info) { return std::string(info.param.label); });

struct MissCase {
  const char* label;
  float yaw;
};

class FinaleMissTest : public FinaleTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(FinaleMissTest, PaysNothingShowsNothingAndStillShowsThePanel) {
  ProgressStore::WriteFloat(*prefs_, ProgressStore::kIncomeMultiplier, 1.0f);
  player->MedalCounter = 5;
  ThrowShoot::TotalMoney = 77;  // last level's payout, overwritten by this shot
  // Saved before the arrival, because a hit would overwrite the field. A miss must leave it
  // exactly equal, and the bullet then flies to this point.
  const engine::Vec3 editorHitPoint = throwShoot->hitPoint;
  Aim(GetParam().yaw);
  const double t0 = Arrive(*runner);
  const double shot = StepUntil([&] { return ShotTaken(); }, t0);
  const double panel = StepUntil([&] { return LevelEndPanel->ActiveSelf(); }, t0);
  // Two more seconds after the panel give a late payout display, sound or event time to show up
  // before the checks that nothing happened.
  Step(120);

  // The panel keeps the same four-second delay after the shot as on a hit, so a miss doesn't
  // shorten the level end.
  EXPECT_NEAR(panel - shot, 4.0, 1.5 / 60.0);
  EXPECT_EQ(ThrowShoot::TotalMoney, 0);
  EXPECT_EQ(scoreText->text, "0");
  EXPECT_TRUE(DesignEvents().empty());
  EXPECT_EQ(Plays("Sound/LevelEnd", 1.0f), 0);
  EXPECT_FALSE(MoneyBG->ActiveSelf());
  EXPECT_FALSE(ScopeBG->ActiveSelf());
  EXPECT_FALSE(targetText->GetObject().ActiveSelf());
  // On a hit the counter is hidden two seconds after the shot together with the labels. A miss
  // skips that display, so the counter stays.
  EXPECT_TRUE(MedalCounterObj->ActiveSelf());
  EXPECT_EQ(totalMoneyText->text, "0") << "no payout display";
  EXPECT_EQ(throwShoot->hitPoint, editorHitPoint) << "kept on a miss";
  ExpectNear(bullet->Position(), editorHitPoint);
  EXPECT_TRUE(scope->GetComponent<engine::FingerPitchYaw>()->Enabled())
      << "finger look stays on after a miss";
  EXPECT_TRUE(scope->GetComponent<engine::MultiFingerUpdate>()->Enabled());
  EXPECT_EQ(Plays("Sound/Shoot", 1.0f), 1) << "the bullet still goes";
  for (const auto& o : E().Objects()) EXPECT_NE(o->Name(), "BulletImpact(Clone)");
}

INSTANTIATE_TEST_SUITE_P(Misses, FinaleMissTest,
                         ::testing::Values(MissCase{"PastTheBoard", kAimPast},
                                           MissCase{"ZoneNotANumber", kAimFrame}),
                         [](const ::testing::TestParamInfo<MissCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
