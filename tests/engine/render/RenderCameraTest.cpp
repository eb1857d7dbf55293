// The view the renderer draws from: the scene's current camera when it has one (clip and field
// of view kept sane), else the fallback view behind the point the caller names.

#include <gtest/gtest.h>

#include <limits>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderCamera.h"
#include "tests/support/VecExpect.h"

using namespace engine;

namespace {

TEST(RenderCameraTest, WithoutACameraTheViewRidesBehindTheCallersFocus) {
  Engine engine;
  engine.CreateObject("Player")->SetPosition({4, 0, 30});  // a name the engine never follows
  int asked = 0;
  const RenderCamera behind = FindRenderCamera(engine, [&asked](const Engine&) {
    ++asked;
    return Vec3{-4, 0, 100};
  });
  EXPECT_EQ(asked, 1);
  testsupport::ExpectNear(behind.position, Vec3{-4, 6, 94}, 1e-5f);
  // It looks forward and down at a point ahead of the focus.
  const Vec3 forward = behind.rotation * Vec3{0, 0, 1};
  EXPECT_GT(forward.z, 0.0f);
  EXPECT_LT(forward.y, 0.0f);
  EXPECT_NEAR(forward.x, 0.0f, 1e-5f);

  // No focus: behind the origin.
  testsupport::ExpectNear(FindRenderCamera(engine).position, Vec3{0, 6, -6}, 1e-5f);
}

TEST(RenderCameraTest, TheCurrentCameraWinsAndTheFocusIsNotAsked) {
  Engine engine;
  SceneObject* o = engine.CreateObject("Camera");
  o->SetPosition({1, 2, 3});
  auto* camera = o->AddComponent<Camera>();
  const struct {
    float fov, nearClip, farClip;
    float wantFov, wantNear, wantFar;
  } cases[] = {
      {45, 0.5f, 200, 45, 0.5f, 200},
      {500, 0.5f, 200, 179, 0.5f, 200},
      {std::numeric_limits<float>::quiet_NaN(), -1, 0.1f, 60, 0.3f, 1000.3f},
  };
  for (const auto& c : cases) {
    camera->fieldOfView = c.fov;
    camera->nearClip = c.nearClip;
    camera->farClip = c.farClip;
    bool asked = false;
    const RenderCamera view = FindRenderCamera(engine, [&asked](const Engine&) {
      asked = true;
      return Vec3{};
    });
    EXPECT_FALSE(asked);
    testsupport::ExpectNear(view.position, Vec3{1, 2, 3}, 1e-6f);
    EXPECT_FLOAT_EQ(view.fieldOfView, c.wantFov) << c.fov;
    EXPECT_FLOAT_EQ(view.nearClip, c.wantNear) << c.nearClip;
    EXPECT_FLOAT_EQ(view.farClip, c.wantFar) << c.farClip;
  }
}

}  // namespace
