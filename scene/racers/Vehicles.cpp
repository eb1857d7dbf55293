/*
 * Builds a racer's bicycles, gliders, surfboards and snowboards from simple shapes, one of each
 * for every tier. BuildVehicles takes the tier's style, makes a hidden holder for each vehicle and
 * lets the matching function fill it with parts. The style's scale stretches the main dimensions,
 * its metal and trim colour the parts, and its stripes and flair flags add extra pieces. The
 * holders hang on the racer itself and not on the figure's joints, so the pose's lift and lean do
 * not move them.
 */
#include "scene/racers/Vehicles.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "game/racers/Tiers.h"
#include "scene/racers/TierStyle.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

using engine::Color;
using engine::MeshShape;
using engine::Vec3;

const Color kRubber{0.08f, 0.08f, 0.09f, 1};
const Color kSail{0.96f, 0.96f, 0.98f, 1};
const Color kGlow{1.0f, 0.95f, 0.6f, 1};

// The holder sits at the racer's origin, so part positions are measured from the feet. It starts
// inactive, which keeps the whole vehicle hidden until its holder is switched on.
engine::SceneObject& Vehicle(engine::SceneObject& racer, const std::string& name) {
  engine::SceneObject& o = AddMarker(racer, name, {});
  o.SetActive(false);
  return o;
}

// Works on the renderer that SetLook returns, which is why the lit parts are made with AddMarker
// and SetLook.
void Glow(engine::MeshRenderer& r) { r.material.emissive = {0.6f, 0.5f, 0.1f, 1}; }

void Bicycle(engine::SceneObject& o, const TierStyle& t) {
  const float s = t.scale;
  // Wheel centres sit at this height, so the wheels stay on the ground at any scale; the frame's
  // heights are added on top. At tier 2 it is 0.36 * 1.25 = 0.45, which puts the saddle at 0.45 +
  // 0.75 = 1.2.
  const float r = 0.36f * s;  // wheel radius
  for (float z : {-0.58f * s, 0.58f * s}) {
    // The quarter turn about z lays the wheel's axis across the bike, so it rolls along z.
    AddPart(o, z < 0 ? "WheelBack" : "WheelFront",
            {MeshShape::Torus, {2 * r, 0.08f, 2 * r}, kRubber, 0.2f, {0, 0, 90}, 16}, {0, r, z});
    AddPart(o, z < 0 ? "HubBack" : "HubFront",
            {MeshShape::Cylinder, {0.1f, 0.08f, 0.1f}, t.metal, t.shininess, {0, 0, 90}, 8}, {0, r, z});
  }
  MeshLook tube{MeshShape::Box, {0.07f, 0.07f, 1.0f * s}, t.metal, t.shininess};
  AddPart(o, "TopTube", tube, {0, r + 0.42f * s, 0.02f});
  AddPart(o, "DownTube", {MeshShape::Box, {0.08f, 0.08f, 0.85f * s}, t.metal, t.shininess, {-35, 0, 0}},
          {0, r + 0.18f * s, 0.2f * s});
  AddPart(o, "SeatPost", {MeshShape::Box, {0.07f, 0.55f * s, 0.07f}, t.metal, t.shininess, {-15, 0, 0}},
          {0, r + 0.3f * s, -0.38f * s});
  AddPart(o, "Saddle", {MeshShape::Box, {0.18f, 0.06f, 0.3f}, kRubber, 0.2f}, {0, r + 0.6f * s, -0.44f * s});
  AddPart(o, "Fork", {MeshShape::Box, {0.07f, 0.6f * s, 0.07f}, t.metal, t.shininess, {15, 0, 0}},
          {0, r + 0.25f * s, 0.5f * s});
  AddPart(o, "Handlebar", {MeshShape::Box, {0.6f, 0.06f, 0.06f}, t.trim, 0.4f},
          {0, r + 0.62f * s, 0.42f * s});
  // Shares the top tube's centre but is 0.08 thick against 0.07, so it stands 0.005 proud on each
  // side instead of being buried in the tube.
  if (t.stripes)
    AddPart(o, "Stripe", {MeshShape::Box, {0.08f, 0.08f, 0.5f * s}, t.trim, 0.5f}, {0, r + 0.42f * s, 0.02f});
  if (t.flair) {
    Glow(SetLook(AddMarker(o, "Lamp", {0, r + 0.5f * s, 0.62f * s}),
                 {MeshShape::Sphere, {0.14f, 0.14f, 0.1f}, kGlow, 0.9f}));
    AddPart(o, "Flag", {MeshShape::Box, {0.02f, 0.25f, 0.35f}, t.trim, 0.3f}, {0, r + 1.15f * s, -0.6f * s});
    AddPart(o, "FlagPole", {MeshShape::Box, {0.02f, 0.8f, 0.02f}, t.metal, t.shininess},
            {0, r + 0.85f * s, -0.62f * s});
  }
}

