// The renderer in a real GL ES context (SDL's offscreen driver): meshes, instancing, culling,
// debug lines, and the canvas drawn where the hit tests find its elements.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

class ShapeTest : public RenderTest, public testing::WithParamInterface<MeshShape> {};

// AddCamera aims at the origin, so the centre pixel of the picture looks straight at the mesh,
// while a pixel near the corner must miss it.
TEST_P(ShapeTest, EveryShapeIsDrawnWithItsColourWhereItStands) {
  AddCamera();
  MeshRenderer* r = AddMesh(GetParam(), {0, 0, 0}, {0, 1, 0, 1});
  if (GetParam() == MeshShape::Custom) {
    auto data = std::make_shared<MeshData>();
    // A triangle around the origin in the ground plane, so the centre pixel falls inside it. It
    // gives positions only and leaves the indices empty.
    data->positions = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    r->custom = data;
  }
  Picture p = Render(200, 200);
  EXPECT_TRUE(IsGreen(p.At(100, 100))) << MeshShapeName(GetParam());
  EXPECT_FALSE(IsGreen(p.At(3, 3)));
  EXPECT_EQ(renderer_->Stats().instances, 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest,
                         testing::Values(MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere,
                                         MeshShape::Capsule, MeshShape::Plane, MeshShape::Torus,
                                         MeshShape::Cone, MeshShape::Custom),
                         [](const auto& info) { return std::string(MeshShapeName(info.param)); });

TEST_F(RenderTest, RepeatedMeshesShareOneDrawCall) {
  AddCamera();
  AddMesh(MeshShape::Box, {0, 0, 0}, {0, 1, 0, 1});
  Render(100, 100);
  // The count for one box is the baseline, so the test does not depend on how many passes the
  // renderer makes.
  int single = renderer_->Stats().drawCalls;
  for (int i = 0; i < 200; ++i) {
    // The boxes differ from the first in colour and size, so neither may split the group. They
    // stand in a grid, x from -5 to 4 and z from 0 to 19.
    AddMesh(MeshShape::Box, {static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10)}, {1, 0, 0, 1},
            {0.5f, 0.5f, 0.5f});
  }
  Render(100, 100);
  EXPECT_EQ(renderer_->Stats().drawCalls, single);
  // Some boxes may fall outside the view, so only the sum is fixed: the first one plus 200.
  EXPECT_EQ(renderer_->Stats().instances + renderer_->Stats().culled, 201);
}

TEST_F(RenderTest, MeshesOutsideTheViewAreCulledAndHiddenOnesSkipped) {
  AddCamera();
  AddMesh(MeshShape::Box, {0, 0, -30}, {1, 0, 0, 1});  // behind the camera
  AddMesh(MeshShape::Box, {200, 0, 0}, {1, 0, 0, 1});  // far to the side
  AddMesh(MeshShape::Box, {0, 0, 0}, {1, 0, 0, 1})->GetObject().SetActive(false);
  AddMesh(MeshShape::Box, {0, 0, 0}, {1, 0, 0, 1})->SetEnabled(false);
  Picture p = Render(100, 100);
  EXPECT_EQ(renderer_->Stats().instances, 0);
  // Only the two active boxes out of view count as culled. The inactive and the disabled one stand
  // in full view but appear in neither number.
  EXPECT_EQ(renderer_->Stats().culled, 2);
  EXPECT_EQ(p.Count(IsRed), 0);
}

TEST_F(RenderTest, DebugLinesOnlyInTheDevelopmentView) {
  AddCamera();
  // Added once and expected in the second picture, so a render with the development view off must
  // leave the line in place.
  engine_->DrawLine({-5, 0, 0}, {5, 0, 0}, {1, 0, 0, 1}, 10.0f);
  Picture off = Render(100, 100);
  EXPECT_EQ(renderer_->Stats().debugLines, 0);
  EXPECT_EQ(off.Count(IsRed), 0);
  renderer_->SetDevelopmentView(true);
  Picture on = Render(100, 100);
  EXPECT_EQ(renderer_->Stats().debugLines, 1);
  EXPECT_GT(on.Count(IsRed), 20);
}

TEST_F(RenderTest, TheCameraFieldOfViewZoomsThePicture) {
  AddCamera();
  AddMesh(MeshShape::Box, {0, 0, 0}, {0, 1, 0, 1});
  // Taken before the angle changes, since the check below compares the two areas.
  int wide = Render(200, 200).Count(IsGreen);
  Camera::Main(*engine_)->fieldOfView = 30.0f;
  int narrow = Render(200, 200).Count(IsGreen);
  EXPECT_GT(wide, 100);
  // Half the angle, a bit more than twice the size each way.
  EXPECT_GT(narrow, wide * 4);
}

