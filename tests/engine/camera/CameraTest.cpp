// Cameras: projection to the screen, which camera is main, and rigs driving it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/debug/StateDump.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Compares each axis on its own, so a failure shows which one is off; the text tells which case it
// was.
void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct ProjectCase {
  const char* name;
  Vec3 cameraPosition;
  Vec3 cameraEuler;
  float fov;
  Vec3 world;
  Vec3 expected;  // screen x, y in pixels from the bottom left; z: depth in front
};

class WorldToScreen : public testing::TestWithParam<ProjectCase> {};

// Screen 1080 x 1920 (the default): aspect 0.5625. At fov 90, tan(45) = 1, so at depth 10 the
// top edge is y = 10 and the right edge x = 5.625.
TEST_P(WorldToScreen, ProjectsThroughTheCamera) {
  const ProjectCase& c = GetParam();
  Engine engine;
  engine.AddSystem(std::make_unique<Input>());
  SceneObject* o = engine.CreateObject("cam");
  o->SetPosition(c.cameraPosition);
  o->SetEulerAngles(c.cameraEuler);
  auto* cam = o->AddComponent<Camera>();
  cam->fieldOfView = c.fov;
  ExpectNear(cam->WorldToScreenPoint(c.world), c.expected, 0.05f, c.name);
  // Back through the ray: the screen point's ray passes through the world point.
  if (c.expected.z > 0) {
    // Points behind the camera are left out, since a ray runs only forward from its origin.
    CameraRay ray = cam->ScreenPointToRay({c.expected.x, c.expected.y});
    // Walking the distance between origin and point along the ray lands on the point only if the
    // direction has unit length, so that is checked as well.
    ExpectNear(ray.origin + ray.direction * Vec3::Distance(c.world, ray.origin), c.world, 1e-3f,
               std::string(c.name) + " ray");
  }
}

// In the quarter row, -2.8125 is half of the 5.625 half width, so x = 540 - 270 = 270, and -5 of
// 10 gives y = 960 - 480 = 480. At fov 12 the half height at depth 10 is only about 1.05, so a
// point 0.5 up lands near y = 1417.
INSTANTIATE_TEST_SUITE_P(
    Camera, WorldToScreen,
    testing::Values(
        ProjectCase{"AheadIsTheCentre", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 10}, {540, 960, 10}},
        ProjectCase{"TopEdge", {0, 0, 0}, {0, 0, 0}, 90, {0, 10, 10}, {540, 1920, 10}},
        ProjectCase{"RightEdge", {0, 0, 0}, {0, 0, 0}, 90, {5.625f, 0, 10}, {1080, 960, 10}},
        ProjectCase{"BottomLeftQuarter", {0, 0, 0}, {0, 0, 0}, 90, {-2.8125f, -5, 10}, {270, 480, 10}},
        ProjectCase{"NarrowFovMagnifies",
                    {0, 0, 0},
                    {0, 0, 0},
                    12,
                    {0, 0.5f, 10},
                    {540, 960 + 960 * 0.5f / (10 * std::tan(6 * kDegToRad)), 10}},
        ProjectCase{"CameraPositionCounts", {3, 2, -5}, {0, 0, 0}, 90, {3, 2, 5}, {540, 960, 10}},
        ProjectCase{"TurnedRightSeesPlusX", {0, 0, 0}, {0, 90, 0}, 90, {10, 0, 0}, {540, 960, 10}},
        ProjectCase{"PitchedDownSeesBelow", {0, 10, 0}, {90, 0, 0}, 90, {0, 0, 0}, {540, 960, 10}},
        ProjectCase{"BehindHasNegativeDepth", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, -4}, {540, 960, -4}}),
    [](const testing::TestParamInfo<ProjectCase>& info) { return std::string(info.param.name); });

TEST(CameraTest, ProjectionFollowsTheScreenSize) {
  Engine engine;
  auto* input = engine.AddSystem(std::make_unique<Input>());
  auto* cam = engine.CreateObject("cam")->AddComponent<Camera>();
  cam->fieldOfView = 90;
  // Half the size but the same aspect, so the world point that was the top right corner is still
  // the corner, now at 540, 960.
  input->SetScreenSize(540, 960);
  ExpectNear(cam->WorldToScreenPoint({5.625f, 10, 10}), {540, 960, 10}, 0.05f,
             "top right on a half-size window");
  // The field of view is vertical: at depth 10 the half height stays 10, while the half width
  // grows to 10 * 1920 / 1080, about 17.8.
  input->SetScreenSize(1920, 1080);  // landscape: wider view
  ExpectNear(cam->WorldToScreenPoint({10 * 1920.0f / 1080.0f, 0, 10}), {1920, 540, 10}, 0.05f,
             "right edge, landscape");
}

// ---- main camera and rigs ------------------------------------------------------------------

