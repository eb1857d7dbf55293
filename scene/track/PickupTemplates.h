#pragma once
// Templates of the objects placed on the lanes: money, medals, the medal bundle and the rock.
// Their behaviour components are added by the objects' own code; these give shape and volumes.

#include "engine/core/Template.h"

namespace scene {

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
