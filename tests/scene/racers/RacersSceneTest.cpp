// The racers in the real "SampleScene": placed on the road, still until the start, and a whole
// level played with no steering in every plan row: each racer passes the five gates, wears the
// ride of the plan and its tier after the first, and reaches the finish.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/DragToMove.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/racers/Gate.h"
#include "game/racers/Player.h"
#include "game/racers/RayThrower.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/racers/Tiers.h"
#include "game/track/Road.h"
#include "game/track/RoadManager.h"
#include "scene/Scenes.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

using testsupport::Num;

namespace {

using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

// What a racer wears, as the racer component holds it.
struct Look {
  // Indexed by ride mode, the same number that picks a list in vehicles. Both fields point into
  // the racer component's own lists, so a Look must not outlive the loaded scene.
  const ObjectList* outfits;
  // First index is the ride mode in the order biking, gliding, surfing, boarding; the index inside
  // a list is the tier.
  const ObjectList* vehicles[4];
};

// Names of the entries that are switched on, in list order; null references are skipped.
std::vector<std::string> Shown(const ObjectList& list) {
  std::vector<std::string> out;
  for (const auto& o : list) {
    if (o && o->ActiveSelf()) out.push_back(o->Name());
  }
  return out;
}

// Joins all four ride lists, so a vehicle left on from another ride turns up as an extra name and
// breaks the comparison with a single expected one.
std::vector<std::string> ShownVehicles(const Look& look) {
  std::vector<std::string> out;
  for (const ObjectList* list : look.vehicles) {
    for (const std::string& n : Shown(*list)) out.push_back(n);
  }
  return out;
}

class RacersSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Preferences live in the test's own temporary folder, so a level stored by one test does not
    // reach another.
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = scene::CreateGameEngine(prefs_);
  }

  void TearDown() override {
    // The engine was created with these preferences, so it goes down before the test lets go of
    // them.
    engine_.reset();
    prefs_.reset();
  }

  void Load(int level, uint32_t seed) {
    // Level and seed are set before the scene loads, so that whatever the load reads or draws
    // already depends on them and a run can be repeated.
    prefs_->SetInt("Level", level);
    engine::Random::InitState(seed);
    engine_->LoadSceneNow(scene::kSampleScene);
    // One frame runs before the lookups and before the managers' references to the two rivals are
    // checked.
    Frame();
    player_ = engine_->FindObjectOfType<Player>();
    manager_ = engine_->FindObjectOfType<RivalsManager>();
    roads_ = engine_->FindObjectOfType<RoadManager>();
    ASSERT_NE(player_, nullptr);
    ASSERT_NE(manager_, nullptr);
    ASSERT_NE(roads_, nullptr);
    ASSERT_TRUE(manager_->firstRivals && manager_->secondRivals);
  }

  // A fixed step of a sixtieth of a second: 60 calls are one second of play, whatever the
  // machine's speed.
  void Frame() { engine_->Frame(1.0f / 60.0f); }

  // The run start: the main screen's start when the scene has one, else its steps by hand.
  void StartRun() {
    // The canvas is used only when its three references are set; otherwise the steps below switch
    // on dragging, the running animation and the start flags of the runner and both rivals.
    CanvasManager* canvas = engine_->FindObjectOfType<CanvasManager>();
    if (canvas && canvas->player && canvas->rivalsManager && canvas->playerManager) {
      canvas->StartGame();
      return;
    }
    player_->GetComponent<engine::DragToMove>()->SetEnabled(true);
    for (engine::SceneObject* racer : Racers()) racer->GetComponent<engine::Animator>()->SetTrigger("Start");
    engine_->FindObjectOfType<PlayerManager>()->isStart = true;
    manager_->firstRivals->isStart = true;
    manager_->secondRivals->isStart = true;
  }

  // The order here is the racer index used by LookOf, EnterGateOf and TierOf: 0 is the player, 1
  // the first rival, 2 the second.
  std::vector<engine::SceneObject*> Racers() const {
    return {&player_->GetObject(), &manager_->firstRivals->GetObject(), &manager_->secondRivals->GetObject()};
  }

  Look LookOf(int racer) const {
    if (racer == 0) {
      return {&player_->SkinSelect,
              {&player_->BikingLevelList, &player_->GlidingLevelList, &player_->SurfingLevelList,
               &player_->BoardingLevelList}};
    }
    // Player and Rivals name their outfit lists differently, so both are mapped to one Look and
    // the tests can treat the three racers alike.
    Rivals& r = racer == 1 ? *manager_->firstRivals : *manager_->secondRivals;
    return {&r.RivalsCosmeticsList,
            {&r.BikingLevelList, &r.GlidingLevelList, &r.SurfingLevelList, &r.BoardingLevelList}};
  }

  // Negative until the racer's first gate; 4 once all five are passed, so it counts gates from
  // zero.
  int EnterGateOf(int racer) const {
    if (racer == 0) return player_->enterGate;
    return (racer == 1 ? manager_->firstRivals : manager_->secondRivals)->enterGate;
  }

  int TierOf(int racer) const {
    if (racer == 0) return player_->segmentLevel;
    return (racer == 1 ? manager_->firstRivals : manager_->secondRivals)->segmentLevel;
  }

  // The finish line is the "Finish" child of road piece 66, or the piece itself when it has no
  // such child. A shorter road list makes at() throw rather than give a wrong z.
  float FinishZ() const {
    engine::SceneObject* finish = roads_->RoadList.at(66)->GetObject().FindChild("Finish");
    return finish ? finish->Position().z : roads_->RoadList.at(66)->GetObject().Position().z;
  }

  // Declared first and so destroyed last, after the preferences whose file lies in this folder.
  testsupport::TempFolder temp_{"racers-scene"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
  // These three are borrowed from the scene: Load fills them, and they are stale once the engine
  // is reset.
  Player* player_ = nullptr;
  RivalsManager* manager_ = nullptr;
  RoadManager* roads_ = nullptr;
};

