// The finale in the real scene: the target board under the scope's sweep, the scope's place in
// the finale view, the wiring of the finish and the scope, and a finish played to the panel.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/FingerPitchYaw.h"
#include "engine/input/Input.h"
#include "engine/input/MultiFingerUpdate.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Physics.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/flow/ProgressStore.h"
#include "game/objects/Bullet.h"
#include "game/objects/CameraScope.h"
#include "game/objects/LevelEnd.h"
#include "game/objects/ThrowShoot.h"
#include "game/racers/Player.h"
#include "game/racers/Tiers.h"
#include "scene/Scenes.h"
#include "tests/support/GameStatics.h"
#include "tests/support/TempFolder.h"

namespace {

// Loads the real scene into a full game engine for each test. The three raw pointers refer to
// objects owned by that engine, so they are valid only from the end of SetUp until TearDown resets
// it.
class FinaleScene : public ::testing::Test {
 protected:
  // The asserts stop a test before its body if the scope or the finish is absent, so the tests use
  // these pointers unchecked.
  void SetUp() override {
    prefs_ = engine::Preferences::Open(temp_.File("prefs.db"));
    engine_ = scene::CreateGameEngine(prefs_);
    // Must come before the load, because the track build draws its placements from the shared
    // generator and would otherwise differ from run to run.
    engine::Random::InitState(3);
    testsupport::ResetGameStatics();
    engine_->LoadSceneNow(scene::kSampleScene);
    // The first frame runs the start steps, so the lookups below see the scene as the game starts
    // it.
    Step();
    scopeObject = engine_->FindWithTag("ShootCamera");
    ASSERT_NE(scopeObject, nullptr);
    scope = scopeObject->GetComponent<CameraScope>();
    ASSERT_NE(scope, nullptr);
    levelEnd = engine_->FindObjectOfType<LevelEnd>();
    ASSERT_NE(levelEnd, nullptr);
  }

  // The engine goes before the test's own hold on the preferences, and the statics are reset last,
  // once no scene object is left to write them again.
  void TearDown() override {
    engine_.reset();
    prefs_.reset();
    testsupport::ResetGameStatics();
  }

  // A step is a sixtieth of a second, so a loop limit such as 10 * 60 means ten seconds of game
  // time.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Frame(1.0f / 60.0f);
  }

  // The shot's ray for a scope turned to `yaw` degrees.
  std::optional<engine::RaycastHit> RayAt(float yaw) {
    // Leaves the scope turned after the call. The ray is read straight after the turn with no
    // frame in between, so nothing else in the scene gets to steer it first. The result is empty
    // when nothing lies within the ray's length.
    scopeObject->SetRotation(engine::Quat::Euler({0, yaw, 0}));
    const engine::SceneObject& ray = *scope->ShootRay;
    return engine_->GetSystem<engine::Physics>()->Raycast(ray.Position(), ray.Forward(),
                                                          ThrowShoot::kRayLength);
  }

  // The zone's value comes from the name of the object that was hit. Any other name is recorded as
  // a failure without stopping the test, so the caller still gets a number back.
  static int ValueOf(const engine::RaycastHit& hit) {
    int32_t v = 0;
    EXPECT_TRUE(ThrowShoot::ZoneValue(hit.object->Name(), v)) << "hit \"" << hit.object->Name() << "\"";
    return v;
  }

  // Declared first and so destroyed last, after the store whose database file lies in this folder.
  testsupport::TempFolder temp_{"finale"};
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
  engine::SceneObject* scopeObject = nullptr;
  CameraScope* scope = nullptr;
  LevelEnd* levelEnd = nullptr;
};

