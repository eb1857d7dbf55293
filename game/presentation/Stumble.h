#pragma once
// A racer's stumble after a rock: a quick lurch forward and back that the figure's pose adds to
// its lean. The racer's own object and collider never turn; only the figure does.

#include "engine/core/Component.h"

class Stumble : public engine::Component {
  ENGINE_COMPONENT(Stumble)
 public:
  static constexpr float kSeconds = 0.5f;
  static constexpr float kLeanDegrees = 32.0f;

  // Starts (or restarts) the lurch now.
  void Trip();
  // Extra forward lean in degrees at this moment: 0 at rest, up to kLeanDegrees mid-stumble.
  float Lean() const;
  int Trips() const { return trips_; }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  double since_ = -1.0;  // engine time of the last trip, or below 0 for none
  int trips_ = 0;
};
