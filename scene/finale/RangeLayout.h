#pragma once
// Where the finale's pieces stand. The track always ends at the same place: the first piece
// starts at z 8 and every piece before the finish is kPieceLength long, so the finish piece
// (index 66) starts at z 932, its spots stand 14 further, and the range lies beyond its end.

#include "engine/core/Math.h"
#include "game/track/RoadManager.h"
#include "scene/track/PieceTemplates.h"

namespace scene::range {

constexpr float kFirstPieceZ = 8.0f;
constexpr float kFinishPieceZ = kFirstPieceZ + (RoadManager::kPieceCount - 1) * kPieceLength;
constexpr float kFinishPieceLength = 30.0f;
constexpr float kSpotZ = kFinishPieceZ + 14.0f;
constexpr float kRangeStartZ = kFinishPieceZ + kFinishPieceLength;

// The scope floats above the runner's head just ahead of its spot; the aim stays level, so the
// board's zones are centred on the same height, the board raised on posts.
constexpr float kAimHeight = 2.6f;
constexpr float kScopeZ = kSpotZ + 1.3f;
constexpr float kBoardZ = kSpotZ + 40.0f;
constexpr float kBoardHeight = 3.0f;
constexpr float kBoardDepth = 0.3f;

// The board's bands from its centre outwards: value, and the band's outer edge from the
// centre line. The outermost edge lies past the aim's 15 degree limit at the board's distance.
struct Band {
  int value;
  float outer;
};
constexpr Band kBands[] = {{10, 1.0f}, {5, 3.5f}, {3, 6.0f}, {2, 8.5f}, {1, 11.0f}};

}  // namespace scene::range
