#pragma once
// How a tier shows on a vehicle or weapon: bigger, shinier and bronze, silver or gold, with
// more trim the higher it goes. The same bronze, silver and gold as the gates' tier panels.

#include <iterator>

#include "engine/core/Math.h"
#include "game/racers/Tiers.h"

namespace scene {

struct TierStyle {
  float scale;          // overall size
  engine::Color metal;  // main colour
  engine::Color trim;   // accents
  float shininess;
  bool stripes;  // tier 1 and up
  bool flair;    // tier 2: fins, lights, a glow
};

// One style a tier, lowest first (the tier table's order and count).
inline constexpr TierStyle kTierStyles[] = {
    {1.0f, {0.80f, 0.50f, 0.22f, 1}, {0.35f, 0.22f, 0.12f, 1}, 0.2f, false, false},
    {1.12f, {0.78f, 0.80f, 0.86f, 1}, {0.15f, 0.35f, 0.85f, 1}, 0.6f, true, false},
    {1.25f, {1.0f, 0.82f, 0.10f, 1}, {0.85f, 0.10f, 0.20f, 1}, 0.95f, true, true},
};
static_assert(std::size(kTierStyles) == Tiers::kCount, "one style for each row of the tier table");

// A tier's style; a tier outside the table takes the top one's.
inline TierStyle TierStyleOf(int tier) { return kTierStyles[Tiers::Valid(tier) ? tier : Tiers::kTop]; }

}  // namespace scene
