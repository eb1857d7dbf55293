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
  inline uint32_t NextU32();
  // Uniform integer in [0, n); 0 when n <= 0.
  inline int32_t Next(int32_t n);
  // Uniform float in [0, 1].
  float NextFloat01();

 private:
  static uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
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
  // out[i] = Range(0, top - i) for i below count, drawn in that order: a run of the draws a
  // shuffle makes, the generator kept at hand between them.
  static void RangesDown(int32_t top, int32_t count, int32_t* out);
  // Real draw over [min, max]: both ends included.
  static float Range(float min, float max);
  static float Value() { return Range(0.0f, 1.0f); }
};

uint32_t SeededRandom::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int32_t SeededRandom::Next(int32_t n) {
  if (n <= 0) return 0;
  // Rejection sampling keeps the draw exactly uniform: raw draws at or above the largest
  // multiple of n are drawn again. That multiple is at least 2^32 - n, so a draw below that
  // is taken without working the multiple out.
  const uint32_t bound = static_cast<uint32_t>(n);
  uint32_t v = NextU32();
  if (v >= 0u - bound) {
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);
    while (v >= limit) v = NextU32();
  }
  return static_cast<int32_t>(v % bound);
}

}  // namespace engine
