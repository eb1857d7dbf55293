#pragma once
// The shared random generator (one per process, seedable by the app) and seeded generators
// made for a single call. Both use our own range mapping so a seed replays the same draws
// on every platform. Unless seeded, the shared generator starts from a seed drawn from the
// system's entropy, so each launch draws anew; Seed() tells which, so any run can be replayed.

#include <cstdint>

namespace engine {

// Deterministic 32-bit generator (xoshiro128**) seeded through splitmix64.
class SeededRandom {
 public:
  explicit SeededRandom(int32_t seed);
  uint32_t NextU32();
  // Uniform integer in [0, n); 0 when n <= 0.
  int32_t Next(int32_t n);
  // Uniform float in [0, 1].
  float NextFloat01();

 private:
  uint32_t s_[4];
};

class Random {
 public:
  // Reseeds the shared generator (the app does this from --seed).
  static void InitState(uint32_t seed);
  // The seed the shared generator started from: the last InitState, or the entropy seed.
  static uint32_t Seed();
  // A fresh seed from the system's entropy source.
  static uint32_t EntropySeed();
  // Integer draw over [min, max): max excluded; returns min when max <= min.
  static int32_t Range(int32_t min, int32_t max);
  // Real draw over [min, max]: both ends included.
  static float Range(float min, float max);
  static float Value() { return Range(0.0f, 1.0f); }
};

}  // namespace engine
