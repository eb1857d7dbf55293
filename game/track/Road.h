#pragma once
// A road piece: the markers and templates that track building reads off every piece template.
// All fields are set on the template; no code writes them.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

class Road : public engine::Component {
  ENGINE_COMPONENT(Road)
 public:
  // Lane markers; entries 0 to 2 stand at the world x of `Lanes::kX` (any order).
  std::vector<engine::Ref<engine::SceneObject>> CoinPositions;
  // Kept on the piece; nothing is placed from it.
  engine::TemplateRef CoinPrefab;
  // The money pickup placed on the lanes.
  engine::TemplateRef CoinRoadPreafab;
  // The rock.
  engine::TemplateRef ObstaclePrefab;
  // 0 to 3: ride gates by ride mode; 4: rifle level-end gate; 5: archery level-end gate.
  std::vector<engine::TemplateRef> GatePrefab;
  // Where a gate on this piece stands.
  engine::Ref<engine::SceneObject> GatePositions;
  // Far end of the piece: the next piece is placed here.
  engine::Ref<engine::SceneObject> SpawnPoint;
  // Not consulted: the first piece always stands at (0, 0, 8).
  engine::Vec3 firstRoadPosition{0, 0, 8};
  // Medal markers; entries 0 to 2 are used.
  std::vector<engine::Ref<engine::SceneObject>> MedalPositionList;
  engine::TemplateRef MedalPrefab;
  // Placed on the lane left over by one money pattern.
  engine::TemplateRef MedalBundlePrefab;

  void Describe(engine::FieldVisitor& v) const override;
};
