// The road pieces as a player reads them: on every ride surface the lane lines and the kerbs
// at the road's edges stand out from the road.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "scene/track/TrackTemplates.h"

namespace {

// Judges how readable the road markings are by the luminance contrast of their base colours. Each
// channel goes from sRGB to linear, the three are weighted into one luminance, and the lighter is
// divided by the darker, so argument order does not matter. The 0.05 terms keep the ratio finite
// for black: white on black gives 1.05 / 0.05 = 21, equal colours give 1.
float Channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(engine::Color c) {
  return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}
float Contrast(engine::Color a, engine::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color ColourOf(const engine::SceneObject& o) {
  const auto* r = o.GetComponent<engine::MeshRenderer>();
  EXPECT_NE(r, nullptr) << o.Name();
  // Falls back to a default colour, so a missing renderer shows up as a test failure rather than a
  // null dereference.
  return r ? r->material.baseColor : engine::Color{};
}

TEST(RoadMarkings, LinesAndKerbsContrastWithEveryRideSurface) {
  engine::Engine engine;
  const scene::TrackTemplates t = scene::MakeTrackTemplates();
  for (const engine::TemplateRef& piece :
       {t.runningRoad, t.bikeRoad, t.glideRoad, t.surfRoad, t.boardRoad, t.levelEndRoad}) {
    engine::SceneObject* copy = engine.Instantiate(piece);
    ASSERT_NE(copy, nullptr);
    const engine::Color road = ColourOf(*copy);
    for (const char* mark : {"LineLeft", "LineRight", "KerbLeft", "KerbRight"}) {
      const engine::SceneObject* part = copy->FindChild(mark);
      ASSERT_NE(part, nullptr) << piece->name << " " << mark;
      EXPECT_GE(Contrast(ColourOf(*part), road), 3.0f) << piece->name << " " << mark;
    }
  }
}

}  // namespace