void Glider(engine::SceneObject& o, const TierStyle& t) {
  const float s = t.scale;
  // Not scaled: a higher tier widens the wing but leaves it, and the control bar below it, at the
  // same height above the racer.
  const float y = 2.45f;
  // The two wings mirror each other in x, yaw and roll. Before the tilt each reaches 0.05 * s past
  // the middle (0.85 * s half width, centred at 0.8 * s), so no gap opens between them.
  AddPart(
      o, "WingLeft",
      {MeshShape::Box, {1.7f * s, 0.05f, 1.1f * s}, t.stripes ? t.metal : kSail, t.shininess, {0, -18, 8}},
      {-0.8f * s, y, 0.1f});
  AddPart(
      o, "WingRight",
      {MeshShape::Box, {1.7f * s, 0.05f, 1.1f * s}, t.stripes ? t.metal : kSail, t.shininess, {0, 18, -8}},
      {0.8f * s, y, 0.1f});
  AddPart(o, "Keel", {MeshShape::Box, {0.08f, 0.08f, 1.8f * s}, t.trim, 0.4f}, {0, y + 0.02f, 0});
  AddPart(o, "Strut", {MeshShape::Box, {0.05f, 0.8f, 0.05f}, t.metal, t.shininess}, {0, y - 0.4f, 0.3f});
  // Meets the lower end of the strut, which runs 0.8 down from the wing: 2.45 - 0.8 = 1.65.
  AddPart(o, "ControlBar", {MeshShape::Box, {0.9f, 0.05f, 0.05f}, t.metal, t.shininess}, {0, y - 0.8f, 0.3f});
  // Without stripes the wings are plain sail, so this strip brings the tier's metal to them.
  if (!t.stripes)
    AddPart(o, "Edge", {MeshShape::Box, {3.2f * s, 0.06f, 0.12f}, t.metal, t.shininess}, {0, y, 0.6f * s});
  if (t.stripes) {
    // Needs the same tilt as its wing to lie flat on it. Being 0.01 higher and slightly thicker,
    // it shows about 0.015 above the wing while its underside stays inside.
    AddPart(o, "StripeLeft", {MeshShape::Box, {1.2f * s, 0.06f, 0.18f}, t.trim, 0.5f, {0, -18, 8}},
            {-0.8f * s, y + 0.01f, 0.1f});
    AddPart(o, "StripeRight", {MeshShape::Box, {1.2f * s, 0.06f, 0.18f}, t.trim, 0.5f, {0, 18, -8}},
            {0.8f * s, y + 0.01f, 0.1f});
  }
  if (t.flair) {
    AddPart(o, "FinLeft", {MeshShape::Box, {0.05f, 0.45f, 0.5f}, t.trim, 0.5f},
            {-1.7f * s, y + 0.35f, -0.2f});
    AddPart(o, "FinRight", {MeshShape::Box, {0.05f, 0.45f, 0.5f}, t.trim, 0.5f},
            {1.7f * s, y + 0.35f, -0.2f});
    Glow(SetLook(AddMarker(o, "Beacon", {0, y + 0.1f, 0.9f * s}),
                 {MeshShape::Sphere, {0.16f, 0.16f, 0.16f}, kGlow, 0.9f}));
  }
}

