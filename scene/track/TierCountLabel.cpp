/*
 * Writes a tier's range of carried money as text and draws that text as a single flat mesh under a
 * gate panel. TierCountText derives the range from the tier table, AddGlyph turns each character
 * into bars, and AddQuad appends every bar to the shared mesh data. AddTierCount spaces the glyphs
 * evenly around the label's centre and hands the finished mesh to an unlit renderer.
 */
#include "scene/track/TierCountLabel.h"

#include <array>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/racers/Tiers.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

using engine::Vec3;

constexpr float kHeight = 0.72f;
constexpr float kBelowCentre = -1.05f;
constexpr float kInFront = -0.08f;  // the racers come from -z
const engine::Color kInk{0.07f, 0.08f, 0.16f, 1};

// Segments a to g: top, top right, bottom right, bottom, bottom left, top left, middle.
constexpr std::array<unsigned, 10> kDigits{0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
                                           0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111};

struct Bar {
  float x, y, w, h;  // centre and size, in the label's plane
};

void AddQuad(engine::MeshData& mesh, const Bar& b) {
  // Taken before the corners are pushed, so the six indices refer to this quad's own vertices.
  // Both triangles are wound to make their normals point towards -z, where the racers come from.
  const auto first = static_cast<uint32_t>(mesh.positions.size());
  const float hw = b.w / 2, hh = b.h / 2;
  mesh.positions.push_back({b.x - hw, b.y - hh, 0});
  mesh.positions.push_back({b.x + hw, b.y - hh, 0});
  mesh.positions.push_back({b.x + hw, b.y + hh, 0});
  mesh.positions.push_back({b.x - hw, b.y + hh, 0});
  for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh.indices.push_back(first + i);
}

void AddGlyph(engine::MeshData& mesh, char c, float x) {
  // Here h is half the glyph's height, which is also the length of one upright bar.
  const float w = kHeight * 0.55f, t = kHeight * 0.14f, h = kHeight / 2;
  if (c == '-') return AddQuad(mesh, {x, 0, w, t});
  if (c == '+') {
    AddQuad(mesh, {x, 0, w, t});
    return AddQuad(mesh, {x, 0, t, w});
  }
  if (c < '0' || c > '9') return;
  const unsigned s = kDigits[static_cast<size_t>(c - '0')];
  // The order must match the bits of kDigits, lowest bit first: for '1' bits 1 and 2 are set,
  // which draws the top right and bottom right bars.
  const Bar bars[7] = {
      {x, h - t / 2, w, t},  {x + w / 2 - t / 2, h / 2, t, h},  {x + w / 2 - t / 2, -h / 2, t, h},
      {x, -h + t / 2, w, t}, {x - w / 2 + t / 2, -h / 2, t, h}, {x - w / 2 + t / 2, h / 2, t, h},
      {x, 0, w, t}};
  for (int i = 0; i < 7; ++i) {
    if (s & (1u << i)) AddQuad(mesh, bars[i]);
  }
}

}  // namespace

// A tier starts one above the previous row's maximum. With maxima of 15 and 26, tier 1 reads 15 +
// 1 to 26, "16-26". Values below zero read as the lowest tier and values past kTop as the top one.
std::string TierCountText(int tier) {
  if (tier <= 0) return "0-" + std::to_string(Tiers::kRows[0].maxCount);
  if (tier >= Tiers::kTop) return std::to_string(Tiers::Row(Tiers::kTop - 1).maxCount + 1) + "+";
  return std::to_string(Tiers::Row(tier - 1).maxCount + 1) + "-" + std::to_string(Tiers::Row(tier).maxCount);
}

engine::SceneObject& AddTierCount(engine::SceneObject& panel, int tier) {
  const std::string text = TierCountText(tier);
  auto mesh = std::make_shared<engine::MeshData>();
  const float advance = kHeight * 0.8f;
  // For the four characters of "0-15" the advance is 0.576, so glyph centres run from -0.864 to
  // 0.864. The text is never empty, which keeps the unsigned size() - 1 from wrapping.
  const float start = -advance * static_cast<float>(text.size() - 1) / 2;
  for (size_t i = 0; i < text.size(); ++i) AddGlyph(*mesh, text[i], start + advance * static_cast<float>(i));
  engine::SceneObject& label = AddMarker(panel, "TierCount", Vec3{0, kBelowCentre, kInFront});
  auto* look = label.AddComponent<engine::MeshRenderer>();
  look->shape = engine::MeshShape::Custom;
  look->custom = mesh;
  look->material.baseColor = kInk;
  look->material.unlit = true;
  look->castShadow = false;
  return label;
}

}  // namespace scene
