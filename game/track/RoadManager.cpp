/*
 * Builds the track in one pass over ascending piece indices. Awake stores the saved level, Start
 * picks that level's plan row, and BuildIndex handles one index at a time: it places the piece,
 * then adds money or rocks, then a gate when the piece closes a stretch. RoadList is the shared
 * state: placements look their piece up there by index, and each later piece is positioned from
 * the one before it, so pieces must be added in order with none skipped.
 */
#include "game/track/RoadManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/flow/ProgressStore.h"
#include "game/racers/RivalsManager.h"
#include "game/track/ListExtensions.h"
#include "game/track/Road.h"

namespace {

constexpr int kRunningLast = 13;
// The running stretch ends at 13 and the last ride stretch at 13 + 4 * 13 = 65, so the finish at
// 66 follows directly. Changing a length or the number of stretches means changing
// RoadManager::kPieceCount to match.
constexpr int kStretchLength = 13;
constexpr int kRideStretches = 4;
constexpr int kFinishIndex = RoadManager::kPieceCount - 1;
constexpr int kRifleGateSlot = 4;
constexpr int kArcheryGateSlot = 5;
constexpr int kRockDepthNear = 2;
constexpr int kRockDepthFar = 10;

const engine::Vec3 kFirstPiecePosition{0, 0, 8};

// 0 for the running stretch, 1 to 4 for the ride stretches.
int StretchOf(int index) {
  // Index 26 gives 1 + 12 / 13 = 1 and index 27 gives 1 + 13 / 13 = 2. The finish, 66, would come
  // out as 5, so BuildIndex deals with it before asking.
  return index <= kRunningLast ? 0 : 1 + (index - kRunningLast - 1) / kStretchLength;
}

int FirstOf(int stretch) { return stretch == 0 ? 0 : kRunningLast + 1 + (stretch - 1) * kStretchLength; }

int LastOf(int stretch) { return kRunningLast + stretch * kStretchLength; }

// Pieces that get neither money nor rocks: the first and last of every stretch, and the one
// before the last, except in the fourth ride stretch, which keeps its second piece free instead.
bool KeptFree(int index, int stretch) {
  int first = FirstOf(stretch);
  int last = LastOf(stretch);
  // The first ride stretch keeps 14, 25 and 26 free; the fourth keeps 53, 54 and 65, so its piece
  // 64 is filled.
  int extra = stretch == kRideStretches ? first + 1 : last - 1;
  return index == first || index == last || index == extra;
}

}  // namespace

int RoadManager::PlanRow(int level) {
  // A C++ remainder takes the sign of the dividend: level 7 gives row 2, while -1 gives -1, which
  // becomes 4 once 5 is added.
  int row = level % static_cast<int>(kSegmentSort.size());
  return row < 0 ? row + static_cast<int>(kSegmentSort.size()) : row;
}

std::vector<std::vector<int32_t>> RoadManager::MakeSegmentSort() {
  std::vector<std::vector<int32_t>> table;
  for (const auto& row : kSegmentSort) table.emplace_back(row.begin(), row.end());
  return table;
}

void RoadManager::Awake() {
  engine::Engine& e = GetEngine();
  level = ProgressStore::ReadInt(e.Prefs(), ProgressStore::kLevel);
}

void RoadManager::Start() {
  // PlacePiece recognises the first piece by an empty list, and a piece's position in the list
  // must equal its index.
  RoadList = {};
  const std::vector<int32_t> row = SegmentSort[PlanRow(level)];
  for (int index = 0; index < kPieceCount; ++index) BuildIndex(index, row);
}

