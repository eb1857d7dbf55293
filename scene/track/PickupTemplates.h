#pragma once
// Templates of the objects placed on the lanes: money, medals, the medal bundle and the rock.
// Their behaviour components are added by the objects' own code; these give shape and volumes.

#include "engine/core/Template.h"

namespace scene {

// Bundles in a coin road, their spacing along the lane and the depth of the first one relative
// to the road's origin (the lane marker): six bundles over ten units, centred on the marker, so
// a road ends five units short of the nearest rock a neighbouring piece can hold.
constexpr int kCoinRoadBundles = 6;
constexpr float kCoinRoadSpacing = 2.0f;
constexpr float kCoinRoadFirstDepth = -5.0f;

// "CoinRoadPreafab": a road of money bundles along its lane, each a "MoneyBundlePrefab" copy
// and a pickup of its own, so a racer who holds the lane collects them one by one.
engine::TemplateRef MakeCoinRoadTemplate(engine::TemplateRef bundle);
// "MoneyBundlePrefab": a green stack. A box collider that rays hit (a rival that claims the
// bundle removes it) and a separate pickup trigger that rays ignore, so a claimed bundle can
// still be collected.
engine::TemplateRef MakeMoneyBundleTemplate();
// "MedalPrefab": a gold disc standing upright, on a trigger volume that rays ignore.
engine::TemplateRef MakeMedalTemplate();
// "MedalBundlePrefab": three gold discs on one trigger volume (rays ignore it), on a lane.
engine::TemplateRef MakeMedalBundleTemplate();
// "Rock": a grey boulder tagged "Obstacle", on a trigger volume that rays hit.
engine::TemplateRef MakeRockTemplate();

}  // namespace scene
