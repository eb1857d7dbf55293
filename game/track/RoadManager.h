#pragma once
// Track building: when the scene starts, lays out the level's 67 road pieces end to end in the
// order of the level's plan row, and fills them with money, rocks and gates.
//
// Stretches by index: 0-13 running, 14-26 / 27-39 / 40-52 / 53-65 the four ride stretches
// (ride modes from the plan row), 66 the finish.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

class Road;
class RivalsManager;

class RoadManager : public engine::Component {
  ENGINE_COMPONENT(RoadManager)
 public:
  // The level plan, one row per `level % 5`: entries 0-3 are the ride modes of the four ride
  // stretches (0 biking, 1 gliding, 2 surfing, 3 boarding), entry 4 the level-end weapon
  // (10 rifle, 11 archery).
  static constexpr std::array<std::array<int32_t, 5>, 5> kSegmentSort{{
      {2, 0, 1, 3, 11},
      {1, 3, 0, 2, 10},
      {3, 2, 0, 1, 11},
      {0, 3, 0, 2, 10},
      {2, 1, 0, 3, 10},
  }};
  static constexpr int kPieceCount = 67;
  static constexpr int kRifle = 10;
  static constexpr int kArchery = 11;

  // Plan row of a level: the remainder of level / 5, kept in 0..4 for a negative level too.
  static int PlanRow(int level);
  // A fresh copy of the table as lists; the racers hold theirs from here, so all copies match.
  static std::vector<std::vector<int32_t>> MakeSegmentSort();

  // The placed pieces in index order.
  std::vector<engine::Ref<Road>> RoadList;
  engine::TemplateRef runningRoad;
  engine::TemplateRef surfRoad;
  engine::TemplateRef glideRoad;
  engine::TemplateRef bikeRoad;
  engine::TemplateRef levelEndRoad;
  engine::TemplateRef boardRoad;
  // The runner's carried money stack; track building never touches it.
  std::vector<engine::Ref<engine::SceneObject>> moneyList;

 private:
  int32_t level = 0;

 public:
  // The rivals' holder; nothing here reads it.
  engine::Ref<RivalsManager> rivalsManager;

 private:
  std::vector<std::vector<int32_t>> SegmentSort = MakeSegmentSort();

 public:
  void Awake() override;
  void Start() override;
  void Describe(engine::FieldVisitor& v) const override;

  // Pieces: each appends one Road to RoadList, at (0, 0, 8) for the first piece and at the
  // previous piece's spawn marker otherwise.
  void InstantiateRoad(int index);
  void InstantiateBikeRoad(int index);
  void InstantiateGlideRoad(int index);
  void InstantiateSurfRoad(int index);
  void InstantiateSnowBoardRoad(int index);
  // Always at the spawn marker of piece index - 1.
  void InstantiateLevelEnd(int index);
  // The level-end gate of the plan row's weapon, at the gate marker of piece `index`.
  void InstantiateLevelEndGate(int index, int branch);

  // Placements on piece `index`, which must exist.
  void InstantiateCoin(int index);
  void InstantiateRunningObstacle(int index);
  void InstantiateGate(int index, int branch);
  void InstantiateBikingObstacle(int index);
  void InstantiateSurfingObstacle(int index);
  void InstantiateGlidingObstacle(int index);
  void InstantiateBoardingObstacle(int index);
  void InstantiateMedal(int index);

 private:
  void BuildIndex(int index, const std::vector<int32_t>& row);
  void InstantiateRidePiece(int rideMode, int index);
  void PlacePiece(const engine::TemplateRef& tmpl, int index, bool firstPieceRule);
  Road& PieceAt(int index) const;
  engine::SceneObject* PlaceOn(Road& piece, const engine::TemplateRef& tmpl);
  void PlaceSingleRock(int index);
};
