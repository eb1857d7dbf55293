#pragma once
// The player's runner (the object named "Player"): its money count since the last gate, the
// gate passed last, its vehicle tier and medals, and the switch of its look. Gates and the
// finale only set flags here; the runner acts on them in its own per-frame pass.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/racers/RideLook.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class Player : public engine::Component {
  ENGINE_COMPONENT(Player)
 public:
  // Bottom money object carried on the runner; hidden until its first pickup.
  engine::Ref<engine::SceneObject> PlayerCash;
  // Shows the finale payout.
  engine::Ref<engine::Text> ScoreText;
  // Money pickups since the last gate (shared; reset at scene start and by each gate).
  static int32_t CashCounter;
  // Set by a gate; the next per-frame pass runs EnterGate.
  bool isEnterGate = false;
  // Set when the finale begins; the next per-frame pass runs LevelEndGate.
  bool isEnterLevelEnd = false;
  // Outfits by ride mode: 0 biking, 1 gliding, 2 surfing, 3 boarding.
  std::vector<engine::Ref<engine::SceneObject>> SkinSelect;
  // Vehicles and finale weapons, each by tier 0, 1, 2.
  std::vector<engine::Ref<engine::SceneObject>> BikingLevelList;
  std::vector<engine::Ref<engine::SceneObject>> GlidingLevelList;
  std::vector<engine::Ref<engine::SceneObject>> SurfingLevelList;
  std::vector<engine::Ref<engine::SceneObject>> BoardingLevelList;
  std::vector<engine::Ref<engine::SceneObject>> RifleLevelList;
  std::vector<engine::Ref<engine::SceneObject>> ArcheryLevelList;

 private:
  engine::Ref<engine::Animator> animator;

 public:
  // Plan-row entry of the gate passed last: -1 before the first gate, 4 after the level end.
  int32_t enterGate = -1;
  // Vehicle tier, a row of the tier table (Tiers.h); -1 until the first gate.
  int32_t segmentLevel = -1;
  // Medals collected in this level.
  int32_t MedalCounter = 0;

 private:
  int32_t level = 0;
  std::vector<std::vector<int32_t>> SegmentSort;

 public:
  Player();

  void Start() override;
  void Update() override;
  void Describe(engine::FieldVisitor& v) const override;
  // "Player.CashCounter".
  static void DescribeStatics(engine::FieldVisitor& v);

  // Switches to the ride mode of plan entry `enterGate` with tier `segmentLevel`: animation
  // trigger, outfit, vehicle. Plan entries that are not ride modes change nothing.
  void EnterGate();
  // Shows the finale weapon of tier `segmentLevel` (rifle for plan weapon 10, bow otherwise).
  void LevelEndGate();

  // The stored level read at scene start.
  int32_t Level() const { return level; }

 private:
  // The outfit, vehicle and weapon lists the look switch works on.
  RideLook::Lists Looks() const;
};