TEST_F(FinaleScene, StraightAheadHitsTheCentreZoneAndValuesFallOutwards) {
  const auto centre = RayAt(0);
  ASSERT_TRUE(centre);
  const int top = ValueOf(*centre);
  // The shot travels towards positive z, so a board facing the shooter has a normal close to (0,
  // 0, -1). The limit allows a tilt of about 8 degrees.
  EXPECT_LT(centre->normal.z, -0.99f) << "the board faces the shooting spot";
  for (float side : {-1.0f, 1.0f}) {
    int previous = top;
    // Walks outwards in quarter degrees, once to each side. The small margin keeps the outermost
    // angle itself inside the loop.
    for (float a = 0.25f; a <= CameraScope::kMaxAngle + 1e-3f; a += 0.25f) {
      const auto hit = RayAt(side * a);
      ASSERT_TRUE(hit) << "the board covers the whole sweep; missed at " << side * a;
      const int value = ValueOf(*hit);
      // Neighbouring angles often fall on the same zone, so equal values are allowed here; the
      // check after the loop demands that the value has dropped by the edge.
      EXPECT_LE(value, previous) << "at " << side * a << " degrees";
      previous = value;
    }
    EXPECT_LT(previous, top);
  }
}

TEST_F(FinaleScene, RangeLiesBeyondTheSpotsAndTheScopeAtTheRunnersSpot) {
  const engine::SceneObject* first = levelEnd->FirstPlace.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "FirstPlace");
  EXPECT_EQ(levelEnd->SecondPlace->Name(), "SecondPlace");
  EXPECT_EQ(levelEnd->ThirthPlace->Name(), "ThirthPlace");
  const engine::Vec3 spot = first->Position();
  const engine::Vec3 at = scopeObject->Position();
  // The scope shares the winner's x and stands less than 3 units ahead of that spot, so its
  // straight shot runs down the middle from where the runner stops.
  EXPECT_NEAR(at.x, spot.x, 1e-4f);
  EXPECT_GT(at.z, spot.z);
  EXPECT_LT(at.z, spot.z + 3.0f);
  const auto hit = RayAt(0);
  ASSERT_TRUE(hit);
  // The ray has to reach well past the finish; a hit on something near the spots would fail here.
  EXPECT_GT(hit->point.z, levelEnd->GetObject().Position().z + 30.0f);
}

// The aim is measured around the scope's screen point in a reference view of its own, which
// is never shown: low in the middle of the screen, so a finger anywhere above it aims.
TEST_F(FinaleScene, ScopeStandsAtTheBottomCentreOfTheAimView) {
  // Swaps the two rigs by hand to get the aiming view without playing a finish. The step that
  // follows lets the cameras act on the swap before anything is measured.
  scope->cinCamera->SetActive(false);
  scope->cinCamera2->SetActive(true);
  Step();
  ASSERT_NE(scope->camera.Get(), nullptr);
  // The aim's camera stays disabled and is not the one on screen, yet it must still project
  // points, since the aim is measured through it.
  EXPECT_FALSE(scope->camera->Enabled());
  EXPECT_NE(scope->camera.Get(), engine::Camera::Current(*engine_));
  // The z of a screen point is its depth, and a point behind the camera has no usable x and y, so
  // depth is checked first. Screen y grows upwards: on a screen 1920 high the scope must lie
  // between 96 and 576.
  const engine::Vec3 p = scope->camera->WorldToScreenPoint(scopeObject->Position());
  const engine::Vec2 screen = scope->camera->ScreenSize();
  EXPECT_GT(p.z, 0.0f) << "in front of the view";
  EXPECT_NEAR(p.x, screen.x / 2, 1.0f);
  EXPECT_GT(p.y, screen.y * 0.05f);
  EXPECT_LT(p.y, screen.y * 0.3f);

  // A finger anywhere above the scope turns it towards its side.
  auto& input = *engine_->GetSystem<engine::Input>();
  // The finger lands high on the left, then the same finger 0 moves to the right. A step after
  // each input lets the scope respond, and the sign of its forward x tells the side it turned to.
  input.Down(0, {screen.x * 0.1f, screen.y * 0.9f});
  Step();
  EXPECT_LT(scopeObject->Forward().x, -0.01f);
  input.Move(0, {screen.x * 0.9f, screen.y * 0.6f});
  Step();
  EXPECT_GT(scopeObject->Forward().x, 0.01f);
}

