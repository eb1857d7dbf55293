#pragma once
// Gate templates: an arch across the three lanes with one panel per tier (bronze, silver, gold
// from left to right, in gate lanes spread over the road's lanes), the hand-over trigger ahead
// of it, and for the level-end gates a weapon sign that hides when the runner passes and a tape
// that the runner breaks.
//
// Copy layout (local to the gate's root, which stands at the piece's gate marker):
//   root           trigger volume across the track (the gate's own volume)
//   Panel0..2      tier panels at x -4, 0, 4: the tier markers of the hand-over
//   GuidingTrigger trigger volume 12 units ahead, where the hand-over starts
//   Objs           (level-end gates) the weapon sign
//   LevelEndGate   (level-end gates) the tape 2 units past the arch, on its own trigger volume

#include <vector>

#include "engine/core/Template.h"

namespace scene {

// The gate list of a piece, by slot: 0 "Gate_Bike", 1 "Gate_Glide", 2 "Gate_Surf",
// 3 "Gate_Board", 4 "Gate_Rifle", 5 "Gate_Archer".
std::vector<engine::TemplateRef> MakeGateTemplates();

}  // namespace scene
