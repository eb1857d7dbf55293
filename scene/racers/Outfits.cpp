/*
 * Dresses a figure by hanging four sets of simple meshes on its torso, each set under its own
 * marker. BuildOutfits makes the markers, lets one function fill each of them, then hides them all
 * and returns them in ride mode order. The parts share the anchors kCoverAt and kHeadAt, so a
 * change to either moves the matching pieces of every outfit.
 */
#include "scene/racers/Outfits.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "scene/racers/RacerFigure.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

using engine::Color;
using engine::MeshShape;
using engine::Vec3;

// The upper body's cover, a little larger than the body itself.
const Vec3 kCover{0.54f, 0.6f, 0.32f};
const Vec3 kCoverAt{0, 0.32f, 0};
const Vec3 kHeadAt{0, kHeadHeight - 0.08f, 0};

// The marker sits at the torso's origin, so the offsets of the parts below are measured from the
// torso itself.
engine::SceneObject& Outfit(engine::SceneObject& torso, const char* name) {
  engine::SceneObject& o = AddMarker(torso, name, {});
  return o;
}

void Biking(engine::SceneObject& o, Color trim) {
  AddPart(o, "Jersey", {MeshShape::Box, kCover, {1.0f, 0.85f, 0.1f, 1}, 0.3f}, kCoverAt);
  // The stripe is 0.02 wider and deeper than the jersey, so it stands out by 0.01 on each side
  // instead of sharing its faces.
  AddPart(o, "JerseyStripe", {MeshShape::Box, {0.56f, 0.12f, 0.34f}, trim, 0.3f},
          kCoverAt + Vec3{0, 0.08f, 0});
  engine::SceneObject& helmet =
      AddPart(o, "Helmet", {MeshShape::Sphere, {0.4f, 0.3f, 0.46f}, trim, 0.6f, {}, 10},
              kHeadAt + Vec3{0, 0.1f, -0.02f});
  // This hangs on the helmet, so the offset counts from the helmet's centre: the box reaches 0.13
  // + 0.03 = 0.16, just over the helmet's top at 0.15.
  AddPart(helmet, "Vents", {MeshShape::Box, {0.06f, 0.06f, 0.42f}, {0.1f, 0.1f, 0.1f, 1}}, {0, 0.13f, 0});
}

void Gliding(engine::SceneObject& o, Color trim) {
  AddPart(o, "FlightSuit", {MeshShape::Box, kCover, {0.45f, 0.36f, 0.22f, 1}, 0.2f}, kCoverAt);
  AddPart(o, "HarnessLeft", {MeshShape::Box, {0.08f, 0.62f, 0.34f}, trim, 0.3f},
          kCoverAt + Vec3{-0.14f, 0, 0});
  AddPart(o, "HarnessRight", {MeshShape::Box, {0.08f, 0.62f, 0.34f}, trim, 0.3f},
          kCoverAt + Vec3{0.14f, 0, 0});
  AddPart(o, "Cap", {MeshShape::Sphere, {0.37f, 0.28f, 0.37f}, {0.36f, 0.22f, 0.12f, 1}, 0.2f, {}, 10},
          kHeadAt + Vec3{0, 0.08f, -0.01f});
  // The front face lies at 0.16 + 0.03 = 0.19 from the head anchor, ahead of the cap's front at
  // 0.175, so the cap doesn't swallow the goggles.
  AddPart(o, "Goggles", {MeshShape::Box, {0.3f, 0.08f, 0.06f}, {0.3f, 0.8f, 1.0f, 1}, 0.9f},
          kHeadAt + Vec3{0, 0.05f, 0.16f});
}

void Surfing(engine::SceneObject& o, Color trim) {
  AddPart(o, "Wetsuit", {MeshShape::Box, kCover, {0.05f, 0.09f, 0.12f, 1}, 0.7f}, kCoverAt);
  AddPart(o, "WetsuitPanel", {MeshShape::Box, {0.56f, 0.2f, 0.34f}, trim, 0.7f},
          kCoverAt + Vec3{0, 0.18f, 0});
  AddPart(o, "Headband", {MeshShape::Cylinder, {0.35f, 0.07f, 0.35f}, trim, 0.3f, {}, 12},
          kHeadAt + Vec3{0, 0.06f, 0});
}

void Boarding(engine::SceneObject& o, Color trim) {
  // The jacket has its own size, larger than kCover on every axis, which gives it its bulk.
  AddPart(o, "Jacket", {MeshShape::Box, {0.62f, 0.64f, 0.4f}, trim, 0.2f}, kCoverAt);
  // An offset of 0.32 is half the jacket's height, so the collar is centred on its top edge and
  // half of it shows.
  AddPart(o, "Collar", {MeshShape::Cylinder, {0.3f, 0.12f, 0.3f}, {0.95f, 0.95f, 0.95f, 1}, 0.1f, {}, 10},
          kCoverAt + Vec3{0, 0.32f, 0});
  AddPart(o, "Beanie", {MeshShape::Cone, {0.36f, 0.34f, 0.36f}, {0.95f, 0.25f, 0.2f, 1}, 0.1f, {}, 10},
          kHeadAt + Vec3{0, 0.2f, 0});
  // The cone's tip is at 0.2 + 0.17 = 0.37 above the head anchor, so the ball sits on it.
  AddPart(o, "Pompom", {MeshShape::Sphere, {0.12f, 0.12f, 0.12f}, {1, 1, 1, 1}, 0.1f, {}, 8},
          kHeadAt + Vec3{0, 0.38f, 0});
}

}  // namespace

// The figure's torso must exist, as it is dereferenced unchecked. The array order is the ride mode
// order callers index by, so a new outfit can't simply be slotted in between.
std::vector<engine::Ref<engine::SceneObject>> BuildOutfits(const Figure& figure, Color trim) {
  engine::SceneObject& torso = *figure.torso;
  engine::SceneObject* outfits[] = {&Outfit(torso, "OutfitBiking"), &Outfit(torso, "OutfitGliding"),
                                    &Outfit(torso, "OutfitSurfing"), &Outfit(torso, "OutfitBoarding")};
  Biking(*outfits[0], trim);
  Gliding(*outfits[1], trim);
  Surfing(*outfits[2], trim);
  Boarding(*outfits[3], trim);
  std::vector<engine::Ref<engine::SceneObject>> list;
  for (engine::SceneObject* o : outfits) {
    o->SetActive(false);
    list.push_back(o);
  }
  return list;
}

}  // namespace scene
