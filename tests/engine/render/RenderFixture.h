/*
 * Lets a test build a small scene, draw it and check single pixels. SetUpTestSuite opens the GL
 * window that the suite's tests reuse, while SetUp makes a new engine and renderer for each test,
 * so scene objects do not carry over. A test adds cameras, meshes or canvas elements through the
 * helpers and then calls Render, which draws into an offscreen target and hands back a Picture. It
 * can then change the scene and render again to compare the two pictures.
 */
#pragma once
// What the render tests share: one offscreen GL context per suite, an engine with the systems
// the renderer reads, and the rendered picture read back by pixel.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace rendertest {

using namespace engine;

struct Rgb {
  int r, g, b;
};

// Owns its pixels, so pictures from several renders can be compared after their targets are gone.
class Picture {
 public:
  Picture(std::vector<unsigned char> rgba, int width, int height)
      : rgba_(std::move(rgba)), width_(width), height_(height) {}
  // At screen coordinates: pixels from the bottom left, y up.
  Rgb At(int x, int y) const {
    // Rows are stored top first, four bytes a pixel, so y is flipped here. In a 200 x 200 picture
    // (100, 100) is row 99, pixel 19900, byte 79600. Nothing is clamped: x and y must lie inside
    // the picture.
    size_t i =
        (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
  }
  Rgb At(Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  int Count(bool (*match)(Rgb)) const {
    int n = 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) n += match(At(x, y)) ? 1 : 0;
    }
    return n;
  }

 private:
  std::vector<unsigned char> rgba_;
  int width_, height_;
};

// The wide gap between the two limits keeps blended edge pixels from counting as a pure colour.
inline bool IsRed(Rgb c) { return c.r > 240 && c.g < 15 && c.b < 15; }
inline bool IsBlue(Rgb c) { return c.b > 240 && c.r < 15 && c.g < 15; }
inline bool IsGreen(Rgb c) { return c.g > 240 && c.r < 15 && c.b < 15; }
inline bool IsWhite(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }

// One GL context for each test suite; the offscreen driver needs no display.
class RenderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = new GlWindow();
    WindowOptions options;
    options.offscreen = true;
    options.width = 64;
    options.height = 64;
    std::string error;
    ASSERT_TRUE(window_->Open(options, error)) << error;
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    // A failed Open leaves window_ set but not open, so both are tested before any GL work.
    ASSERT_TRUE(window_ && window_->IsOpen());
    engine_ = std::make_unique<Engine>();
    input_ = engine_->AddSystem(std::make_unique<Input>());
    ui_ = engine_->AddSystem(std::make_unique<UiSystem>(*engine_));
    engine_->AddSystem(std::make_unique<CameraSystem>());
    renderer_ = std::make_unique<Renderer>();
    std::string error, warning;
    ASSERT_TRUE(renderer_->Init(error, warning)) << error;
    EXPECT_EQ(warning, "");
  }
  void TearDown() override {
    // The renderer goes first, while the engine and the suite's GL context still exist.
    renderer_.reset();
    engine_.reset();
  }

  Picture Render(int width, int height) {
    // Input and renderer get the same size, so that screen points in hit tests match pixels in the
    // picture.
    input_->SetScreenSize(width, height);
    RenderTarget target;
    EXPECT_TRUE(target.Create(width, height));
    target.Bind();
    renderer_->Render(*engine_, width, height);
    RenderTarget::Unbind();
    return Picture(target.Read(), width, height);
  }

  // A camera 10 up and 10 back, looking at the origin.
  void AddCamera() {
    SceneObject* o = engine_->CreateObject("Camera");
    o->AddComponent<Camera>();
    o->SetPosition({0, 10, -10});
    o->SetRotation(LookRotation(Vec3{0, -10, 10}));
  }

  MeshRenderer* AddMesh(MeshShape shape, Vec3 position, Color color, Vec3 size = {2, 2, 2}) {
    SceneObject* o = engine_->CreateObject("Mesh");
    o->SetPosition(position);
    auto* r = o->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->size = size;
    r->material.baseColor = color;
    // Without lighting the base colour reaches the picture unshaded, which the strict colour tests
    // above rely on.
    r->material.unlit = true;
    return r;
  }

  SceneObject* AddCanvas() {
    SceneObject* canvas = engine_->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    return canvas;
  }

  // `at` is the element's centre in canvas units, not pixels.
  SceneObject* AddImage(SceneObject* canvas, Vec2 at, Vec2 size, Color color) {
    SceneObject* o = engine_->CreateObject("Image", canvas);
    o->SetPosition({at.x, at.y, 0});
    o->AddComponent<UiRect>(size);
    o->AddComponent<Image>()->color = color;
    return o;
  }

  static inline GlWindow* window_ = nullptr;
  std::unique_ptr<Engine> engine_;
  Input* input_ = nullptr;
  UiSystem* ui_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace rendertest