TEST_F(FinaleScene, ScopeStartsAsTheFinaleExpects) {
  auto* lens = scopeObject->GetComponent<engine::Camera>();
  ASSERT_NE(lens, nullptr);
  EXPECT_FALSE(lens->Enabled());
  EXPECT_TRUE(scopeObject->ActiveSelf());
  const auto* pitchYaw = scopeObject->GetComponent<engine::FingerPitchYaw>();
  ASSERT_NE(pitchYaw, nullptr);
  // Off until the finale needs it. Equal pitch limits leave the finger no up or down, so it can
  // only turn the scope sideways, 15 degrees each way.
  EXPECT_FALSE(pitchYaw->Enabled());
  EXPECT_EQ(pitchYaw->pitchMin, 0.0f);
  EXPECT_EQ(pitchYaw->pitchMax, 0.0f);
  EXPECT_EQ(pitchYaw->yawMin, -15.0f);
  EXPECT_EQ(pitchYaw->yawMax, 15.0f);
  EXPECT_FALSE(scopeObject->GetComponent<engine::MultiFingerUpdate>()->Enabled());

  ASSERT_TRUE(scope->ShootRay);
  // An active shot object this early could act before the aiming phase, so it has to wait switched
  // off.
  EXPECT_FALSE(scope->ShootRay->ActiveSelf());
  auto* shot = scope->ShootRay->GetComponent<ThrowShoot>();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->camera.Get(), lens);
  EXPECT_TRUE(shot->BulletImpact);
  int shots = 0;
  // Counts over the whole scene, so a second shot component anywhere, which could pay twice, fails
  // the test.
  for (const auto& o : engine_->Objects()) shots += static_cast<int>(o->GetComponents<ThrowShoot>().size());
  EXPECT_EQ(shots, 1);
  ASSERT_TRUE(scope->bullet);
  // Must start hidden, because a later test takes the bullet becoming active as the sign that the
  // shot was fired.
  EXPECT_FALSE(scope->bullet->ActiveSelf());
  EXPECT_NE(scope->bullet->GetComponent<Bullet>(), nullptr);
  ASSERT_TRUE(scope->quad);
  EXPECT_FALSE(scope->quad->ActiveInHierarchy());
  ASSERT_TRUE(scope->cinCamera);
  ASSERT_TRUE(scope->cinCamera2);
  // Exactly one of the two rigs is on at the start; the switch to the second marks the finale's
  // next view.
  EXPECT_TRUE(scope->cinCamera->ActiveSelf());
  EXPECT_FALSE(scope->cinCamera2->ActiveSelf());
  EXPECT_NE(scope->cinCamera->GetComponent<engine::CameraRig>(), nullptr);
  EXPECT_NE(scope->cinCamera2->GetComponent<engine::CameraRig>(), nullptr);
  for (const auto* ring : {&scope->circle1, &scope->circle2, &scope->circle3, &scope->circle4}) {
    ASSERT_TRUE(*ring);
    EXPECT_EQ((*ring)->FillAmount(), 1.0f);
    EXPECT_NE((*ring)->fillMethod, engine::FillMethod::None);
  }
}