// On every screen shape from 3:4 to 9:21, and in landscape, the run camera shows the racers in
// the outer lanes whole, on their widest vehicles, with a margin to the screen's edges.
TEST_F(RacersSceneTest, RunCameraKeepsTheOuterLanesOnEveryScreenShape) {
  Load(0, 1);
  struct Shape {
    const char* name;
    int width, height;
  };
  for (const Shape& shape : {Shape{"3:4", 1536, 2048}, Shape{"9:16", 1080, 1920}, Shape{"9:19.5", 1080, 2340},
                             Shape{"9:21", 1080, 2520}, Shape{"16:9", 1920, 1080}}) {
    engine_->GetSystem<engine::Input>()->SetScreenSize(shape.width, shape.height);
    // A frame has to pass after the size change so that the camera is measured as it is for the
    // new shape.
    Frame();
    const engine::Camera* camera = engine::Camera::Main(*engine_);
    ASSERT_NE(camera, nullptr);
    const float width = static_cast<float>(shape.width);
    for (engine::SceneObject* racer : Racers()) {
      const engine::Vec3 at = racer->Position();
      // The vehicle's widest parts low, the figure's shoulders and head high.
      for (const engine::Vec3 corner :
           {engine::Vec3{1.2f, 0, 0}, engine::Vec3{1.2f, 1.0f, 0}, engine::Vec3{0.4f, 1.9f, 0}}) {
        for (float side : {-1.0f, 1.0f}) {
          // The side factor mirrors the corner. With a racer in the lane at x = 4, the low corners
          // land at 2.8 and 5.2, so the outer one is the hardest to keep in view.
          const engine::Vec3 p = camera->WorldToScreenPoint(at + engine::Vec3{side * corner.x, corner.y, 0});
          // A margin of two percent on either side: on a 1080 pixel wide screen, x must lie
          // between 21.6 and 1058.4.
          EXPECT_GT(p.x, 0.02f * width) << shape.name << " " << racer->Name();
          EXPECT_LT(p.x, 0.98f * width) << shape.name << " " << racer->Name();
          EXPECT_GT(p.y, 0.0f) << shape.name << " " << racer->Name();
        }
      }
    }
  }
}

