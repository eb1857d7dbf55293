// The counts on a gate's tier panels: the texts follow the gate's own thresholds, and every gate
// template's three panels carry their count as one flat mesh in front of the panel.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/racers/Gate.h"
#include "scene/track/GateTemplates.h"
#include "scene/track/TierCountLabel.h"

namespace {

TEST(TierCountLabel, TextsAreTheCountsThatReachEachTier) {
  EXPECT_EQ(scene::TierCountText(0), "0-15");
  EXPECT_EQ(scene::TierCountText(1), "16-26");
  EXPECT_EQ(scene::TierCountText(2), "27+");
  // Each text's first and last count fall in its tier, and the counts just outside do not.
  for (int tier = 0; tier < 3; ++tier) {
    const std::string text = scene::TierCountText(tier);
    const size_t dash = text.find('-');
    const int low = std::stoi(text.substr(0, dash));
    EXPECT_EQ(Gate::TierOf(low), tier) << text;
    if (low > 0) {
      EXPECT_EQ(Gate::TierOf(low - 1), tier - 1) << text;
    }
    if (dash != std::string::npos) {
      const int high = std::stoi(text.substr(dash + 1));
      EXPECT_EQ(Gate::TierOf(high), tier) << text;
      EXPECT_EQ(Gate::TierOf(high + 1), tier + 1) << text;
    } else {
      EXPECT_EQ(text.back(), '+');
      EXPECT_EQ(Gate::TierOf(1000000), tier);
    }
  }
}

TEST(TierCountLabel, EveryGatePanelShowsItsCountFacingTheRacers) {
  engine::Engine engine;
  for (const auto& tmpl : scene::MakeGateTemplates()) {
    engine::SceneObject* gate = engine.Instantiate(tmpl);
    ASSERT_NE(gate, nullptr);
    for (int tier = 0; tier < 3; ++tier) {
      SCOPED_TRACE(gate->Name() + " panel " + std::to_string(tier));
      engine::SceneObject* panel = gate->FindChild("Panel" + std::to_string(tier));
      ASSERT_NE(panel, nullptr);
      engine::SceneObject* count = panel->FindChild("TierCount");
      ASSERT_NE(count, nullptr);
      const auto* look = count->GetComponent<engine::MeshRenderer>();
      ASSERT_NE(look, nullptr);
      ASSERT_TRUE(look->custom);
      EXPECT_GT(look->custom->indices.size(), 6u * 5);  // at least five bars of glyphs
      EXPECT_FALSE(look->castShadow);
      EXPECT_LT(count->LocalPosition().z, 0.0f);  // in front: the racers come from -z
    }
  }
}

}  // namespace