// Undoes the sRGB curve for each channel and then weighs the channels by how bright they look.
// Expects channels from 0 to 1; the weights add up to 1, so black gives 0, white gives 1 and a
// grey of 0.5 gives about 0.214.
float Luminance(engine::Color c) {
  auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// Each zone's number reads on its own face: at least 4.5:1.
TEST_F(FinaleScene, BoardNumbersContrastWithTheirZones) {
  const engine::SceneObject* board = engine_->Find("TargetBoard");
  ASSERT_NE(board, nullptr);
  int zones = 0;
  for (const engine::SceneObject* zone : board->Children()) {
    int32_t value = 0;
    // The board may have other children, and those whose names give no value are passed over.
    if (!ThrowShoot::ZoneValue(zone->Name(), value)) continue;
    ++zones;
    const auto* face = zone->GetComponent<engine::MeshRenderer>();
    const engine::SceneObject* number = zone->FindChild("Number" + zone->Name());
    ASSERT_TRUE(face && number) << zone->Name();
    for (const engine::SceneObject* bar : number->Children()) {
      const auto* look = bar->GetComponent<engine::MeshRenderer>();
      ASSERT_NE(look, nullptr);
      const float a = Luminance(look->material.baseColor), b = Luminance(face->material.baseColor);
      // The brighter colour goes on top, so it does not matter whether the number or the face is
      // the lighter one. On a face of luminance 0.214 black bars give 0.264 / 0.05, about 5.3, and
      // pass, while white bars give 1.05 / 0.264, about 4.0, and fail.
      EXPECT_GE((std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f), 4.5f) << "zone " << zone->Name();
    }
  }
  // Without this count the loop would pass even if no child were recognised as a zone.
  EXPECT_EQ(zones, 9);
}

// The finale's first view, from the runner's arrival to the aiming phase, shows the runner whole
// on its spot with the board ahead above it, and where the weapon shows when the aim begins,
// on every screen shape; nothing of the scope floats in it.
TEST_F(FinaleScene, FirstFinaleViewFramesTheRunnerAndItsWeaponOnEveryShape) {
  auto* canvas = engine_->FindObjectOfType<CanvasManager>();
  canvas->StartGame();
  Player* player = engine_->FindObjectOfType<Player>();
  player->segmentLevel = 1;
  engine::SceneObject* carrier = player->GetObject().Parent();
  // Puts the runner 3 units short of the finish, keeping its height, so the test skips the track.
  // The parent is moved because it carries the player along.
  carrier->SetPosition({0, carrier->Position().y, levelEnd->GetObject().Position().z - 3});
  // Ends as soon as the second rig comes on, or after ten seconds; the assert below tells the two
  // apart.
  for (int i = 0; i < 10 * 60 && !scope->cinCamera2->ActiveSelf(); ++i) Step();
  ASSERT_TRUE(scope->cinCamera2->ActiveSelf()) << "the runner arrived";
  Step(60);
  std::vector<const engine::SceneObject*> parts{scopeObject};
  // The list grows while it is walked, which visits the scope and everything beneath it. It goes
  // by index because push_back may move the storage and would invalidate an iterator.
  for (size_t i = 0; i < parts.size(); ++i) {
    for (const engine::SceneObject* child : parts[i]->Children()) parts.push_back(child);
    for (const auto* look : parts[i]->GetComponents<engine::MeshRenderer>()) {
      EXPECT_FALSE(look->IsActiveAndEnabled()) << parts[i]->Name() << " shows";
    }
  }
  struct Shape {
    const char* name;
    int width, height;
  };
  const Shape shapes[] = {{"9:16", 1080, 1920},
                          {"19.5:9", 1170, 2532},
                          {"9:21", 1080, 2520},
                          {"3:4", 1536, 2048},
                          {"16:9", 1920, 1080}};
  // The bounds are fractions of the screen, with a tenth kept free at each side. At 1080 by 1920,
  // limits of 0.04 and 0.55 mean x from 108 to 972 and y from about 77 to 1056. A point behind the
  // camera is rejected by its depth.
  auto InFrame = [&](const engine::Camera& view, engine::Vec3 world, float bottom, float top) {
    const engine::Vec3 p = view.WorldToScreenPoint(world);
    const engine::Vec2 size = view.ScreenSize();
    return p.z > 0 && p.x > 0.1f * size.x && p.x < 0.9f * size.x && p.y > bottom * size.y &&
           p.y < top * size.y;
  };
  // Read once, after the runner has stopped, and reused for each shape below.
  const engine::Vec3 feet = player->GetObject().Position();
  const engine::Vec3 board{0, feet.y + 2.6f, levelEnd->GetObject().Position().z + 50};
  for (const Shape& shape : shapes) {
    // The frame after the change is needed for the cameras to take up the new size before points
    // are projected.
    engine_->GetSystem<engine::Input>()->SetScreenSize(shape.width, shape.height);
    Step();
    const engine::Camera* view = engine::Camera::Current(*engine_);
    ASSERT_NE(view, nullptr);
    // The four points span a box 1.2 wide and 2 high around the runner, standing in for its whole
    // figure.
    for (float side : {-0.6f, 0.6f}) {
      EXPECT_TRUE(InFrame(*view, feet + engine::Vec3{side, 0, 0}, 0.04f, 0.55f)) << shape.name << ": feet";
      EXPECT_TRUE(InFrame(*view, feet + engine::Vec3{side, 2.0f, 0}, 0.04f, 0.55f)) << shape.name << ": head";
    }
  }
  // The aiming phase shows the weapon; the first view would frame it too.
  engine_->GetSystem<engine::Input>()->SetScreenSize(1080, 1920);
  // The scope's overlay turning on marks the start of the aiming phase, when the weapon appears.
  for (int i = 0; i < 3 * 60 && !scope->quad->ActiveInHierarchy(); ++i) Step();
  Step();
  const engine::SceneObject* weapon = nullptr;
  for (const auto* list : {&player->RifleLevelList, &player->ArcheryLevelList}) {
    // Either list may hold the weapon in use, and empty entries are skipped.
    for (const auto& w : *list) {
      if (w && w->ActiveInHierarchy()) weapon = w.Get();
    }
  }
  ASSERT_NE(weapon, nullptr) << "a weapon shows";
  // Asks for the main camera rather than the current one, because while aiming the view on screen
  // follows the shot.
  const auto* first = engine::Camera::Main(*engine_);
  for (const Shape& shape : shapes) {
    engine_->GetSystem<engine::Input>()->SetScreenSize(shape.width, shape.height);
    Step();
    EXPECT_TRUE(InFrame(*first, weapon->Position(), 0.04f, 0.6f)) << shape.name << ": the weapon";
    // The top of the runner as a fraction of the screen height. The board's point must lie at
    // least 0.03 above it, which is about 58 pixels on a screen 1920 high.
    const float head =
        first->WorldToScreenPoint(feet + engine::Vec3{0, 2.0f, 0}).y / static_cast<float>(shape.height);
    EXPECT_TRUE(InFrame(*first, board, head + 0.03f, 0.9f)) << shape.name << ": the board above the runner";
  }
}

// The scope's mask leaves only its round window open on every screen shape: each point of the
// visible canvas outside the window lies on the dark ring.
TEST_F(FinaleScene, ScopeMaskCoversTheScreenOnEveryShape) {
  // Turns on the overlay alone, since the mask can be judged without playing up to the aiming
  // phase.
  scope->quad->SetActive(true);
  const engine::SceneObject* vignette = scope->quad->FindChild("Vignette");
  ASSERT_NE(vignette, nullptr);
  struct Shape {
    const char* name;
    int width, height;
  };
  for (const Shape& shape :
       {Shape{"9:16", 1080, 1920}, Shape{"19.5:9", 1170, 2532}, Shape{"9:21", 1080, 2520},
        Shape{"3:4", 1536, 2048}, Shape{"16:9", 1920, 1080}, Shape{"21:9", 2520, 1080}}) {
    engine_->GetSystem<engine::Input>()->SetScreenSize(shape.width, shape.height);
    Step(2);
    const auto* ring = vignette->GetComponent<engine::Image>();
    const auto* rect = vignette->GetComponent<engine::UiRect>();
    ASSERT_TRUE(ring && rect && ring->Enabled() && vignette->ActiveInHierarchy());
    const engine::Vec2 centre = rect->CanvasPosition();
    const float outer = std::min(rect->ScaledSize().x, rect->ScaledSize().y) / 2;
    // The ring's thickness is a fraction of its outer radius, so a radius of 2000 with a thickness
    // of 0.75 would leave a window of 500 canvas units. The window must not change with the screen
    // shape.
    const float inner = outer * (1 - ring->ringThickness);
    EXPECT_NEAR(inner, 500.0f, 1.0f) << shape.name << ": the window keeps its size";
    const engine::CanvasScaler scaler({static_cast<float>(shape.width), static_cast<float>(shape.height)});
    const engine::Vec2 low = scaler.VisibleMin(), high = scaler.VisibleMax();
    int uncovered = 0;
    // Samples 41 by 41 points, edges and corners included. The corners matter most, as they lie
    // furthest from the window.
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const engine::Vec2 p{low.x + (high.x - low.x) * i / 40.0f, low.y + (high.y - low.y) * j / 40.0f};
        const float d = std::hypot(p.x - centre.x, p.y - centre.y);
        // A point past the outer edge has no ring over it. The first condition only matters for a
        // ring thinner than one unit.
        if (d > inner + 1.0f && d > outer) ++uncovered;
      }
    }
    EXPECT_EQ(uncovered, 0) << shape.name << ": the world shows beside the mask";
  }
}

