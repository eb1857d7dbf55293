#pragma once
// A gate's trigger volume: a racer entering it gets the vehicle tier its carried money earns,
// the speed of that tier for the next stretch, loses the carried money, and is told to switch
// ride on its next frame. The runner also gets a pulse, its steering back and tier points.
// The tier rule and the per-tier speeds come from the tier table (Tiers.h).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/racers/Tiers.h"

class RoadManager;
class RivalsManager;
class Player;

class Gate : public engine::Component {
  ENGINE_COMPONENT(Gate)
 public:
  static constexpr int32_t kSpeedMin = Tiers::kRows[0].speed;
  static constexpr int32_t kSpeedMid = Tiers::kRows[1].speed;
  static constexpr int32_t kSpeedMax = Tiers::kRows[Tiers::kTop].speed;
  static constexpr const char* kRifleGate = "Gate_Rifle(Clone)";
  static constexpr const char* kArcheryGate = "Gate_Archer(Clone)";

  // Tier of a carried money count: the tier table's rule (Tiers::Of).
  static int32_t TierOf(int32_t count) { return Tiers::Of(count); }

 private:
  engine::Ref<RoadManager> roadManager;
  engine::Ref<RivalsManager> rivalsManager;
  engine::Ref<Player> player;

 public:
  // Sum of (tier + 1) over the runner's gates in this level; reset by every gate's start.
  static int32_t SegmentCounter;

 private:
  int32_t rivalsSpeedMin = kSpeedMin;
  int32_t rivalsSpeedMid = kSpeedMid;
  int32_t rivalsSpeedMax = kSpeedMax;
  int32_t playerSpeedMin = kSpeedMin;
  int32_t playerSpeedMid = kSpeedMid;
  int32_t playerSpeedMax = kSpeedMax;

 public:
  // Part of a level-end gate that hides when the runner passes.
  engine::Ref<engine::SceneObject> objs;

  // Speeds of a tier for the runner and for a rival: the named fields of the lowest, second and
  // top tier, the tier table's speed for a tier between (Tiers::SpeedOf).
  int32_t PlayerSpeedOf(int32_t tier) const;
  int32_t RivalSpeedOf(int32_t tier) const;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Describe(engine::FieldVisitor& v) const override;
  // "Gate.SegmentCounter".
  static void DescribeStatics(engine::FieldVisitor& v);

 private:
  void PlayerEnter(engine::SceneObject& racer);
  void RivalEnter(engine::SceneObject& racer);
};
