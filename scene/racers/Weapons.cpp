/*
 * Assembles one rifle and one bow for each tier from simple shapes, under inactive objects that
 * hang at the hand of the figure's right arm. BuildWeapons takes the tiers in rising order,
 * fetches the tier's style, makes the holder object, lets Rifle or Bow add the parts to it and
 * appends it to a list. The index in either list is therefore the tier, so the order of the loop
 * has to stay.
 */
#include "scene/racers/Weapons.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "game/racers/Tiers.h"
#include "scene/racers/RacerFigure.h"
#include "scene/racers/TierStyle.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

using engine::Color;
using engine::MeshShape;
using engine::Vec3;

// In the right arm's frame the hand is at -kArmLength on y; the weapon points on along -y,
// and +z is up once the arm is raised to aim.
const Vec3 kHand{0, -kArmLength, 0};
const Color kGunMetal{0.18f, 0.18f, 0.2f, 1};
const Color kString{0.95f, 0.95f, 0.9f, 1};

engine::SceneObject& Weapon(engine::SceneObject& arm, const std::string& name) {
  engine::SceneObject& o = AddMarker(arm, name, kHand);
  o.SetActive(false);
  return o;
}

void Rifle(engine::SceneObject& o, const TierStyle& t) {
  const float s = t.scale;
  AddPart(o, "Barrel", {MeshShape::Cylinder, {0.06f, 0.8f * s, 0.06f}, kGunMetal, 0.7f, {}, 8},
          {0, -0.45f * s, 0.05f});
  AddPart(o, "Body", {MeshShape::Box, {0.1f, 0.45f * s, 0.14f}, t.metal, t.shininess}, {0, -0.05f, 0.04f});
  AddPart(o, "Stock", {MeshShape::Box, {0.09f, 0.3f, 0.18f}, t.trim, 0.3f}, {0, 0.28f, 0.0f});
  if (t.stripes)
    AddPart(o, "Scope", {MeshShape::Cylinder, {0.08f, 0.3f, 0.08f}, kGunMetal, 0.8f, {}, 8},
            {0, -0.1f, 0.15f});
  // The offset scales with the barrel to keep the muzzle on its tip: at scale 1 the barrel reaches
  // 0.45 + 0.8 / 2 = 0.85 from the hand, and the muzzle is centred at 0.86.
  if (t.flair)
    AddPart(o, "Muzzle", {MeshShape::Cylinder, {0.1f, 0.12f, 0.1f}, t.metal, t.shininess, {}, 8},
            {0, -0.86f * s, 0.05f});
}

void Bow(engine::SceneObject& o, const TierStyle& t) {
  const float s = t.scale;
  const float limb = 0.55f * s;
  AddPart(o, "Grip", {MeshShape::Box, {0.07f, 0.08f, 0.22f}, t.trim, 0.3f}, {0, -0.06f, 0});
  AddPart(o, "LimbUpper", {MeshShape::Box, {0.05f, 0.05f, limb}, t.metal, t.shininess, {-25, 0, 0}},
          {0, -0.02f, limb / 2});
  AddPart(o, "LimbLower", {MeshShape::Box, {0.05f, 0.05f, limb}, t.metal, t.shininess, {25, 0, 0}},
          {0, -0.02f, -limb / 2});
  // At scale 1 limb is 0.55, so the string is 0.99 long and the flair spheres sit at its ends,
  // 0.495 to either side of the grip. The 0.9 must stay the same in all three places.
  AddPart(o, "String", {MeshShape::Box, {0.01f, 0.01f, 2 * limb * 0.9f}, kString, 0.2f}, {0, 0.2f * s, 0});
  if (t.stripes) AddPart(o, "Arrow", {MeshShape::Box, {0.02f, 0.7f, 0.02f}, t.trim, 0.4f}, {0, -0.1f, 0.03f});
  if (t.flair) {
    AddPart(o, "TipUpper", {MeshShape::Sphere, {0.09f, 0.09f, 0.09f}, t.trim, 0.8f},
            {0, 0.2f * s, limb * 0.9f});
    AddPart(o, "TipLower", {MeshShape::Sphere, {0.09f, 0.09f, 0.09f}, t.trim, 0.8f},
            {0, 0.2f * s, -limb * 0.9f});
  }
}

}  // namespace

WeaponLists BuildWeapons(const Figure& figure) {
  WeaponLists lists;
  for (int tier = 0; tier < Tiers::kCount; ++tier) {
    const TierStyle style = TierStyleOf(tier);
    const std::string n = std::to_string(tier);
    // The figure needs its right arm before this runs, since armR is dereferenced here.
    engine::SceneObject& rifle = Weapon(*figure.armR, "Rifle" + n);
    Rifle(rifle, style);
    lists.rifle.push_back(&rifle);
    engine::SceneObject& bow = Weapon(*figure.armR, "Bow" + n);
    Bow(bow, style);
    lists.archery.push_back(&bow);
  }
  return lists;
}

}  // namespace scene