void Surfboard(engine::SceneObject& o, const TierStyle& t) {
  const float s = t.scale;
  // A flattened sphere 0.12 thick and centred at 0.06, so the board's underside touches the feet's
  // level and its top is at 0.12, where the stripe and rails are centred.
  AddPart(o, "Board", {MeshShape::Sphere, {0.72f * s, 0.12f, 2.3f * s}, t.metal, t.shininess, {}, 16},
          {0, 0.06f, 0});
  AddPart(o, "Fin", {MeshShape::Box, {0.04f, 0.22f, 0.25f}, t.trim, 0.4f}, {0, -0.04f, -0.8f * s});
  if (t.stripes) AddPart(o, "Stripe", {MeshShape::Box, {0.1f, 0.02f, 1.9f * s}, t.trim, 0.5f}, {0, 0.12f, 0});
  if (t.flair) {
    AddPart(o, "RailLeft", {MeshShape::Box, {0.05f, 0.02f, 1.4f * s}, {1, 1, 1, 1}, 0.8f},
            {-0.25f * s, 0.12f, 0});
    AddPart(o, "RailRight", {MeshShape::Box, {0.05f, 0.02f, 1.4f * s}, {1, 1, 1, 1}, 0.8f},
            {0.25f * s, 0.12f, 0});
    AddPart(o, "FinLeft", {MeshShape::Box, {0.04f, 0.18f, 0.2f}, t.trim, 0.4f},
            {-0.2f * s, -0.03f, -0.7f * s});
    AddPart(o, "FinRight", {MeshShape::Box, {0.04f, 0.18f, 0.2f}, t.trim, 0.4f},
            {0.2f * s, -0.03f, -0.7f * s});
  }
}

void Snowboard(engine::SceneObject& o, const TierStyle& t) {
  const float s = t.scale;
  // The capsule's length runs along y until the quarter turn about x lays it along z; its 0.07
  // depth then becomes the deck's thickness, with the top at 0.085.
  AddPart(o, "Deck", {MeshShape::Capsule, {0.4f * s, 1.75f * s, 0.07f}, t.metal, t.shininess, {90, 0, 0}, 12},
          {0, 0.05f, 0});
  // Only the spacing scales, not the bindings' size: at tier 2 they stand at -0.35 and 0.35.
  for (float z : {-0.28f, 0.28f}) {
    AddPart(o, z < 0 ? "BindingBack" : "BindingFront", {MeshShape::Box, {0.3f, 0.08f, 0.18f}, kRubber, 0.2f},
            {0, 0.11f, z * s});
  }
  if (t.stripes)
    AddPart(o, "Stripe", {MeshShape::Box, {0.36f * s, 0.02f, 0.14f}, t.trim, 0.5f}, {0, 0.09f, 0.6f * s});
  if (t.flair) {
    // Negative z puts this at the opposite end of the deck from the stripe.
    AddPart(o, "Tip", {MeshShape::Box, {0.38f * s, 0.02f, 0.14f}, t.trim, 0.5f}, {0, 0.09f, -0.6f * s});
    // Lies low under the deck and is 0.04 * s wider, so at tier 2 a lit rim of 0.025 shows along
    // each side.
    Glow(SetLook(AddMarker(o, "Glow", {0, 0.02f, 0}),
                 {MeshShape::Box, {0.44f * s, 0.02f, 1.6f * s}, kGlow, 0.9f}));
  }
}

}  // namespace

// Each list is filled in tier order, so an index into any of the four is the tier itself, as is
// the digit ending the holder's name: biking[2] is "Bicycle2", in the top style.
VehicleLists BuildVehicles(engine::SceneObject& racer) {
  VehicleLists lists;
  for (int tier = 0; tier < Tiers::kCount; ++tier) {
    const TierStyle style = TierStyleOf(tier);
    const std::string n = std::to_string(tier);
    engine::SceneObject& bike = Vehicle(racer, "Bicycle" + n);
    Bicycle(bike, style);
    lists.biking.push_back(&bike);
    engine::SceneObject& glider = Vehicle(racer, "Glider" + n);
    Glider(glider, style);
    lists.gliding.push_back(&glider);
    engine::SceneObject& surf = Vehicle(racer, "Surfboard" + n);
    Surfboard(surf, style);
    lists.surfing.push_back(&surf);
    engine::SceneObject& board = Vehicle(racer, "Snowboard" + n);
    Snowboard(board, style);
    lists.boarding.push_back(&board);
  }
  return lists;
}

}  // namespace scene