// The view through the scope: while the finger aims, the screen's centre (the crosshair) lies
// on the shot's line; after a hit the view stays on the hit point whatever the finger does.
TEST_F(FinaleScene, ViewFollowsTheAimUntilAHitAndThenHoldsOnTheZoneThatPaid) {
  auto* canvas = engine_->FindObjectOfType<CanvasManager>();
  ASSERT_NE(canvas, nullptr);
  canvas->StartGame();
  Player* player = engine_->FindObjectOfType<Player>();
  player->MedalCounter = 2;
  engine::SceneObject* carrier = player->GetObject().Parent();
  // Same shortcut as before: the runner starts just before the finish, and the wait below ends
  // when the overlay shows.
  carrier->SetPosition({0, carrier->Position().y, levelEnd->GetObject().Position().z - 3});
  for (int i = 0; i < 10 * 60 && !scope->quad->ActiveInHierarchy(); ++i) Step();
  ASSERT_TRUE(scope->quad->ActiveInHierarchy()) << "the aiming phase began";

  auto& input = *engine_->GetSystem<engine::Input>();
  const engine::Vec2 screen = input.ScreenSize();
  const engine::SceneObject& ray = *scope->ShootRay;
  auto* shot = ray.GetComponent<ThrowShoot>();
  // Sweeps the finger to and fro between two fractions of the width, above the scope.
  auto Drag = [&](float from, float to) {
    // Maps the sine from -1..1 to 0..1, so the finger swings between both ends about every 31
    // frames. It runs on the engine's frame count, so the motion carries on without a jump from
    // one loop to the next.
    const float wave = 0.5f * (1 + std::sin(static_cast<float>(engine_->FrameCount()) * 0.2f));
    input.Move(0, {screen.x * (from + (to - from) * wave), screen.y * 0.8f});
  };
  // The finger has to be down before Drag, which only moves finger 0.
  input.Down(0, {screen.x * 0.2f, screen.y * 0.8f});
  bool shotTaken = false;
  for (int i = 0; i < 4 * 60 && !shotTaken; ++i) {
    Drag(0.1f, 0.9f);
    Step();
    shotTaken = scope->bullet->ActiveSelf();
    const engine::Camera* view = engine::Camera::Current(*engine_);
    ASSERT_NE(view, nullptr);
    // For unit vectors the dot product is the cosine of the angle between them, so 0.99999 allows
    // about a quarter of a degree. It is checked on each frame, including the one in which the
    // bullet appears.
    const float along = engine::Vec3::Dot(view->GetObject().Forward(), ray.Forward());
    EXPECT_GT(along, 0.99999f) << "frame " << i << ": the crosshair shows where the shot goes";
  }
  ASSERT_TRUE(shotTaken);
  // A miss would leave no hit point for the view to hold on, so the rest of the test depends on
  // this.
  ASSERT_GT(ThrowShoot::TotalMoney, 0) << "a hit";

  // The view's centre line passes the hit point, and stays on it while the finger sweeps on.
  const engine::Camera* view = engine::Camera::Current(*engine_);
  // Rotation and hit point are copied here, so the checks below compare with the moment of the
  // shot and not with later values.
  const engine::Quat held = view->GetObject().Rotation();
  const engine::Vec3 hit = shot->hitPoint;
  for (int i = 0; i < 2 * 60; ++i) {
    Drag(0.0f, 1.0f);
    Step();
    const engine::Camera* now = engine::Camera::Current(*engine_);
    ASSERT_EQ(now, view) << "frame " << i;
    const engine::Quat r = now->GetObject().Rotation();
    // A quaternion and its negative describe the same rotation, hence the absolute value. The
    // limit allows a turn of about 0.16 degrees.
    EXPECT_GT(std::fabs(r.x * held.x + r.y * held.y + r.z * held.z + r.w * held.w), 0.999999f)
        << "frame " << i << ": the view turned after the hit";
    const engine::Vec3 toHit = hit - now->GetObject().Position();
    // Takes away the part of toHit that runs along the view, leaving the sideways distance from
    // the centre line. With the view along z, toHit of (0.03, 0, 40) leaves (0.03, 0, 0), which is
    // within the limit.
    const engine::Vec3 off =
        toHit - now->GetObject().Forward() * engine::Vec3::Dot(toHit, now->GetObject().Forward());
    EXPECT_LT(off.Length(), 0.05f) << "frame " << i << ": the hit point sits under the crosshair";
  }
  // Shows that the finger was still steering; if the scope had stopped too, the steady view would
  // prove nothing.
  EXPECT_GT(std::fabs(scopeObject->Forward().x), 0.01f) << "the scope itself still turns with the finger";
  input.Up(0);
}