void RoadManager::BuildIndex(int index, const std::vector<int32_t>& row) {
  if (index == kFinishIndex) {
    InstantiateLevelEnd(index);
    return;
  }
  // The piece goes into RoadList before anything is put on it, because the placements below look
  // it up by index.
  int stretch = StretchOf(index);
  if (stretch == 0) {
    InstantiateRoad(index);
  } else {
    InstantiateRidePiece(row[stretch - 1], index);
  }
  if (!KeptFree(index, stretch)) {
    if (index % 2 != 0) {
      InstantiateCoin(index);
    } else {
      InstantiateRunningObstacle(index);
    }
  }
  if (index != LastOf(stretch)) return;
  if (stretch < kRideStretches) {
    // Pieces of ride stretch s use row[s - 1], so the gate closing stretch s takes row[s], the
    // mode that comes next. With the row {2, 0, 1, 3, 11}, the gate on piece 13 is for mode 2,
    // which pieces 14 to 26 then use.
    InstantiateGate(index, row[stretch]);
  } else {
    InstantiateLevelEndGate(index, row[kRideStretches]);
  }
}

void RoadManager::InstantiateRidePiece(int rideMode, int index) {
  switch (rideMode) {
    case 0:
      InstantiateBikeRoad(index);
      break;
    case 1:
      InstantiateGlideRoad(index);
      break;
    case 2:
      InstantiateSurfRoad(index);
      break;
    case 3:
      InstantiateSnowBoardRoad(index);
      break;
    // No piece is added here, which would leave RoadList behind the index, so the plan's ride
    // modes must stay within 0 to 3.
    default:
      break;
  }
}

// ---- pieces ----------------------------------------------------------------------------

void RoadManager::InstantiateRoad(int index) { PlacePiece(runningRoad, index, true); }
void RoadManager::InstantiateBikeRoad(int index) { PlacePiece(bikeRoad, index, true); }
void RoadManager::InstantiateGlideRoad(int index) { PlacePiece(glideRoad, index, true); }
void RoadManager::InstantiateSurfRoad(int index) { PlacePiece(surfRoad, index, true); }
void RoadManager::InstantiateSnowBoardRoad(int index) { PlacePiece(boardRoad, index, true); }
void RoadManager::InstantiateLevelEnd(int index) { PlacePiece(levelEndRoad, index, false); }

void RoadManager::PlacePiece(const engine::TemplateRef& tmpl, int index, bool firstPieceRule) {
  engine::SceneObject* copy = GetEngine().Instantiate(tmpl);
  bool first = firstPieceRule && RoadList.empty();
  // The previous piece must already stand in its final place, since its spawn marker's world
  // position is copied here.
  copy->SetPosition(first ? kFirstPiecePosition : PieceAt(index - 1).SpawnPoint->Position());
  RoadList.push_back(copy->GetComponent<Road>());
}

void RoadManager::InstantiateLevelEndGate(int index, int /*branch*/) {
  int weapon = SegmentSort[PlanRow(level)][kRideStretches];
  // Weapon 10 selects slot 4 and 11 selects slot 5; any other number leaves the piece without a
  // gate.
  int slot = weapon == kRifle ? kRifleGateSlot : weapon == kArchery ? kArcheryGateSlot : -1;
  if (slot < 0) return;
  Road& piece = PieceAt(index);
  PlaceOn(piece, piece.GatePrefab.at(slot))->SetPosition(piece.GatePositions->Position());
}

// ---- placements ------------------------------------------------------------------------

void RoadManager::InstantiateCoin(int index) {
  Road& piece = PieceAt(index);
  int pattern = engine::Random::Range(0, 3);
  std::vector<int> lanes{0, 1, 2};
  // Drawn before the pattern is looked at, so each money piece makes two Range calls on the shared
  // generator whichever pattern comes up.
  int seed = engine::Random::Range(0, 1000);
  ListExtensions::Shuffle(lanes, seed);
  if (pattern == 2) {
    for (size_t i = 0; i < 3; ++i) {
      PlaceOn(piece, piece.CoinRoadPreafab)->SetPosition(piece.CoinPositions.at(i)->Position());
      PlaceOn(piece, piece.MedalPrefab)->SetPosition(piece.MedalPositionList.at(i)->Position());
    }
    return;
  }
  for (int k = 0; k < 2; ++k) {
    // Used lanes are erased from the front, so no lane gets money twice. With lanes shuffled to
    // {2, 0, 1}, money goes on 2 and 0, and lane 1 is left at the front for the bundle of pattern
    // 1.
    PlaceOn(piece, piece.CoinRoadPreafab)->SetPosition(piece.CoinPositions.at(lanes[0])->Position());
    lanes.erase(lanes.begin());
  }
  if (pattern == 1) {
    PlaceOn(piece, piece.MedalBundlePrefab)->SetPosition(piece.CoinPositions.at(lanes[0])->Position());
  }
}