class RigFixture : public testing::Test {
 protected:
  // Sets up a tagged main camera, a player and two rigs, of which only the run rig is live at
  // first. The dump test finds objects by index, so the creation order matters: camera 0, player
  // 1, run rig 2, finale rig 3.
  RigFixture() {
    engine.AddSystem(std::make_unique<Input>());
    cameras = engine.AddSystem(std::make_unique<CameraSystem>());
    SceneObject* camObject = engine.CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    main = camObject->AddComponent<Camera>();
    player = engine.CreateObject("Player");
    player->SetPosition({4, 0, 100});
    runRig = engine.CreateObject("RunRig")->AddComponent<CameraRig>();
    runRig->target = player;
    runRig->offset = {0, 6, -9};
    // With looking at the target off, the fixed angles below set the rotation.
    runRig->lookAtTarget = false;
    runRig->eulerAngles = {20, 0, 0};
    SceneObject* finaleObject = engine.CreateObject("FinaleRig");
    // This rig has no target, so the camera is expected to take the rig object's own position and
    // rotation.
    finaleObject->SetPosition({0, 3, 500});
    finaleObject->SetEulerAngles({0, 180, 0});
    finaleRig = finaleObject->AddComponent<CameraRig>();
    finaleRig->fieldOfView = 40;
    finaleObject->SetActive(false);
  }
  void ExpectCameraAt(Vec3 position, Vec3 euler, const std::string& what) {
    ExpectNear(main->GetObject().Position(), position, 1e-3f, what + " position");
    ExpectNear(main->GetObject().EulerAngles(), euler, 1e-2f, what + " rotation");
  }
  Engine engine;
  CameraSystem* cameras = nullptr;
  Camera* main = nullptr;
  SceneObject* player = nullptr;
  CameraRig* runRig = nullptr;
  CameraRig* finaleRig = nullptr;
};

TEST_F(RigFixture, ActiveRigDrivesTheMainCameraAndSwitchingHandsOver) {
  engine.Frame(kFrame);
  EXPECT_EQ(cameras->DrivingRig(), runRig);
  // The player at 4, 0, 100 plus the offset 0, 6, -9 gives 4, 6, 91.
  ExpectCameraAt({4, 6, 91}, {20, 0, 0}, "run rig");
  player->SetPosition({0, 0, 150});
  engine.Frame(kFrame);
  ExpectCameraAt({0, 6, 141}, {20, 0, 0}, "run rig follows its target");
  EXPECT_FLOAT_EQ(main->fieldOfView, 60.0f) << "a rig without a field of view leaves it";

  // The finish: the run rig hidden, the finale rig shown.
  runRig->GetObject().SetActive(false);
  finaleRig->GetObject().SetActive(true);
  engine.Frame(kFrame);
  EXPECT_EQ(cameras->DrivingRig(), finaleRig);
  ExpectCameraAt({0, 3, 500}, {0, 180, 0}, "finale rig");
  EXPECT_FLOAT_EQ(main->fieldOfView, 40.0f);

  // Both live: the one enabled last drives, unless another has a higher priority.
  runRig->GetObject().SetActive(true);
  engine.Frame(kFrame);
  EXPECT_EQ(cameras->DrivingRig(), runRig);
  // Priority is compared before the order of enabling, so the rig enabled earlier now wins.
  finaleRig->priority = 1;
  engine.Frame(kFrame);
  EXPECT_EQ(cameras->DrivingRig(), finaleRig);

  // No rig: the camera stays where it was.
  runRig->SetEnabled(false);
  // The rig goes with its object, so finaleRig must not be used after this. The finale rig drove
  // last, which is why the camera is expected to rest at its place.
  engine.Destroy(&finaleRig->GetObject());
  engine.Frame(kFrame);
  EXPECT_EQ(cameras->DrivingRig(), nullptr);
  ExpectCameraAt({0, 3, 500}, {0, 180, 0}, "left in place");
}

