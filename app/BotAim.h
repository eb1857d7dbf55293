#pragma once
// The autopilot's aim: the scope turns to the angle of the finger around the scope's screen
// point, so an angle is reached by holding a finger on the line from that point at that angle.
// The best angle is picked from what the scope shows across its whole turn.

#include <optional>
#include <vector>

#include "engine/core/Math.h"

struct AimSample {
  float angle = 0;           // degrees, 0 straight ahead, positive to the right
  std::optional<int> value;  // the zone the shot would hit there; none for a miss
};

class BotAim {
 public:
  // A screen point whose angle around `centre` is `angleDegrees` (0 straight above, positive to
  // the right), as far out as fits on a screen of `screen` pixels, at most `reach` pixels away.
  static engine::Vec2 FingerFor(engine::Vec2 centre, float angleDegrees, engine::Vec2 screen, float reach);
  // The angle to aim at: the middle of the widest run of neighbouring samples that hit the
  // highest zone, so a small slip still hits it. Nothing when no sample hits a zone.
  static std::optional<float> BestAngle(const std::vector<AimSample>& samples);
};