void RoadManager::InstantiateRunningObstacle(int index) {
  Road& piece = PieceAt(index);
  int pattern = engine::Random::Range(0, 2);
  std::vector<int> depths{kRockDepthNear, kRockDepthFar};
  int depthSeed = engine::Random::Range(0, 1000);
  ListExtensions::Shuffle(depths, depthSeed);
  std::vector<int> lanes{0, 1, 2};
  int laneSeed = engine::Random::Range(0, 1000);
  ListExtensions::Shuffle(lanes, laneSeed);
  // Two different lanes out of three are used, so one lane stays clear of rocks. Pattern 0 puts
  // both rocks on their markers; pattern 1 staggers them. With depths {10, 2} and lanes {1, 2, 0},
  // lane 1 gets its rock at depth 10 and lane 2 at depth 2.
  for (size_t k = 0; k < 2; ++k) {
    engine::SceneObject* rock = PlaceOn(piece, piece.ObstaclePrefab);
    engine::Vec3 lane = piece.CoinPositions.at(lanes[k])->Position();
    if (pattern == 0) {
      rock->SetPosition(lane);
    } else {
      rock->SetLocalPosition({lane.x, lane.y, static_cast<float>(depths[0])});
      depths.erase(depths.begin());
    }
  }
}

void RoadManager::InstantiateGate(int index, int branch) {
  Road& piece = PieceAt(index);
  PlaceOn(piece, piece.GatePrefab.at(branch))->SetPosition(piece.GatePositions->Position());
}

void RoadManager::InstantiateBikingObstacle(int index) { PlaceSingleRock(index); }
void RoadManager::InstantiateSurfingObstacle(int index) { PlaceSingleRock(index); }
void RoadManager::InstantiateGlidingObstacle(int index) { PlaceSingleRock(index); }
void RoadManager::InstantiateBoardingObstacle(int index) { PlaceSingleRock(index); }

// Puts one rock on a marker drawn from entries 0 to 2, the same way for every ride mode.
void RoadManager::PlaceSingleRock(int index) {
  Road& piece = PieceAt(index);
  engine::SceneObject* rock = PlaceOn(piece, piece.ObstaclePrefab);
  int lane = engine::Random::Range(0, 3);
  rock->SetPosition(piece.CoinPositions.at(lane)->Position());
}

void RoadManager::InstantiateMedal(int index) {
  Road& piece = PieceAt(index);
  for (size_t i = 0; i < 3; ++i) {
    PlaceOn(piece, piece.MedalPrefab)->SetPosition(piece.MedalPositionList.at(i)->Position());
  }
}

// ---- helpers ---------------------------------------------------------------------------

Road& RoadManager::PieceAt(int index) const { return *RoadList.at(static_cast<size_t>(index)); }

// Callers position the returned object themselves, in world space except for the staggered rocks,
// which are set in local coordinates.
engine::SceneObject* RoadManager::PlaceOn(Road& piece, const engine::TemplateRef& tmpl) {
  return GetEngine().Instantiate(tmpl, &piece.GetObject());
}

void RoadManager::Describe(engine::FieldVisitor& v) const {
  v.Field("RoadList", RoadList);
  v.Field("runningRoad", runningRoad);
  v.Field("surfRoad", surfRoad);
  v.Field("glideRoad", glideRoad);
  v.Field("bikeRoad", bikeRoad);
  v.Field("levelEndRoad", levelEndRoad);
  v.Field("boardRoad", boardRoad);
  v.Field("moneyList", moneyList);
  v.Field("level", level);
  v.Field("rivalsManager", rivalsManager);
  v.Field("SegmentSort", SegmentSort);
}
