// A gate's fade as the camera moves: what it shows each frame is what working the depth out
// afresh every frame gives, also while it rests far from its band and the camera moves or turns.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "scene/track/GateFade.h"

namespace {

using engine::Vec3;
using scene::GateFade;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPanelAlpha = 0.8f;

// The camera's pose for one frame.
struct Frame {
  Vec3 camera;
  float yaw = 0;
};

struct PathCase {
  const char* name;
  std::function<Frame(int)> at;
  int frames;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// Gates along the track, so some rest while others are in their band, and they rest at
// different camera poses.
constexpr float kGateZ[] = {100, 30, 65, 140, 20.5f};

class GateFadeFixture : public testing::TestWithParam<PathCase> {
 protected:
  struct TestGate {
    engine::SceneObject* object;
    engine::MeshRenderer* panel;
    GateFade* fade;
    float shown = 1.0f;  // by the plain rule
  };

  GateFadeFixture() {
    auto cameras = std::make_unique<engine::CameraSystem>();
    cameras_ = cameras.get();
    engine_.AddSystem(std::move(cameras));
    view_ = engine_.CreateObject("Main Camera");
    view_->AddComponent<engine::Camera>();
    for (float z : kGateZ) {
      engine::SceneObject* gate = engine_.CreateObject("Gate");
      gate->SetPosition({0, 2, z});
      engine::SceneObject* panel = engine_.CreateObject("Panel", gate);
      auto* look = panel->AddComponent<engine::MeshRenderer>();
      look->material.baseColor.a = kPanelAlpha;
      gates_.push_back({gate, look, gate->AddComponent<GateFade>()});
    }
  }

  // What a gate shows by the plain rule: its depth along the camera's forward axis.
  float Expected(const TestGate& g) const {
    const float depth = Vec3::Dot(g.object->Position() - view_->Position(), view_->Forward());
    return GateFade::Shown(depth, g.fade->fadeFrom, g.fade->goneAt);
  }

  void Place(const Frame& f) {
    view_->SetPosition(f.camera);
    view_->SetEulerAngles({0, f.yaw, 0});
  }

  engine::Engine engine_;
  engine::CameraSystem* cameras_ = nullptr;
  engine::SceneObject* view_ = nullptr;
  std::vector<TestGate> gates_;
};

TEST_P(GateFadeFixture, ShowsWhatTheDepthGivesEveryFrame) {
  const PathCase& c = GetParam();
  int rested = 0;
  for (int i = 0; i < c.frames; ++i) {
    Place(c.at(i));
    engine_.Frame(kFrame);
    for (size_t k = 0; k < gates_.size(); ++k) {
      TestGate& g = gates_[k];
      const float want = Expected(g);
      if (want != g.shown) g.shown = want;
      const float alpha = kPanelAlpha * g.shown;
      ASSERT_EQ(std::memcmp(&g.panel->material.baseColor.a, &alpha, sizeof alpha), 0)
          << c.name << " frame " << i << " gate " << k << ": alpha " << g.panel->material.baseColor.a
          << ", want " << alpha;
      ASSERT_EQ(g.panel->Enabled(), g.shown > 0.0f) << c.name << " frame " << i << " gate " << k;
    }
    if (cameras_->Wakeups().Resting() > 0) ++rested;
  }
  // The paths are chosen so gates rest in some frames: else they would test nothing new.
  EXPECT_GT(rested, 0) << c.name;
}

Frame Running(int i) { return {{0, 3, -50.0f + 0.35f * static_cast<float>(i)}}; }

INSTANTIATE_TEST_SUITE_P(
    CameraPaths, GateFadeFixture,
    testing::Values(
        // Up to the gate from far behind, through its band and well past it.
        PathCase{"running", Running, 600},
        // Past the gate, then thrown back behind it: the gate shows again at once.
        PathCase{"thrown back",
                 [](int i) {
                   return i < 450 ? Running(i) : Frame{{0, 3, 40}};
                 },
                 500},
        // Past every gate, then back down the track the same way: gates that rested behind it
        // come back into view.
        PathCase{"there and back", [](int i) { return i < 500 ? Running(i) : Running(1000 - i); }, 1000},
        // Backing off from where the gates first rested, then on past that point into the first
        // gate's band: a gate that rested again further back must wake by its own margin.
        PathCase{"back then on",
                 [](int i) {
                   const float t = static_cast<float>(i);
                   return Frame{{0, 3, i < 100 ? -0.1f * t : -10.0f + 0.1f * (t - 100.0f)}};
                 },
                 400},
        // Far ahead of the gate, the camera turns round to face back at it.
        PathCase{"turns round",
                 [](int i) {
                   Frame f{{0, 3, 200}};
                   f.yaw = i < 30 ? 0.0f : 180.0f;
                   return f;
                 },
                 60},
        // A slow turn while far behind: each small turn is worked out afresh.
        PathCase{"slow turn",
                 [](int i) {
                   Frame f{{0, 3, 80}};
                   f.yaw = 0.5f * static_cast<float>(i);
                   return f;
                 },
                 400},
        // A camera shaking a little while far from the gate: each frame's turn is bounded.
        PathCase{"shaking",
                 [](int i) {
                   Frame f{{0.3f * std::sin(0.7f * static_cast<float>(i)), 3,
                            40.0f + 0.2f * static_cast<float>(i)}};
                   f.yaw = 2.0f * std::sin(0.3f * static_cast<float>(i));
                   return f;
                 },
                 400},
        // A camera creeping just outside the band for many frames, then into it.
        PathCase{"creeping at the edge",
                 [](int i) {
                   return Frame{{0, 3, 100.0f - 11.6f + 0.0004f * static_cast<float>(i)}};
                 },
                 800}),
    [](const testing::TestParamInfo<PathCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

}  // namespace