// A rig fitted to a width: from the wide screens (where its own field of view already shows the
// width) to the tallest phones, a point fitHalfWidth to the side at fitDepth stays on screen.
TEST_F(RigFixture, WidthFitWidensTheViewOnNarrowScreensOnly) {
  auto* input = engine.GetSystem<Input>();
  finaleRig->fieldOfView = 70.0f;
  finaleRig->fitHalfWidth = 5.0f;
  // A half width of 5 at depth 10 needs a horizontal half-angle tangent of 0.5. At fov 70 the
  // vertical one is about 0.7, so 1536x2048 shows 0.7 * 0.75 = 0.525 and is left alone, while
  // 1080x1920 shows about 0.39 and must widen to roughly 83 degrees.
  finaleRig->fitDepth = 10.0f;
  runRig->GetObject().SetActive(false);
  finaleRig->GetObject().SetActive(true);
  struct Shape {
    int width, height;
    bool widened;
  };
  for (const Shape& s : {Shape{1920, 1080, false}, Shape{1536, 2048, false}, Shape{1080, 1920, true},
                         Shape{1080, 2340, true}, Shape{1080, 2520, true}}) {
    // The size has to be set before the frame, because the rig passes its field of view to the
    // camera during the frame.
    input->SetScreenSize(s.width, s.height);
    engine.Frame(kFrame);
    const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height);
    EXPECT_EQ(main->fieldOfView > 70.0f + 1e-3f, s.widened) << what;
    EXPECT_GE(main->fieldOfView, 70.0f) << what;
    const SceneObject& view = main->GetObject();
    // The point fitDepth ahead of the camera and fitHalfWidth to its right, turned with the
    // camera, as this rig faces backwards.
    const Vec3 edge = view.Position() + view.Forward() * 10.0f + view.Rotation() * Vec3{5.0f, 0, 0};
    const Vec3 p = main->WorldToScreenPoint(edge);
    EXPECT_LE(p.x, static_cast<float>(s.width) + 0.5f) << what;
    if (s.widened) {
      EXPECT_NEAR(p.x, static_cast<float>(s.width), 0.5f) << what << ": just fits";
    }
  }
  finaleRig->fitDepth = 0.0f;
  // The argument is width over height. At 0.3 a working fit would widen the view to about 118
  // degrees, so 70 shows that it is off.
  EXPECT_FLOAT_EQ(finaleRig->FieldOfViewFor(0.3f), 70.0f) << "no fit without a depth";
  finaleRig->fitDepth = 10.0f;
  // An aspect this narrow would ask for nearly 180 degrees, where the projection breaks down, so
  // the limit applies.
  EXPECT_FLOAT_EQ(finaleRig->FieldOfViewFor(0.001f), CameraRig::kMaxFitFieldOfView) << "kept within bounds";
}

TEST_F(RigFixture, RigLookingAtItsTargetFacesIt) {
  // The fixture's pitch of 20 degrees is still set, so a level view shows that looking at the
  // target replaces the fixed angles.
  runRig->lookAtTarget = true;
  runRig->lookOffset = {0, 0, 0};
  runRig->offset = {0, 0, -10};
  engine.Frame(kFrame);
  ExpectNear(main->GetObject().Forward(), {0, 0, 1}, 1e-4f, "looks along +z at the target");
  // The rig now stands at 14, 0, 100, to the side of the player at 4, 0, 100.
  runRig->offset = {10, 0, 0};
  engine.Frame(kFrame);
  ExpectNear(main->GetObject().Forward(), {-1, 0, 0}, 1e-4f, "looks along -x at the target");
  ExpectNear(main->GetObject().Rotation() * Vec3{0, 1, 0}, {0, 1, 0}, 1e-4f, "stays upright");
}

TEST_F(RigFixture, DumpShowsCameraAndRigSettings) {
  engine.Frame(kFrame);
  auto dump = nlohmann::json::parse(StateDump::ToJson(engine));
  const auto& objects = dump["objects"];
  const auto& cam = objects[0]["components"][0];
  EXPECT_EQ(cam["type"], "Camera");
  EXPECT_EQ(cam["fields"]["fieldOfView"], 60.0f);
  EXPECT_TRUE(cam["fields"].contains("depth"));
  const auto& rig = objects[2]["components"][0];
  EXPECT_EQ(rig["type"], "CameraRig");
  // The target is written as the object's id, not as a nested object.
  EXPECT_EQ(rig["fields"]["target"], player->Id());
  EXPECT_EQ(rig["fields"]["offset"], (nlohmann::json{0.0f, 6.0f, -9.0f}));
  for (const char* key : {"lookAtTarget", "lookOffset", "eulerAngles", "fieldOfView", "priority"}) {
    EXPECT_TRUE(rig["fields"].contains(key)) << key;
  }
}

// No frame runs in this test, so Main and Current must answer from the cameras as they are at the
// moment of the call.
TEST(CameraTest, MainIsTheTaggedOneAndCurrentTheDeepestEnabled) {
  Engine engine;
  engine.AddSystem(std::make_unique<CameraSystem>());
  auto* scope = engine.CreateObject("ShootCamera")->AddComponent<Camera>();
  scope->depth = 1;
  // Although deeper, a disabled camera may count for neither question, so the other one is both
  // main and current.
  scope->SetEnabled(false);
  SceneObject* mainObject = engine.CreateObject("Main Camera");
  auto* main = mainObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(engine), main);
  EXPECT_EQ(Camera::Current(engine), main);
  scope->SetEnabled(true);  // the finale camera comes on and shows
  EXPECT_EQ(Camera::Main(engine), main) << "untagged: the lowest depth is main";
  EXPECT_EQ(Camera::Current(engine), scope);
  // The depths are now 2 and 1, so without a tag the two cameras swap roles.
  main->depth = 2;
  EXPECT_EQ(Camera::Main(engine), scope);
  EXPECT_EQ(Camera::Current(engine), main);
  mainObject->SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(engine), main) << "the tag wins over depth";
  // A tagged camera on an inactive object does not count, so the remaining live one answers both
  // questions.
  mainObject->SetActive(false);
  EXPECT_EQ(Camera::Main(engine), scope);
  EXPECT_EQ(Camera::Current(engine), scope);
}

}  // namespace