// The runner reaches the finish with medals in a store that pays 1.1: the shot at the centre
// zone pays 10 x 3 x 1.1, and the panel follows.
TEST_F(FinaleScene, FinishPlayedToThePanelPaysTheCentreZone) {
  // Stored before the run starts, so the multiplier is in place when the shot is paid.
  ProgressStore::WriteFloat(*prefs_, ProgressStore::kIncomeMultiplier, 1.1f);
  auto* canvas = engine_->FindObjectOfType<CanvasManager>();
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(canvas->LevelEndPanel);
  canvas->StartGame();
  Player* player = engine_->FindObjectOfType<Player>();
  ASSERT_NE(player, nullptr);
  player->MedalCounter = 3;
  // The tier set here decides the scope's field of view, which is compared with that tier's row at
  // the end.
  player->segmentLevel = Tiers::kTop;
  engine::SceneObject* carrier = player->GetObject().Parent();
  ASSERT_NE(carrier, nullptr);
  carrier->SetPosition({0, carrier->Position().y, levelEnd->GetObject().Position().z - 3});
  auto& audio = *engine_->GetSystem<engine::Audio>();
  // Forgets the sounds played so far, so the list checked below begins with the run to the finish.
  audio.ClearPlays();
  // No finger touches the screen in this test, so the scope is left pointing straight ahead at the
  // centre zone.
  for (int i = 0; i < 15 * 60 && !canvas->LevelEndPanel->ActiveSelf(); ++i) Step();

  EXPECT_TRUE(canvas->LevelEndPanel->ActiveSelf());
  EXPECT_EQ(ThrowShoot::TotalMoney, 33);
  ASSERT_TRUE(player->ScoreText);
  EXPECT_EQ(player->ScoreText->text, "33");
  EXPECT_EQ(scopeObject->GetComponent<engine::Camera>()->fieldOfView,
            Tiers::Row(Tiers::kTop).scopeFieldOfView);
  std::vector<std::string> finale;
  for (const auto& p : audio.Plays()) {
    // Keeps just these three sounds in the order they were played. The comparison then fails on a
    // wrong order, on a missing sound and also on one played twice.
    if (p.path == "Sound/ShootReady" || p.path == "Sound/Countdown3" || p.path == "Sound/Shoot") {
      finale.push_back(p.path);
    }
  }
  EXPECT_EQ(finale, (std::vector<std::string>{"Sound/ShootReady", "Sound/Countdown3", "Sound/Shoot"}));
  int designEvents = 0;
  for (const auto& ev : engine_->GetSystem<engine::Analytics>()->Events()) {
    // Adds 1 for each design event and 0 for any other kind.
    designEvents += ev.operation == engine::AnalyticsOperation::DesignEvent;
  }
  EXPECT_EQ(designEvents, 3);
}

}  // namespace