TEST_F(RenderTest, TheScreenShowsTheEnabledCameraOfHighestDepth) {
  AddCamera();
  AddMesh(MeshShape::Box, {0, 0, 0}, {0, 1, 0, 1});
  AddMesh(MeshShape::Box, {100, 0, 0}, {1, 0, 0, 1});
  // The second camera stands 5 up and 5 back from the red box, 100 units from the green one, so
  // each camera has just one of the boxes in its picture and the colour tells which camera was
  // used.
  SceneObject* finale = engine_->CreateObject("FinaleCamera");
  auto* camera = finale->AddComponent<Camera>();
  camera->depth = 1;
  finale->SetPosition({100, 5, -5});
  finale->SetRotation(LookRotation(Vec3{0, -5, 5}));
  Picture p = Render(100, 100);
  EXPECT_TRUE(IsRed(p.At(50, 50)));
  EXPECT_EQ(p.Count(IsGreen), 0);
  // Disabling the deeper camera must hand the screen back to the first one, with no other change
  // to the scene.
  camera->SetEnabled(false);
  Picture q = Render(100, 100);
  EXPECT_TRUE(IsGreen(q.At(50, 50)));
}

// With no camera in the scene the renderer uses its fallback view, above and behind the origin and
// looking forward, so a box at z = 10 is in sight.
TEST_F(RenderTest, WithoutACameraTheViewLooksDownTheTrackFromBehind) {
  AddMesh(MeshShape::Box, {0, 0, 10}, {0, 1, 0, 1}, {4, 1, 4});
  Picture p = Render(90, 160);
  EXPECT_EQ(renderer_->Stats().instances, 1);
  EXPECT_GT(p.Count(IsGreen), 50);
  // The sky is above, brighter blue than red.
  Rgb top = p.At(45, 155);
  EXPECT_GT(top.b, top.r + 30);
}

// The canvas is drawn where the hit tests find its elements, on screens of every shape.
struct CanvasCase {
  int width, height;
};

class CanvasTest : public RenderTest, public testing::WithParamInterface<CanvasCase> {};

// Checks drawing and hit testing against the same points: just inside an element both must find
// it, just outside both must miss it.
TEST_P(CanvasTest, ElementsAreDrawnWhereFingersHitThem) {
  const CanvasCase c = GetParam();
  SceneObject* canvas = AddCanvas();
  const SceneObject* middle = AddImage(canvas, {540, 960}, {300, 200}, {1, 0, 0, 1});
  // Far from the middle on purpose: a flipped y axis or a wrong offset could leave a centred
  // element in place but would move this one.
  const SceneObject* corner = AddImage(canvas, {150, 1800}, {200, 160}, {0, 0, 1, 1});
  Picture p = Render(c.width, c.height);
  CanvasScaler scaler(Vec2{static_cast<float>(c.width), static_cast<float>(c.height)});
  // The probes below are placed with this scaler, so it must agree with the one the UI uses. A
  // mismatch ends the test here rather than failing at every point.
  ASSERT_FLOAT_EQ(ui_->Scaler().Scale(), scaler.Scale());

  struct Probe {
    const SceneObject* element;
    Vec2 canvasCentre;
    Vec2 half;
    bool (*colour)(Rgb);
  };
  // Each half is half the size passed to AddImage, in canvas units, and must be changed along with
  // it.
  const Probe probes[] = {{middle, {540, 960}, {150, 100}, IsRed}, {corner, {150, 1800}, {100, 80}, IsBlue}};
  const float margin = 3.0f;  // pixels, clear of the smoothed edge
  for (const Probe& probe : probes) {
    Vec2 centre = scaler.CanvasToScreen(probe.canvasCentre);
    Vec2 half = probe.half * scaler.Scale();
    // On a 540 x 960 screen the scale is 0.5, so the red image is centred on (270, 480) with a
    // half size of 75 x 50 pixels. Its upper right probe is (342, 527), and the outside ones are
    // (348, 480) and (270, 427).
    const Vec2 inside[] = {centre, centre + Vec2{half.x - margin, half.y - margin},
                           centre - Vec2{half.x - margin, half.y - margin}};
    const Vec2 outside[] = {centre + Vec2{half.x + margin, 0}, centre - Vec2{0, half.y + margin}};
    for (Vec2 s : inside) {
      EXPECT_TRUE(probe.colour(p.At(s))) << c.width << "x" << c.height << " at " << s.x << "," << s.y;
      EXPECT_EQ(ui_->ElementAt(ui_->ScreenToCanvas(s)), probe.element) << s.x << "," << s.y;
    }
    for (Vec2 s : outside) {
      EXPECT_FALSE(probe.colour(p.At(s))) << c.width << "x" << c.height << " at " << s.x << "," << s.y;
      // Beside an element the hit test must give nothing, not the canvas object itself.
      EXPECT_EQ(ui_->ElementAt(ui_->ScreenToCanvas(s)), nullptr) << s.x << "," << s.y;
    }
  }
}

