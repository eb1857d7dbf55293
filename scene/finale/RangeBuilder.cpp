#include "scene/finale/RangeBuilder.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "scene/finale/NumberGeometry.h"
#include "scene/finale/RangeLayout.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

using engine::Color;
using engine::MeshShape;
using engine::Vec3;

constexpr float kRangeLength = 64.0f;
constexpr float kRangeWidth = 44.0f;

// Band colours from the centre outwards, with a number colour that reads on each.
struct BandLook {
  Color face;
  Color number;
};
constexpr BandLook kBandLooks[] = {
    {{1.00f, 0.80f, 0.12f, 1}, {0.10f, 0.08f, 0.06f, 1}},  // gold centre
    {{0.86f, 0.16f, 0.18f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // red
    {{0.14f, 0.40f, 0.86f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // blue
    {{0.10f, 0.10f, 0.12f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // black
    {{0.96f, 0.96f, 0.94f, 1}, {0.10f, 0.10f, 0.12f, 1}},  // white
};
constexpr Color kFrame{0.36f, 0.24f, 0.14f, 1};
constexpr Color kGround{0.47f, 0.70f, 0.32f, 1};
constexpr Color kLaneLine{0.93f, 0.93f, 0.88f, 1};
constexpr Color kBerm{0.78f, 0.62f, 0.40f, 1};
constexpr Color kWall{0.62f, 0.52f, 0.42f, 1};

void BuildGround(engine::SceneObject& range) {
  const float mid = kRangeLength / 2;
  SetLook(range, {MeshShape::Box, {kRangeWidth, 0.3f, kRangeLength}, kGround, 0.05f}, {0, -0.16f, mid});
  // Firing lines on the ground, and a low wall down each side.
  for (float x : {-12.0f, -4.0f, 4.0f, 12.0f}) {
    AddPart(range, "LaneLine", {MeshShape::Box, {0.15f, 0.02f, kRangeLength - 6}, kLaneLine, 0.1f},
            {x, 0.0f, mid});
  }
  for (float x : {-kRangeWidth / 2, kRangeWidth / 2}) {
    AddPart(range, "SideWall", {MeshShape::Box, {0.8f, 2.4f, kRangeLength}, kWall, 0.1f}, {x, 1.2f, mid});
  }
  // The berm that takes what passes the board.
  const float bermZ = range::kBoardZ - range::kRangeStartZ + 10.0f;
  AddPart(range, "Berm", {MeshShape::Box, {kRangeWidth, 5.0f, 6.0f}, kBerm, 0.05f}, {0, 2.5f, bermZ});
  AddPart(range, "BermTop", {MeshShape::Cylinder, {6.0f, kRangeWidth, 6.0f}, kBerm, 0.05f, {0, 0, 90}, 10},
          {0, 5.0f, bermZ});
}

// One band: its collider named by its value on its own object, its face and its number.
void AddBand(engine::SceneObject& board, int value, float centerX, float width, const BandLook& look) {
  const std::string name = std::to_string(value);
  engine::SceneObject& band = AddMarker(board, name, {centerX, 0, 0});
  SetLook(band, {MeshShape::Box, {width, range::kBoardHeight, range::kBoardDepth}, look.face, 0.25f});
  AddBox(band, {}, {width, range::kBoardHeight, range::kBoardDepth}, Volume::Solid, Rays::Hit);
  const float numberHeight = value >= 10 ? 1.0f : 1.2f;
  AddNumber(band, name, {0, 0, -range::kBoardDepth / 2 - 0.03f}, numberHeight, look.number);
}

void BuildBoard(engine::SceneObject& board) {
  float inner = 0;
  for (size_t i = 0; i < std::size(range::kBands); ++i) {
    const range::Band& b = range::kBands[i];
    if (i == 0) {
      AddBand(board, b.value, 0, 2 * b.outer, kBandLooks[i]);
    } else {
      const float width = b.outer - inner;
      const float center = (b.outer + inner) / 2;
      AddBand(board, b.value, -center, width, kBandLooks[i]);
      AddBand(board, b.value, center, width, kBandLooks[i]);
    }
    inner = b.outer;
  }
  // A frame around the bands and two posts; frame and posts stay out of the shot's rays.
  const float halfWidth = inner;
  const float halfHeight = range::kBoardHeight / 2;
  const float rail = 0.25f;
  const float back = range::kBoardDepth / 2 + 0.1f;
  AddPart(board, "FrameTop", {MeshShape::Box, {2 * halfWidth + 2 * rail, rail, 0.5f}, kFrame, 0.2f},
          {0, halfHeight + rail / 2, back - 0.25f});
  AddPart(board, "FrameBottom", {MeshShape::Box, {2 * halfWidth + 2 * rail, rail, 0.5f}, kFrame, 0.2f},
          {0, -halfHeight - rail / 2, back - 0.25f});
  for (float x : {-halfWidth - rail / 2, halfWidth + rail / 2}) {
    AddPart(board, "FrameSide", {MeshShape::Box, {rail, range::kBoardHeight + 2 * rail, 0.5f}, kFrame, 0.2f},
            {x, 0, back - 0.25f});
  }
  const float postHeight = range::kAimHeight - halfHeight;
  for (float x : {-halfWidth * 0.6f, halfWidth * 0.6f}) {
    AddPart(board, "Post", {MeshShape::Box, {0.35f, postHeight, 0.35f}, kFrame, 0.1f},
            {x, -halfHeight - postHeight / 2, back + 0.1f});
  }
}

// The board casts no shadow: its flat faces would shade themselves in stripes.
void NoShadows(engine::SceneObject& object) {
  for (auto* renderer : object.GetComponents<engine::MeshRenderer>()) renderer->castShadow = false;
  for (engine::SceneObject* child : object.Children()) NoShadows(*child);
}

}  // namespace

engine::SceneObject& BuildRange(engine::Engine& engine) {
  engine::SceneObject& range = *engine.CreateObject("ShootingRange");
  range.SetPosition({0, 0, range::kRangeStartZ});
  BuildGround(range);
  engine::SceneObject& board = *engine.CreateObject("TargetBoard");
  board.SetPosition({0, range::kAimHeight, range::kBoardZ});
  BuildBoard(board);
  NoShadows(board);
  return board;
}

}  // namespace scene
