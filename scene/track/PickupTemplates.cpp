/*
 * Describes the lane objects as deferred recipes: each function returns a named template whose
 * build callback adds shapes, colliders and a behaviour component, and nothing is created until
 * that callback runs on a root object. Callbacks that need another template capture its reference
 * by value, so the bundle can hand the stack template to Money and the coin road can instantiate
 * bundles under its own root. The shapes and volumes themselves come from the SceneParts helpers.
 */
#include "scene/track/PickupTemplates.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/objects/Medal.h"
#include "game/objects/Money.h"
#include "game/objects/Rock.h"
#include "scene/track/MoneyTemplates.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

using engine::MeshShape;
using engine::Vec3;

const engine::Color kMoneyGreen{0.16f, 0.74f, 0.30f, 1};
const engine::Color kMoneyDark{0.10f, 0.55f, 0.22f, 1};
const engine::Color kPaperBand{0.93f, 0.96f, 0.82f, 1};
const engine::Color kGold{1.0f, 0.80f, 0.12f, 1};
const engine::Color kGoldDeep{0.90f, 0.58f, 0.05f, 1};
const engine::Color kRockGrey{0.55f, 0.55f, 0.58f, 1};
const engine::Color kRockDark{0.40f, 0.40f, 0.44f, 1};

// A disc facing the track (its flat side towards -z).
MeshLook Disc(float diameter, engine::Color color, float roll = 0) {
  // The quarter turn about x lays the cylinder's axis along z, so 0.14 is the disc's thickness in
  // depth and not its height.
  return {MeshShape::Cylinder, {diameter, 0.14f, diameter}, color, 0.9f, {90, 0, roll}, 16};
}

engine::TemplateRef MakeTemplate(const char* name, std::function<void(engine::SceneObject&)> build) {
  auto t = std::make_shared<engine::Template>();
  t->name = name;
  t->build = std::move(build);
  return t;
}

}  // namespace

engine::TemplateRef MakeMoneyBundleTemplate() {
  engine::TemplateRef stack = MakeMoneyStackTemplate();
  return MakeTemplate("MoneyBundlePrefab", [stack](engine::SceneObject& root) {
    SetLook(root, {MeshShape::Box, {1.3f, 0.45f, 0.75f}, kMoneyGreen, 0.2f}, {0, 0.25f, 0});
    // The band is 0.02 larger than the stack in height and depth, so it stands 0.01 proud of each
    // face it wraps instead of sharing its plane.
    AddPart(root, "Band", {MeshShape::Box, {0.28f, 0.47f, 0.77f}, kPaperBand}, {0, 0.25f, 0});
    AddPart(root, "TopStack", {MeshShape::Box, {1.1f, 0.3f, 0.62f}, kMoneyDark, 0.2f, {0, 14, 0}},
            {0.08f, 0.62f, 0});
    AddBox(root, {0, 0.45f, 0}, {1.4f, 0.9f, 0.9f}, Volume::Solid, Rays::Hit);
    // The sphere reaches 0.9 along z from the centre and the box only 0.45, so the pickup volume
    // is met before the solid one.
    AddSphere(root, {0, 0.5f, 0}, 0.9f, Volume::Trigger, Rays::Ignore);
    root.AddComponent<Money>()->moneyPrefab = stack;
  });
}

engine::TemplateRef MakeCoinRoadTemplate(engine::TemplateRef bundle) {
  return MakeTemplate("CoinRoadPreafab", [bundle](engine::SceneObject& root) {
    for (int i = 0; i < kCoinRoadBundles; ++i) {
      engine::SceneObject* copy = root.GetEngine().Instantiate(bundle, &root);
      // With the header's values the six copies land at depths -5, -3, -1, 1, 3 and 5 from the
      // lane marker.
      copy->SetLocalPosition({0, 0, kCoinRoadFirstDepth + kCoinRoadSpacing * static_cast<float>(i)});
    }
  });
}

engine::TemplateRef MakeMedalTemplate() {
  return MakeTemplate("MedalPrefab", [](engine::SceneObject& root) {
    SetLook(root, Disc(1.0f, kGold));
    // Both discs are 0.14 thick, so the shift of -0.02 brings this front to -0.09, just ahead of
    // the gold one at -0.07.
    AddPart(root, "Face", Disc(0.6f, kGoldDeep), {0, 0, -0.02f});
    AddSphere(root, {}, 0.7f, Volume::Trigger, Rays::Ignore);
    root.AddComponent<Medal>();
  });
}

engine::TemplateRef MakeMedalBundleTemplate() {
  return MakeTemplate("MedalBundlePrefab", [](engine::SceneObject& root) {
    SetLook(root, Disc(0.9f, kGold), {0, 1.3f, 0});
    AddPart(root, "MedalLeft", Disc(0.8f, kGoldDeep, 20), {-0.55f, 0.8f, 0.1f});
    AddPart(root, "MedalRight", Disc(0.8f, kGoldDeep, -20), {0.55f, 0.8f, 0.1f});
    AddSphere(root, {0, 1.0f, 0}, 1.1f, Volume::Trigger, Rays::Ignore);
    root.AddComponent<Medal>();
  });
}

engine::TemplateRef MakeRockTemplate() {
  return MakeTemplate("Rock", [](engine::SceneObject& root) {
    root.SetTag("Obstacle");
    SetLook(root, {MeshShape::Sphere, {1.8f, 1.3f, 1.6f}, kRockGrey, 0.05f, {0, 25, 0}, 6}, {0, 0.55f, 0});
    AddPart(root, "Chip", {MeshShape::Sphere, {0.9f, 0.7f, 0.8f}, kRockDark, 0.05f, {10, 0, 0}, 5},
            {0.75f, 0.25f, -0.45f});
    AddSphere(root, {0, 0.6f, 0}, 0.9f, Volume::Trigger, Rays::Hit);
    root.AddComponent<Rock>();
  });
}

}  // namespace scene