TEST_F(RacersSceneTest, RacersStandOnTheRoadInTheirLanesWithEverythingWornHidden) {
  Load(0, 3);
  // Lane centres in the order of Racers(): the player in the middle, the rivals four units to
  // either side.
  const float xs[] = {0, -4, 4};
  std::vector<engine::SceneObject*> racers = Racers();
  const char* names[] = {"Player", "Rivals1", "Rivals2"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    engine::SceneObject* r = racers[i];
    EXPECT_EQ(r->Name(), names[i]);
    EXPECT_FLOAT_EQ(r->Position().x, xs[i]);
    EXPECT_GE(r->Position().z, 8.0f) << "on the road";
    EXPECT_FLOAT_EQ(r->Position().z, racers[0]->Position().z) << "level with the runner";
    auto* capsule = r->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->isTrigger);
    // The capsule is solid but left out of raycasts, so rays pass through the racers themselves.
    EXPECT_FALSE(capsule->includeInRaycasts);
    EXPECT_NE(r->GetComponent<engine::Body>(), nullptr);
    EXPECT_NE(r->GetComponent<engine::Animator>(), nullptr);
    Look look = LookOf(i);
    EXPECT_EQ(look.outfits->size(), 4u);
    EXPECT_TRUE(Shown(*look.outfits).empty());
    // A list has one vehicle for each tier, which is what lets the tier serve as an index.
    for (const ObjectList* list : look.vehicles) EXPECT_EQ(list->size(), static_cast<size_t>(Tiers::kCount));
    EXPECT_TRUE(ShownVehicles(look).empty());
  }
  EXPECT_TRUE(Shown(player_->RifleLevelList).empty());
  EXPECT_TRUE(Shown(player_->ArcheryLevelList).empty());
  EXPECT_FALSE(player_->PlayerCash->ActiveSelf());
  EXPECT_FALSE(manager_->firstRivals->rivalMoney->ActiveSelf());
  // Dragging stays off until StartRun, so input cannot move the runner early.
  EXPECT_FALSE(player_->GetComponent<engine::DragToMove>()->Enabled());
  EXPECT_EQ(roads_->rivalsManager.Get(), manager_);
  // The carrier moves the runner; the rivals' rays start ahead of them, the satellite along +z.
  auto* forward = engine_->FindObjectOfType<PlayerManager>();
  EXPECT_EQ(forward->playerMove.Get(), player_->GetObject().Parent());
  for (Rivals* rival : {manager_->firstRivals.Get(), manager_->secondRivals.Get()}) {
    EXPECT_EQ(rival->player.Get(), &player_->GetObject());
    RayThrower* rays = rival->GetRayThrower();
    ASSERT_NE(rays, nullptr);
    engine::Vec3 origin = rays->Origin()->Position();
    EXPECT_GT(origin.z, rival->GetObject().Position().z);
    EXPECT_GT(origin.y, 0.3f);
    // Origin to satellite gives the direction of the rays; no sideways part and a positive z mean
    // straight down the track.
    engine::Vec3 ahead = rays->Satellite()->Position() - origin;
    EXPECT_NEAR(ahead.x, 0, 1e-4f);
    EXPECT_GT(ahead.z, 0);
  }
  // The run camera drives the main camera from behind and above the carrier.
  auto* camera = engine::Camera::Current(*engine_);
  ASSERT_NE(camera, nullptr);
  engine::Vec3 carrier = player_->GetObject().Parent()->Position();
  EXPECT_GT(camera->GetObject().Position().y - carrier.y, 4.0f);
  EXPECT_LT(camera->GetObject().Position().z, carrier.z - 6.0f);
}

// Whether the box a look fills lies wholly outside the camera's view, or else how near the
// camera its nearest corner comes (along the view).
struct ViewReach {
  bool outside;
  // Depth along the view axis, not straight distance; negative when a corner is behind the camera.
  float nearest;
};

