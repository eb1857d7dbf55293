#pragma once
// Road piece templates, all built by one function from a look description.
//
// A piece's origin is its near end; it runs along +z for `length` units, 12 units wide, with
// lanes at x -4, 0 and 4. Markers (no mesh): lane markers "CoinPosition0..2" at depth 6,
// medal markers "MedalPosition0..2" at depth 10 and height 1, the gate marker "GatePosition"
// one unit before the far end and the spawn marker "SpawnPoint" at the far end. The finish
// piece also has "Finish", a trigger volume across the road at depth 4, and the three spots
// "FirstPlace", "SecondPlace" and "ThirthPlace" beyond it at depth 14.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "game/track/Lanes.h"
#include "scene/track/SceneParts.h"

namespace scene {

constexpr float kPieceLength = 14.0f;
constexpr float kLaneDepth = 6.0f;
constexpr float kMedalDepth = 10.0f;
constexpr float kMedalHeight = 1.0f;

// The templates every piece carries for the placements on it.
struct PieceContents {
  engine::TemplateRef coin;
  engine::TemplateRef money;
  engine::TemplateRef rock;
  engine::TemplateRef medal;
  engine::TemplateRef medalBundle;
  std::vector<engine::TemplateRef> gates;  // by slot, see GateTemplates.h
};

struct PieceLook {
  const char* name = "";
  float length = kPieceLength;
  engine::Color road{};
  engine::Color kerb{};
  engine::Color line{};
  bool hasScenery = false;  // one `scenery` shape on each side of the road
  MeshLook scenery{};
  bool finish = false;  // the finish line and the three spots beyond it
};

engine::TemplateRef MakePieceTemplate(const PieceLook& look, const PieceContents& contents);

}  // namespace scene
