#pragma once
// A tiny generator of its own for the look of effects (spark directions, confetti drift). It
// never touches the engine's shared random generator, so effects leave a seeded run unchanged.

#include <cstdint>

class Jitter {
 public:
  explicit Jitter(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}

  // Uniform in [0, 1).
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }
  // Uniform in [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

 private:
  uint32_t state_;
};