// Covers two sizes of equal proportions, a taller screen, a landscape one, and one with odd sides
// where element edges fall between pixels.
INSTANTIATE_TEST_SUITE_P(WindowSizes, CanvasTest,
                         testing::Values(CanvasCase{540, 960}, CanvasCase{1080, 1920}, CanvasCase{720, 1600},
                                         CanvasCase{960, 540}, CanvasCase{601, 803}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(RenderTest, RadialFillShowsOnlyTheFilledPie) {
  SceneObject* canvas = AddCanvas();
  SceneObject* ring = AddImage(canvas, {540, 960}, {400, 400}, {1, 0, 0, 1});
  auto* image = ring->GetComponent<Image>();
  image->shape = ImageShape::Circle;
  image->fillMethod = FillMethod::Radial;
  image->SetFillAmount(0.25f);  // clockwise from the top: the upper right quarter
  Picture p = Render(540, 960);
  // The canvas centre at scale 0.5. The disc is 200 pixels across, so a probe 40 right and 40 up
  // lies about 57 from the centre, well inside the radius of 100, and each probe tests one
  // quarter.
  Vec2 c{270, 480};
  EXPECT_TRUE(IsRed(p.At(c + Vec2{40, 40})));
  EXPECT_FALSE(IsRed(p.At(c + Vec2{-40, 40})));
  EXPECT_FALSE(IsRed(p.At(c + Vec2{40, -40})));
  EXPECT_FALSE(IsRed(p.At(c + Vec2{-40, -40})));
  // The fill stays at a quarter and only the direction changes, so the pie moves from the upper
  // right to the upper left.
  image->clockwise = false;
  Picture q = Render(540, 960);
  EXPECT_TRUE(IsRed(q.At(c + Vec2{-40, 40})));
  EXPECT_FALSE(IsRed(q.At(c + Vec2{40, 40})));
  image->SetFillAmount(0.0f);
  Picture none = Render(540, 960);
  // An empty fill must leave no red at all, not even a thin sliver at the start angle.
  EXPECT_EQ(none.Count(IsRed), 0);
}

TEST_F(RenderTest, TextIsDrawnInsideItsElementAndGrowsWithTheFontSize) {
  SceneObject* canvas = AddCanvas();
  SceneObject* label = engine_->CreateObject("Label", canvas);
  label->SetPosition({540, 960, 0});
  label->AddComponent<UiRect>(Vec2{1000, 300});
  auto* text = label->AddComponent<Text>("LEVEL 12");
  text->fontSize = 60;
  Picture small = Render(540, 960);
  int smallInk = small.Count(IsWhite);
  text->fontSize = 120;
  Picture big = Render(540, 960);
  int bigInk = big.Count(IsWhite);
  EXPECT_GT(smallInk, 200);
  // Twice the font size gives about four times the area. Asking for three leaves room for smoothed
  // edge pixels, which are not white enough to count.
  EXPECT_GT(bigInk, smallInk * 3);
  // All of it lies within the element's rectangle (540 x 150 pixels at this scale).
  for (int y = 0; y < 960; y += 3) {
    for (int x = 0; x < 540; x += 3) {
      if (IsWhite(big.At(x, y))) {
        EXPECT_LE(std::abs(x - 270), 270);
        // At scale 0.5 the 300 units of height become 150 pixels, so text may reach 75 above or
        // below the centre at y = 480.
        EXPECT_LE(std::abs(y - 480), 75) << x << "," << y;
      }
    }
  }
  // The text has seven visible characters and a space, so more than five quads shows that the
  // glyphs are counted one by one. The number is from the latest render.
  EXPECT_GT(renderer_->Stats().canvasQuads, 5);
}

}  // namespace