// Carries the eight corners of the box into camera space and counts how many lie beyond the left,
// right, top, bottom and near planes. The test is cautious: a box that passes diagonally by a
// corner of the view, with no single plane separating it, still counts as in view.
ViewReach ReachOf(const engine::MeshRenderer& look, const engine::Camera& camera) {
  const engine::SceneObject& o = look.GetObject();
  const engine::SceneObject& view = camera.GetObject();
  const engine::Quat r = view.Rotation();
  const engine::Vec3 axes[3] = {r * engine::Vec3{1, 0, 0}, r * engine::Vec3{0, 1, 0},
                                r * engine::Vec3{0, 0, 1}};
  // Half the view's height at depth 1, and h half its width. With a 60 degree field of view and an
  // aspect of 0.5, v is about 0.577 and h about 0.289, so at depth 10 the view reaches 5.77 up and
  // 2.89 sideways.
  const float v = std::tan(camera.fieldOfView * 0.5f * engine::kDegToRad);
  const float h = v * camera.Aspect();
  int outside[5] = {0, 0, 0, 0, 0};
  float nearest = 1e9f;
  // The three bits of i choose the signs of x, y and z: i = 5 is the corner at +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const engine::Vec3 half{(i & 1 ? 0.5f : -0.5f) * look.size.x, (i & 2 ? 0.5f : -0.5f) * look.size.y,
                            (i & 4 ? 0.5f : -0.5f) * look.size.z};
    // The look's own offset and rotation apply first, then the object's scale, rotation and
    // position; another order would misplace the corners of scaled or turned parts.
    const engine::Vec3 local = look.offset + look.rotation * half;
    const engine::Vec3 s = o.LossyScale();
    const engine::Vec3 world =
        o.Position() + o.Rotation() * engine::Vec3{local.x * s.x, local.y * s.y, local.z * s.z};
    const engine::Vec3 d = world - view.Position();
    const float x = engine::Vec3::Dot(d, axes[0]), y = engine::Vec3::Dot(d, axes[1]),
                z = engine::Vec3::Dot(d, axes[2]);
    // Comparing with z * h instead of dividing by z avoids a division by zero for corners level
    // with the camera.
    outside[0] += x > z * h;
    outside[1] += x < -z * h;
    outside[2] += y > z * v;
    outside[3] += y < -z * v;
    outside[4] += z < camera.nearClip;
    nearest = std::min(nearest, z);
  }
  for (int n : outside) {
    // All eight corners must be beyond the same plane; corners spread over different planes may
    // still span the view.
    if (n == 8) return {true, nearest};
  }
  return {false, nearest};
}

// Walks the object and its descendants depth first and appends to out. Hidden looks are collected
// too, so the caller has to filter them.
void CollectLooks(engine::SceneObject& o, std::vector<engine::MeshRenderer*>& out) {
  for (engine::MeshRenderer* r : o.GetComponents<engine::MeshRenderer>()) out.push_back(r);
  for (engine::SceneObject* child : o.Children()) CollectLooks(*child, out);
}

// Through a whole run, every part of a gate that the run camera can see stays well clear of
// the camera: no slab sweeps through the near plane or fills the screen as a gate goes by.
TEST_F(RacersSceneTest, GatesLeaveTheRunViewCleanly) {
  Load(0, 7);
  StartRun();
  constexpr float kClear = 3.0f;
  const float finishZ = FinishZ();
  int faults = 0, seen = 0;
  // Stops 20 units before the finish, or after 7200 frames, two minutes of play, so a stuck runner
  // cannot hang the test.
  for (int frame = 0; frame < 60 * 120 && player_->GetObject().Position().z < finishZ - 20; ++frame) {
    Frame();
    const engine::Camera* camera = engine::Camera::Current(*engine_);
    ASSERT_NE(camera, nullptr);
    // Gates are looked up afresh in each frame, so no pointer is kept across a frame that may
    // change the scene.
    for (Gate* gate : engine_->FindObjectsOfType<Gate>()) {
      std::vector<engine::MeshRenderer*> looks;
      CollectLooks(gate->GetObject(), looks);
      for (const engine::MeshRenderer* look : looks) {
        // Switched off or almost fully transparent parts cannot fill the screen, so they do not
        // count.
        if (!look->IsActiveAndEnabled() || look->material.baseColor.a < 0.02f) continue;
        const ViewReach reach = ReachOf(*look, *camera);
        if (reach.outside) continue;
        ++seen;
        // The counter goes up only for a part that is too near. The first ten are reported in
        // detail, the rest just counted, which keeps the output short.
        if (reach.nearest < kClear && faults++ < 10) {
          ADD_FAILURE() << "frame " << frame << ": " << gate->GetObject().Name() << " / "
                        << look->GetObject().Name() << " in view " << reach.nearest << " from the camera";
        }
      }
    }
  }
  EXPECT_EQ(faults, 0);
  // Without this the test would also pass if no gate part had ever come into view.
  EXPECT_GT(seen, 1000) << "the gates were in view";
}

