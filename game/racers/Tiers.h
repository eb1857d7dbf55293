#pragma once
// The vehicle tiers, one row each from the lowest: the carried money that reaches a tier, what
// the tier gives in the race and the finale, and how strongly the player feedback shows it.
// Everything sized or looped by tier reads this table; besides it, only the scene's looks (the
// gate panels, the vehicles' and weapons' styles) know the tiers.

#include <cstdint>
#include <iterator>
#include <limits>

#include "engine/core/Math.h"

struct TierRow {
  // The highest carried count that gives this tier; the last row takes every count above.
  int32_t maxCount;
  // Forward speed of the stretch after the gate, for the runner and the rivals alike.
  int32_t speed;
  // The finale's scope camera field of view.
  float scopeFieldOfView;
  // Feedback: the run camera's extra degrees of view, the speed streaks shown, the colour of the
  // burst when a racer switches ride.
  float cameraWidening;
  int streaks;
  engine::Color puff;
};

struct Tiers {
  static constexpr TierRow kRows[] = {
      {15, 19, 12.0f, 1.5f, 4, {0.85f, 0.52f, 0.22f, 1}},
      {26, 20, 8.0f, 4.0f, 8, {0.85f, 0.88f, 0.95f, 1}},
      {std::numeric_limits<int32_t>::max(), 21, 4.0f, 7.0f, 12, {1.0f, 0.84f, 0.15f, 1}},
  };
  static constexpr int32_t kCount = static_cast<int32_t>(std::size(kRows));
  static constexpr int32_t kTop = kCount - 1;

  static constexpr bool Valid(int32_t tier) { return tier >= 0 && tier < kCount; }
  static constexpr const TierRow& Row(int32_t tier) { return kRows[static_cast<size_t>(tier)]; }
  // Tier of a carried money count: the first row whose maxCount holds it; a negative count (only
  // a corrupted counter holds one) gives the top tier.
  static constexpr int32_t Of(int32_t count) {
    if (count < 0) return kTop;
    for (int32_t tier = 0; tier < kTop; ++tier) {
      if (count <= Row(tier).maxCount) return tier;
    }
    return kTop;
  }
  // The speed of `tier` for a component whose speeds are fields named for the lowest, the second
  // and the top tier (the dump shows them by those names): those tiers take their field, a tier
  // between the second and the top the table's speed, anything else the top field.
  static constexpr int32_t SpeedOf(int32_t tier, int32_t lowest, int32_t second, int32_t top) {
    if (tier == 0) return lowest;
    if (tier == 1) return second;
    return tier > 1 && tier < kTop ? Row(tier).speed : top;
  }
  // Each row's maxCount above the one before, so every count has exactly one tier.
  static constexpr bool Ascending() {
    for (int32_t tier = 1; tier < kCount; ++tier) {
      if (Row(tier).maxCount <= Row(tier - 1).maxCount) return false;
    }
    return true;
  }
};

static_assert(Tiers::Ascending(), "tier rows must be ordered by maxCount, lowest first");
