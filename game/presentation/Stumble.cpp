#include "game/presentation/Stumble.h"

#include <cmath>

#include "engine/core/Engine.h"

void Stumble::Trip() {
  since_ = GetEngine().TimeExact();
  ++trips_;
}

float Stumble::Lean() const {
  if (since_ < 0) return 0.0f;
  const float t = static_cast<float>(GetEngine().TimeExact() - since_) / kSeconds;
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  // Up fast, down slower, with a small wobble back past upright.
  return kLeanDegrees * std::sin(3.14159265f * std::sqrt(t)) * (1.0f - 0.3f * t);
}

void Stumble::Describe(engine::FieldVisitor& v) const {
  v.Field("trips", trips_);
  v.Field("lean", Lean());
}
