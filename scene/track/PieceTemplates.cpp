/*
 * Turns a look description and a set of placement templates into one road piece. The build
 * callback first adds the Road component and fills in its prefabs, then its markers, then the
 * visible slab, kerbs and lines, and last the finish line and winners' spots when the look asks
 * for them. Road and LevelEnd find their positions through the marker objects created here, so
 * marker names, lane order and depths are part of the contract with the game code.
 */
#include "scene/track/PieceTemplates.h"

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "game/objects/LevelEnd.h"
#include "game/track/Road.h"

namespace scene {

namespace {

using engine::Color;
using engine::MeshShape;
using engine::Vec3;

constexpr float kRoadWidth = 12.0f;
constexpr float kSlabDepth = 0.3f;
constexpr float kFinishLine = 4.0f;
constexpr float kSpotDepth = 14.0f;

// Puts the slab's centre at -0.15 so that its top lies at y 0, the height the markers stand on.
// The kerbs are centred at x 6.25 either way, which sets their inner sides flush with the road
// edge at 6, and the lines at x 2 either way fall halfway between lanes.
void AddSurface(engine::SceneObject& root, const PieceLook& look) {
  float mid = look.length / 2;
  SetLook(root, {MeshShape::Box, {kRoadWidth, kSlabDepth, look.length}, look.road, 0.05f},
          {0, -kSlabDepth / 2, mid});
  MeshLook kerb{MeshShape::Box, {0.5f, 0.4f, look.length}, look.kerb, 0.2f};
  AddPart(root, "KerbLeft", kerb, {-(kRoadWidth + 0.5f) / 2, -0.1f, mid});
  AddPart(root, "KerbRight", kerb, {(kRoadWidth + 0.5f) / 2, -0.1f, mid});
  MeshLook line{MeshShape::Box, {0.15f, 0.02f, look.length / 2}, look.line, 0.1f};
  AddPart(root, "LineLeft", line, {-2, 0.01f, mid});
  AddPart(root, "LineRight", line, {2, 0.01f, mid});
  if (!look.hasScenery) return;
  AddPart(root, "SceneryLeft", look.scenery, {-9.5f, -0.6f, mid});
  // The extra 2 in depth keeps the two sides from mirroring each other.
  AddPart(root, "SceneryRight", look.scenery, {9.5f, -0.6f, mid + 2});
}

void AddFinish(engine::SceneObject& root) {
  engine::SceneObject& finish = AddMarker(root, "Finish", {0, 0, kFinishLine});
  SetLook(finish, {MeshShape::Box, {kRoadWidth, 0.03f, 1.0f}, {0.97f, 0.97f, 0.97f, 1}}, {0, 0.015f, 0});
  // The black stripe is 0.04 high against the white strip's 0.03, both starting at the road
  // surface, so it shows above the white.
  AddPart(finish, "Stripe", {MeshShape::Box, {kRoadWidth, 0.04f, 0.35f}, {0.08f, 0.08f, 0.08f, 1}},
          {0, 0.02f, 0});
  // One unit wider than the road, the trigger spans x -6.5 to 6.5 and so covers both kerbs as
  // well.
  AddBox(finish, {0, 2.5f, 0}, {kRoadWidth + 1, 5.0f, 1.0f}, Volume::Trigger, Rays::Ignore);
  const struct {
    const char* name;
    float x;
    Color pad;
  } spots[] = {{"FirstPlace", 0, {1.0f, 0.82f, 0.10f, 1}},
               {"SecondPlace", -3.5f, {0.78f, 0.80f, 0.86f, 1}},
               {"ThirthPlace", 3.5f, {0.80f, 0.50f, 0.22f, 1}}};
  for (const auto& spot : spots) {
    engine::SceneObject& marker = AddMarker(root, spot.name, {spot.x, 0, kSpotDepth});
    AddPart(marker, "Pad", {MeshShape::Cylinder, {2.2f, 0.06f, 2.2f}, spot.pad, 0.5f}, {0, 0.03f, 0});
  }
  // The volume places the racers on the spots and runs the finale after the runner's arrival.
  auto* levelEnd = finish.AddComponent<LevelEnd>();
  // These lookups go by name, so the strings must match the spots table exactly, and the loop that
  // creates the markers has to run first.
  levelEnd->FirstPlace = root.FindChild("FirstPlace");
  levelEnd->SecondPlace = root.FindChild("SecondPlace");
  levelEnd->ThirthPlace = root.FindChild("ThirthPlace");
}

// Index i in both lists is lane i of Lanes::kX, so the push order must stay the lane order.
void AddMarkers(engine::SceneObject& root, Road& road, float length) {
  road.CoinPositions.reserve(Lanes::kX.size());
  road.MedalPositionList.reserve(Lanes::kX.size());
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i);
    road.CoinPositions.push_back(
        &AddMarker(root, "CoinPosition" + n, {Lanes::kX[static_cast<size_t>(i)], 0, kLaneDepth}));
    road.MedalPositionList.push_back(&AddMarker(
        root, "MedalPosition" + n, {Lanes::kX[static_cast<size_t>(i)], kMedalHeight, kMedalDepth}));
  }
  road.GatePositions = &AddMarker(root, "GatePosition", {0, 0, length - 1});
  road.SpawnPoint = &AddMarker(root, "SpawnPoint", {0, 0, length});
}

void BuildPiece(engine::SceneObject& root, const PieceLook& look, const PieceContents& contents) {
  Road* road = root.AddComponent<Road>();
  road->CoinPrefab = contents.coin;
  road->CoinRoadPreafab = contents.money;
  road->ObstaclePrefab = contents.rock;
  road->GatePrefab = contents.gates;
  road->MedalPrefab = contents.medal;
  road->MedalBundlePrefab = contents.medalBundle;
  AddMarkers(root, *road, look.length);
  AddSurface(root, look);
  if (look.finish) AddFinish(root);
}

}  // namespace

engine::TemplateRef MakePieceTemplate(const PieceLook& look, const PieceContents& contents) {
  auto t = std::make_shared<engine::Template>();
  t->name = look.name;
  // Look and contents are captured by value because the callback runs after this call has
  // returned; copying the contents copies references, so all copies of a piece place the same
  // templates.
  t->build = [look, contents](engine::SceneObject& root) { BuildPiece(root, look, contents); };
  return t;
}

}  // namespace scene
