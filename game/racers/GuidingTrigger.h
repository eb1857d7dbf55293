#pragma once
// The hand-over just ahead of a gate: slides every racer into the lane of the tier its carried
// money earns, and for the runner throws the stacked money onto that tier's marker and turns
// steering off (the gate turns it back on).

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class RivalsManager;
class RoadManager;

class GuidingTrigger : public engine::Component {
  ENGINE_COMPONENT(GuidingTrigger)
 public:
  static constexpr float kSlideTime = 0.5f;
  static constexpr float kJumpTime = 0.5f;
  static constexpr float kJumpArc = 2.0f;
  static constexpr float kJumpStagger = 0.03f;

  // Tier markers of the gate ahead, by tier 0, 1, 2, one in each gate lane.
  std::vector<engine::Ref<engine::SceneObject>> LevelObjList;

 private:
  engine::Ref<RivalsManager> rivalsManager;
  engine::Ref<RoadManager> roadManager;
  int32_t playerSegment = 0;
  int32_t rival1Segment = 0;
  int32_t rival2Segment = 0;

 public:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Describe(engine::FieldVisitor& v) const override;

  int32_t PlayerSegment() const { return playerSegment; }
  int32_t Rival1Segment() const { return rival1Segment; }
  int32_t Rival2Segment() const { return rival2Segment; }

 private:
  void PlayerEnter(engine::SceneObject& racer);
  void SlideTo(engine::SceneObject& racer, int32_t tier);
};