// The parameter is the level number, which also picks the entry of firstModes.
class WholeLevel : public RacersSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(WholeLevel, EveryRacerPassesFiveGatesAndReachesTheFinish) {
  const int level = GetParam();
  Load(level, 100 + level);
  // The ride mode of the first gate of levels 0 to 4, written out from the level plan.
  const int firstModes[] = {2, 1, 3, 0, 2};
  // The mode indexes both outfits and vehicles: level 2 gives 3, the boarding list.
  const int row[] = {firstModes[level]};
  std::vector<engine::SceneObject*> racers = Racers();
  const float startZ[] = {racers[0]->Position().z, racers[1]->Position().z, racers[2]->Position().z};
  // One second without a start; the exact z afterwards shows that nothing pushes the racers
  // beforehand.
  for (int i = 0; i < 60; ++i) Frame();
  for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(racers[r]->Position().z, startZ[r]) << "still until the start";

  StartRun();
  const float finishZ = FinishZ();
  bool checkedFirstGate[3] = {false, false, false};
  bool finished[3] = {false, false, false};
  for (int frame = 0; frame < 60 * 120 && !(finished[0] && finished[1] && finished[2]); ++frame) {
    Frame();
    for (int r = 0; r < 3; ++r) {
      // Latched, so a racer counts as finished whatever it does while the others are still
      // running.
      if (racers[r]->Position().z >= finishZ) finished[r] = true;
      // Runs the look check once per racer, in the first frame in which its gate number is no
      // longer negative.
      if (checkedFirstGate[r] || EnterGateOf(r) < 0) continue;
      // The frame of the first gate: the racer has switched to the plan's ride and its tier.
      checkedFirstGate[r] = true;
      const int mode = row[0];
      const int tier = TierOf(r);
      SCOPED_TRACE("racer " + std::to_string(r) + ", tier " + std::to_string(tier));
      // Both bounds are asserted before the tier is used as an index into the vehicle list.
      ASSERT_GE(tier, 0);
      ASSERT_LE(tier, Tiers::kTop);
      Look look = LookOf(r);
      // Comparing whole lists checks two things at once: the right outfit is on and no other is.
      // The next line does the same over all four vehicle lists.
      EXPECT_EQ(Shown(*look.outfits), std::vector<std::string>{(*look.outfits)[mode]->Name()});
      EXPECT_EQ(ShownVehicles(look), std::vector<std::string>{(*look.vehicles[mode])[tier]->Name()});
    }
  }
  const char* names[] = {"Player", "Rivals1", "Rivals2"};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(names[r]);
    EXPECT_TRUE(finished[r]) << "stopped at z " << racers[r]->Position().z << " of " << finishZ;
    EXPECT_EQ(EnterGateOf(r), 4) << "five gates";
    EXPECT_TRUE(checkedFirstGate[r]);
  }
  int lines = 0, points = 0;
  for (const std::string& line : engine_->Debug().LogLines()) {
    if (line.rfind("segmentlevel : ", 0) != 0) continue;
    ++lines;
    // The prefix is 15 characters long, so the rest is the tier. "segmentlevel : 2" adds 3 points,
    // since tiers count from zero.
    points += std::stoi(line.substr(15)) + 1;
  }
  // Five lines for the whole run, although three racers pass five gates each.
  EXPECT_EQ(lines, 5);
  // The sum covers just this run's log, so the static counter has to start from zero for each
  // level, also when the cases share a process.
  EXPECT_EQ(points, Gate::SegmentCounter);
}

// firstModes has five entries, so a new level here needs its mode added there as well.
INSTANTIATE_TEST_SUITE_P(PlanRows, WholeLevel, ::testing::Values(0, 1, 2, 3, 4),
                         testsupport::NameBy([](int c) { return "Level" + Num(c); }));

}  // namespace
