/*
 * Draws a string as flat bars under one marker object. Each character becomes a bit mask, and each
 * set bit adds one box whose size and place are fractions of the digit height, so a single value
 * scales the whole number. The characters stand in a row centred on the marker.
 */
#include "scene/finale/NumberGeometry.h"

#include <array>

#include "engine/core/SceneObject.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

// Segments a to g: top, top right, bottom right, bottom, bottom left, top left, middle.
constexpr std::array<unsigned, 10> kDigitSegments{
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
    0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111,
};
constexpr unsigned kMinusSegments = 0b1000000;

// Bit 0 is segment a and bit 6 is g, so '1' gives 0b0000110, which is b and c. An unknown
// character gives 0: no bars, but it still takes its place in the row.
unsigned SegmentsOf(char c) {
  if (c >= '0' && c <= '9') return kDigitSegments[static_cast<size_t>(c - '0')];
  return c == '-' ? kMinusSegments : 0;
}

void AddDigit(engine::SceneObject& holder, unsigned segments, float x, float height, engine::Color color) {
  const float w = height * 0.55f;
  const float t = height * 0.13f;
  const float halfH = height / 2;
  const float halfW = w / 2;
  const float depth = 0.04f;
  const struct {
    engine::Vec3 center;
    engine::Vec3 size;
  } bars[7] = {
      {{x, halfH - t / 2, 0}, {w, t, depth}},                   // a
      {{x + halfW - t / 2, halfH / 2, 0}, {t, halfH, depth}},   // b
      {{x + halfW - t / 2, -halfH / 2, 0}, {t, halfH, depth}},  // c
      {{x, -halfH + t / 2, 0}, {w, t, depth}},                  // d
      {{x - halfW + t / 2, -halfH / 2, 0}, {t, halfH, depth}},  // e
      {{x - halfW + t / 2, halfH / 2, 0}, {t, halfH, depth}},   // f
      {{x, 0, 0}, {w, t, depth}},                               // g
  };
  // The order of bars must match the bit order of the masks, since i picks both.
  for (int i = 0; i < 7; ++i) {
    if ((segments & (1u << i)) == 0) continue;
    AddPart(holder, "Bar", {engine::MeshShape::Box, bars[i].size, color, 0.2f}, bars[i].center);
  }
}

}  // namespace

engine::SceneObject& AddNumber(engine::SceneObject& parent, const std::string& text, engine::Vec3 center,
                               float height, engine::Color color) {
  engine::SceneObject& holder = AddMarker(parent, "Number" + text, center);
  const float advance = height * 0.8f;
  // Half the row lies on each side of zero: two characters at height 1 stand at -0.4 and 0.4. With
  // an empty text the unsigned subtraction wraps, but the loop then never runs and start goes
  // unused.
  const float start = -advance * static_cast<float>(text.size() - 1) / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    AddDigit(holder, SegmentsOf(text[i]), start + advance * static_cast<float>(i), height, color);
  }
  return holder;
}

}  // namespace scene
