#include "scene/track/GateTemplates.h"

#include <iterator>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "game/racers/Gate.h"
#include "game/racers/GuidingTrigger.h"
#include "game/racers/LevelEndGate.h"
#include "game/racers/Tiers.h"
#include "game/track/Lanes.h"
#include "scene/track/GateFade.h"
#include "scene/track/SceneParts.h"
#include "scene/track/TierCountLabel.h"

namespace scene {

namespace {

using engine::Color;
using engine::MeshShape;
using engine::Vec3;

enum class Sign { None, Rifle, Bow };

struct GateLook {
  const char* name;
  Color frame;
  Sign sign;
};

constexpr float kHalfSpan = 6.4f;
constexpr float kHandOverAhead = 12.0f;
// Every gate volume spans the road and its kerbs, 5 high and 1 deep.
const Vec3 kVolume{2 * kHalfSpan, 5.0f, 1.0f};
// Tier panels at the road's lane spacing; narrower when more tiers share the road.
constexpr float kPanelWidth = 3.7f;
constexpr float kBarWidth = 2.2f;
const Color kTierColors[] = {
    {0.80f, 0.50f, 0.22f, 0.6f}, {0.78f, 0.80f, 0.86f, 0.6f}, {1.0f, 0.82f, 0.10f, 0.6f}};
static_assert(std::size(kTierColors) == Tiers::kCount, "one panel colour for each row of the tier table");
const Color kDarkMetal{0.20f, 0.20f, 0.22f, 1};
const Color kTape{0.95f, 0.15f, 0.20f, 1};

// A gate shows each tier in a gate lane of its own, lowest on the left, and the hand-over slides
// a racer into its tier's. The gate lanes spread evenly from the road's left lane to its right,
// so with as many tiers as road lanes they are the road's lanes.
constexpr float kGateLaneStep = Tiers::kCount > 1
                                    ? (Lanes::kRight - Lanes::kLeft) / static_cast<float>(Tiers::kCount - 1)
                                    : 0.0f;
float GateLaneX(int tier) {
  return Tiers::kCount > 1 ? Lanes::kLeft + kGateLaneStep * static_cast<float>(tier) : Lanes::kMiddle;
}
// The share of a road lane's width a gate lane has, at most 1 (1 with three tiers).
constexpr float kRoadLaneStep = Lanes::kX[1] - Lanes::kX[0];
constexpr float kPanelFit =
    kGateLaneStep > 0.0f && kGateLaneStep < kRoadLaneStep ? kGateLaneStep / kRoadLaneStep : 1.0f;

void AddArch(engine::SceneObject& root, Color frame) {
  MeshLook post{MeshShape::Box, {0.6f, 5.4f, 0.6f}, frame, 0.3f};
  AddPart(root, "PostLeft", post, {-kHalfSpan, 2.7f, 0});
  AddPart(root, "PostRight", post, {kHalfSpan, 2.7f, 0});
  AddPart(root, "Beam", {MeshShape::Box, {2 * kHalfSpan + 0.6f, 0.8f, 0.8f}, frame, 0.3f}, {0, 5.6f, 0});
  for (int tier = 0; tier < Tiers::kCount; ++tier) {
    MeshLook panel{MeshShape::Box, {kPanelWidth * kPanelFit, 3.4f, 0.08f}, kTierColors[tier], 0.6f};
    engine::SceneObject& shown =
        AddPart(root, "Panel" + std::to_string(tier), panel, {GateLaneX(tier), 2.2f, 0});
    // One bar more for each tier up: the tier this lane gives.
    for (int bar = 0; bar <= tier; ++bar) {
      AddPart(shown, "TierBar" + std::to_string(bar),
              {MeshShape::Box, {kBarWidth * kPanelFit, 0.32f, 0.1f}, {1, 1, 1, 1}, 0.4f},
              {0, 0.9f - 0.55f * bar, -0.06f});
    }
    AddTierCount(shown, tier);
  }
}

engine::SceneObject& AddSign(engine::SceneObject& root, const GateLook& look) {
  engine::SceneObject& objs =
      AddPart(root, "Objs", {MeshShape::Box, {4.2f, 1.8f, 0.2f}, look.frame, 0.3f}, {0, 7.3f, 0});
  if (look.sign == Sign::Rifle) {
    AddPart(objs, "Barrel", {MeshShape::Box, {3.0f, 0.16f, 0.16f}, kDarkMetal, 0.7f}, {0.3f, 0.15f, -0.2f});
    AddPart(objs, "Stock", {MeshShape::Box, {0.9f, 0.45f, 0.2f}, {0.45f, 0.28f, 0.12f, 1}},
            {-1.3f, -0.1f, -0.2f});
  } else {
    AddPart(objs, "Bow", {MeshShape::Torus, {1.5f, 0.12f, 1.5f}, {0.50f, 0.30f, 0.12f, 1}, 0.3f, {90, 0, 0}},
            {0, 0, -0.2f});
    AddPart(objs, "String", {MeshShape::Box, {0.04f, 1.5f, 0.04f}, {0.95f, 0.95f, 0.9f, 1}}, {0, 0, -0.2f});
  }
  return objs;
}

void BuildGate(engine::SceneObject& root, const GateLook& look) {
  AddBox(root, {0, 2.5f, 0}, kVolume, Volume::Trigger, Rays::Ignore);
  AddArch(root, look.frame);
  Gate* gate = root.AddComponent<Gate>();
  engine::SceneObject& guide = AddMarker(root, "GuidingTrigger", {0, 0, -kHandOverAhead});
  AddBox(guide, {0, 1.5f, 0}, kVolume, Volume::Trigger, Rays::Ignore);
  // The hand-over's tier markers stand in the gate's lanes, in front of the tier panels.
  auto* guiding = guide.AddComponent<GuidingTrigger>();
  for (int tier = 0; tier < Tiers::kCount; ++tier) {
    guiding->LevelObjList.push_back(
        &AddMarker(root, "TierMarker" + std::to_string(tier), {GateLaneX(tier), 1.6f, -0.2f}));
  }
  root.AddComponent<GateFade>();
  if (look.sign == Sign::None) return;
  gate->objs = &AddSign(root, look);
  engine::SceneObject& tape = AddMarker(root, "LevelEndGate", {0, 0, 2});
  SetLook(tape, {MeshShape::Box, {2 * kHalfSpan, 0.25f, 0.1f}, kTape}, {0, 1.1f, 0});
  AddBox(tape, {0, 1.5f, 0}, kVolume, Volume::Trigger, Rays::Ignore);
  tape.AddComponent<LevelEndGate>();
}

engine::TemplateRef MakeGateTemplate(const GateLook& look) {
  auto t = std::make_shared<engine::Template>();
  t->name = look.name;
  t->build = [look](engine::SceneObject& root) { BuildGate(root, look); };
  return t;
}

}  // namespace

std::vector<engine::TemplateRef> MakeGateTemplates() {
  const GateLook looks[] = {
      {"Gate_Bike", {0.86f, 0.20f, 0.20f, 1}, Sign::None},
      {"Gate_Glide", {0.40f, 0.70f, 1.00f, 1}, Sign::None},
      {"Gate_Surf", {0.05f, 0.60f, 0.75f, 1}, Sign::None},
      {"Gate_Board", {0.56f, 0.42f, 0.92f, 1}, Sign::None},
      {"Gate_Rifle", {0.36f, 0.42f, 0.20f, 1}, Sign::Rifle},
      {"Gate_Archer", {0.55f, 0.35f, 0.18f, 1}, Sign::Bow},
  };
  std::vector<engine::TemplateRef> gates;
  for (const GateLook& look : looks) gates.push_back(MakeGateTemplate(look));
  return gates;
}

}  // namespace scene
