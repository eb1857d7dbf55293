// Textured materials in a real GL ES context: where the texture lands on a mesh, how it
// repeats, how it mixes with the colours, how textures split draw groups and upload once.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

constexpr int kView = 200;       // square picture, pixels
constexpr float kHeight = 5.0f;  // of the camera above the ground
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

bool Near(Rgb c, Rgb want, int tolerance = 6) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

std::string Text(Rgb c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

std::shared_ptr<const TextureData> Checker(int cells, Color a = kRed, Color b = kBlue) {
  return std::make_shared<TextureData>(MakeCheckerTexture(64, 64, cells, a, b));
}

class TextureRenderTest : public RenderTest {
 protected:
  // A camera straight above the origin: screen right is +x, screen up is +z.
  void AddTopCamera() {
    SceneObject* o = engine_->CreateObject("Camera");
    o->AddComponent<Camera>();
    o->SetPosition({0, kHeight, 0});
    o->SetRotation(LookRotation(Vec3{0, -1, 0}, Vec3{0, 0, 1}));
  }
  // The ground width the top camera sees across the whole (square) picture.
  static float ViewWidth() { return 2.0f * kHeight * std::tan(30.0f * kDegToRad); }

  // An unlit white plane exactly filling the top camera's view.
  MeshRenderer* AddFloor(std::shared_ptr<const TextureData> texture) {
    MeshRenderer* r = AddMesh(MeshShape::Plane, {0, 0, 0}, {1, 1, 1, 1}, {ViewWidth(), 1, ViewWidth()});
    r->material.texture = std::move(texture);
    return r;
  }

  // The colour the texture gives at a point of the picture (fractions of its width and height)
  // when it spans the floor `scale` times.
  static Rgb Expected(const TextureData& t, Vec2 at, Vec2 scale) {
    float u = at.x * scale.x, v = at.y * scale.y;
    int column = static_cast<int>((u - std::floor(u)) * static_cast<float>(t.Width()));
    int rowFromBottom = static_cast<int>((v - std::floor(v)) * static_cast<float>(t.Height()));
    auto texel = t.Texel(column, t.Height() - 1 - rowFromBottom);
    return {texel[0], texel[1], texel[2]};
  }
  static Vec2 Pixel(Vec2 at) { return {at.x * kView, at.y * kView}; }
};

TEST_F(TextureRenderTest, ACheckerLiesOnThePlaneUnmirroredWithItsTopRowFarthest) {
  AddTopCamera();
  AddFloor(Checker(2));
  Picture p = Render(kView, kView);
  // The texture's top left cell is red: seen from above it lies far (up) and left.
  EXPECT_TRUE(IsRed(p.At(Pixel({0.25f, 0.75f})))) << Text(p.At(Pixel({0.25f, 0.75f})));
  EXPECT_TRUE(IsBlue(p.At(Pixel({0.75f, 0.75f}))));
  EXPECT_TRUE(IsBlue(p.At(Pixel({0.25f, 0.25f}))));
  EXPECT_TRUE(IsRed(p.At(Pixel({0.75f, 0.25f}))));
  // Left half against right half along a row: one colour change, in the middle.
  int changes = 0;
  for (int x = 4; x < kView - 4; ++x) changes += IsRed(p.At(x, 50)) != IsRed(p.At(x + 1, 50)) ? 1 : 0;
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(IsBlue(p.At(kView / 2 - 4, 50)));
  EXPECT_TRUE(IsRed(p.At(kView / 2 + 4, 50)));
}

struct ScaleCase {
  const char* name;
  Vec2 scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class TextureScaleTest : public TextureRenderTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(TextureScaleTest, TheScaleRepeatsThePatternAcrossTheMesh) {
  const Vec2 scale = GetParam().scale;
  AddTopCamera();
  auto texture = Checker(2);
  AddFloor(texture)->material.textureScale = scale;
  Picture p = Render(kView, kView);
  // The centre of every cell of the repeated checker.
  int cellsX = static_cast<int>(scale.x * 2), cellsY = static_cast<int>(scale.y * 2);
  for (int j = 0; j < cellsY; ++j) {
    for (int i = 0; i < cellsX; ++i) {
      Vec2 at{(static_cast<float>(i) + 0.5f) / static_cast<float>(cellsX),
              (static_cast<float>(j) + 0.5f) / static_cast<float>(cellsY)};
      Rgb want = Expected(*texture, at, scale);
      Rgb got = p.At(Pixel(at));
      EXPECT_TRUE(Near(got, want)) << "cell " << i << "," << j << ": " << Text(got) << " want " << Text(want);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, TextureScaleTest,
                         testing::Values(ScaleCase{"Once", {1, 1}}, ScaleCase{"Twice", {2, 2}},
                                         ScaleCase{"AlongTheRoad", {1, 4}}, ScaleCase{"Across", {3, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureRenderTest, TheTextureMultipliesTheBaseAndVertexColours) {
  AddTopCamera();
  // A custom square with vertex colours and no texture coordinates: mapped from x and z, one
  // repeat per unit, so a 2-cell checker shows 4 x 4 cells over 2 x 2 units.
  auto square = std::make_shared<MeshData>();
  float h = ViewWidth() * 0.5f;
  square->positions = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
  square->indices = {0, 2, 1, 0, 3, 2};
  square->colors.assign(4, Color{1, 1, 0.5f, 1});
  MeshRenderer* r = AddMesh(MeshShape::Custom, {0, 0, 0}, {0.5f, 1, 1, 1});
  r->custom = square;
  r->material.texture =
      std::make_shared<TextureData>(MakeCheckerTexture(2, 2, 2, {1, 1, 1, 1}, {0, 0.5f, 1, 1}));
  Picture p = Render(kView, kView);
  const Rgb white{128, 255, 128}, azure{0, 128, 128};  // texel x vertex x base
  // At local (x, z) the texture coordinate is (x, z): cell centres a quarter unit off the grid.
  for (Vec2 local : {Vec2{0.25f, 0.25f}, Vec2{0.75f, 0.25f}, Vec2{-0.25f, 0.75f}, Vec2{-0.75f, -0.25f}}) {
    Vec2 at{local.x / ViewWidth() + 0.5f, local.y / ViewWidth() + 0.5f};
    float fu = local.x - std::floor(local.x), fv = local.y - std::floor(local.y);
    bool whiteCell = (fu < 0.5f) != (fv < 0.5f);  // the top left texel is white
    Rgb got = p.At(Pixel(at));
    EXPECT_TRUE(Near(got, whiteCell ? white : azure)) << local.x << "," << local.y << ": " << Text(got);
  }
}

TEST_F(TextureRenderTest, UntexturedMeshesKeepTheirColourBesideTexturedOnes) {
  AddTopCamera();
  AddMesh(MeshShape::Box, {-1, 0, 0}, {0, 1, 0, 1}, {1, 1, 1});
  AddMesh(MeshShape::Box, {1, 0, 0}, {1, 1, 1, 1}, {1, 1, 1})->material.texture = Checker(1, kRed, kRed);
  Picture p = Render(kView, kView);
  Vec2 left = Pixel({0.5f - 1.0f / ViewWidth() * 0.6f, 0.5f}),
       right = Pixel({0.5f + 1.0f / ViewWidth() * 0.6f, 0.5f});
  EXPECT_TRUE(IsGreen(p.At(left))) << Text(p.At(left));
  EXPECT_TRUE(IsRed(p.At(right))) << Text(p.At(right));
  EXPECT_GT(p.Count(IsGreen), 300);
}

// Every procedural shape carries texture coordinates: a 2-cell checker shows both colours.
class TexturedShapeTest : public TextureRenderTest, public testing::WithParamInterface<MeshShape> {};

TEST_P(TexturedShapeTest, ShowsBothCheckerColours) {
  AddCamera();
  MeshRenderer* r = AddMesh(GetParam(), {0, 0, 0}, {1, 1, 1, 1}, {4, 4, 4});
  r->material.texture = Checker(2);
  if (GetParam() == MeshShape::Custom) {
    auto data = std::make_shared<MeshData>();
    data->positions = {{-2, 0, -2}, {2, 0, -2}, {0, 0, 2}};
    r->custom = data;
  }
  Picture p = Render(kView, kView);
  EXPECT_GT(p.Count(IsRed), 200) << MeshShapeName(GetParam());
  EXPECT_GT(p.Count(IsBlue), 200) << MeshShapeName(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shapes, TexturedShapeTest,
                         testing::Values(MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere,
                                         MeshShape::Capsule, MeshShape::Plane, MeshShape::Torus,
                                         MeshShape::Cone, MeshShape::Custom),
                         [](const auto& info) { return std::string(MeshShapeName(info.param)); });

TEST_F(TextureRenderTest, MaterialsDifferingOnlyInTextureAreSeparateDrawGroups) {
  AddCamera();
  auto first = Checker(2), second = Checker(4);
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 4; ++i) {
    boxes.push_back(
        AddMesh(MeshShape::Box, {static_cast<float>(i) - 1.5f, 0, 0}, {1, 1, 1, 1}, {0.8f, 0.8f, 0.8f}));
  }
  Render(kView, kView);
  const int untextured = renderer_->Stats().drawCalls;
  for (MeshRenderer* b : boxes) b->material.texture = first;
  Render(kView, kView);
  EXPECT_EQ(renderer_->Stats().drawCalls, untextured) << "one texture for all: one group still";
  boxes[1]->material.texture = second;
  boxes[3]->material.texture = second;
  Render(kView, kView);
  // Shadows ignore textures; the colour pass draws one group per texture.
  EXPECT_EQ(renderer_->Stats().drawCalls, untextured + 1);
  EXPECT_EQ(renderer_->Stats().instances, 4);
  boxes[0]->material.texture = nullptr;
  Render(kView, kView);
  EXPECT_EQ(renderer_->Stats().drawCalls, untextured + 2) << "untextured, first and second";
}

TEST_F(TextureRenderTest, EachTextureUploadsOnceHoweverManyMaterialsShareIt) {
  AddCamera();
  auto shared = Checker(2);
  for (int i = 0; i < 5; ++i) {
    AddMesh(MeshShape::Sphere, {static_cast<float>(i) - 2, 0, 0}, {1, 1, 1, 1}, {0.8f, 0.8f, 0.8f})
        ->material.texture = shared;
  }
  Render(64, 64);
  EXPECT_EQ(renderer_->Stats().textureUploads, 1);
  Render(64, 64);
  EXPECT_EQ(renderer_->Stats().textureUploads, 0);
  // A copy of the same pixels is other data: it uploads too.
  AddMesh(MeshShape::Box, {0, 0, 2}, {1, 1, 1, 1})->material.texture = std::make_shared<TextureData>(*shared);
  Render(64, 64);
  EXPECT_EQ(renderer_->Stats().textureUploads, 1);
}

// Room for one texture whose owners free it in place, so the next texture can be made at the
// very address of a dropped one: the worst case for a cache keyed by address.
class TextureSlot {
 public:
  bool Free() const { return !used_; }
  std::shared_ptr<const TextureData> Make(TextureData data) {
    used_ = true;
    auto* t = new (bytes_) TextureData(std::move(data));
    return std::shared_ptr<const TextureData>(t, [this](const TextureData* p) {
      p->~TextureData();
      used_ = false;
    });
  }

 private:
  alignas(TextureData) unsigned char bytes_[sizeof(TextureData)];
  bool used_ = false;
};

// The slot outlives the renderer, which the fixture's tear-down destroys first.
class TextureReuseTest : public TextureRenderTest {
 protected:
  TextureSlot slot_;
};

TEST_F(TextureReuseTest, ANewTextureInPlaceOfADroppedOneIsDrawnFresh) {
  AddTopCamera();
  auto solid = [](Color c) { return MakeCheckerTexture(64, 64, 1, c, c); };
  MeshRenderer* floor = AddFloor(slot_.Make(solid(kRed)));
  EXPECT_TRUE(IsRed(Render(kView, kView).At(kView / 2, kView / 2)));
  for (int i = 0; i < 3; ++i) {
    floor->material.texture.reset();
    Color c = i % 2 == 0 ? Color{0, 1, 0, 1} : kBlue;
    // Where the old data was freed the new one takes its address; elsewhere it is new memory.
    floor->material.texture = slot_.Free() ? slot_.Make(solid(c)) : std::make_shared<TextureData>(solid(c));
    Rgb got = Render(kView, kView).At(kView / 2, kView / 2);
    EXPECT_TRUE(i % 2 == 0 ? IsGreen(got) : IsBlue(got)) << i << ": " << Text(got);
  }
}

TEST_F(TextureRenderTest, TranslucentTexelsBlendOverWhatIsBehind) {
  AddTopCamera();
  AddFloor(nullptr)->material.baseColor = {0, 0, 1, 1};
  MeshRenderer* glass = AddMesh(MeshShape::Plane, {0, 1, 0}, {1, 1, 1, 1}, {ViewWidth(), 1, ViewWidth()});
  glass->material.texture = Checker(2, {1, 0, 0, 0.5f}, {1, 0, 0, 1});
  Picture p = Render(kView, kView);
  Rgb half = p.At(Pixel({0.25f, 0.75f})), full = p.At(Pixel({0.75f, 0.75f}));
  EXPECT_TRUE(Near(half, {128, 0, 127}, 8)) << Text(half);
  EXPECT_TRUE(IsRed(full)) << Text(full);
}

}  // namespace
