/*
 * Turns a wanted scope angle into a finger position, and a sweep of samples into the angle worth
 * aiming at. Both are plain calculations that keep no state.
 */
#include "app/BotAim.h"

#include <algorithm>
#include <cmath>

engine::Vec2 BotAim::FingerFor(engine::Vec2 centre, float angleDegrees, engine::Vec2 screen, float reach) {
  const float dx = std::sin(angleDegrees * engine::kDegToRad);
  const float dy = std::cos(angleDegrees * engine::kDegToRad);
  // The furthest distance along (dx, dy) that stays a pixel inside the screen.
  float t = reach;
  auto limit = [&t](float from, float d, float lo, float hi) {
    // Components near zero are skipped to avoid dividing by them. From x 540 at 90 degrees on a
    // screen 1080 wide, t is at most 539.
    if (d > 1e-6f) t = std::min(t, (hi - from) / d);
    if (d < -1e-6f) t = std::min(t, (lo - from) / d);
  };
  limit(centre.x, dx, 1.0f, screen.x - 1.0f);
  limit(centre.y, dy, 1.0f, screen.y - 1.0f);
  // Keeps the point off the centre, where it would have no angle.
  t = std::max(t, 1.0f);
  return {centre.x + dx * t, centre.y + dy * t};
}

std::optional<float> BotAim::BestAngle(const std::vector<AimSample>& samples) {
  std::optional<int> best;
  for (const AimSample& s : samples) {
    if (s.value && (!best || *s.value > *best)) best = s.value;
  }
  if (!best) return std::nullopt;
  size_t runStart = 0, bestStart = 0, bestLength = 0;
  // Goes one index past the end to close a run that reaches the last sample. Of equally long runs
  // the first wins.
  for (size_t i = 0; i <= samples.size(); ++i) {
    const bool hit = i < samples.size() && samples[i].value == best;
    if (hit && (i == 0 || samples[i - 1].value != best)) runStart = i;
    if (!hit && i > 0 && samples[i - 1].value == best && i - runStart > bestLength) {
      bestStart = runStart;
      bestLength = i - runStart;
    }
  }
  return (samples[bestStart].angle + samples[bestStart + bestLength - 1].angle) / 2.0f;
}
