#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

struct SharedState {
  uint32_t seed;
  SeededRandom generator;
  explicit SharedState(uint32_t s) : seed(s), generator(static_cast<int32_t>(s)) {}
};

SharedState& State() {
  static SharedState state(Random::EntropySeed());
  return state;
}

SeededRandom& Shared() { return State().generator; }
}  // namespace

SeededRandom::SeededRandom(int32_t seed) {
  uint64_t x = static_cast<uint32_t>(seed);
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
}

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
  // Rejection sampling keeps the draw exactly uniform.
  uint32_t bound = static_cast<uint32_t>(n);
  uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);
  uint32_t v;
  do {
    v = NextU32();
  } while (v >= limit);
  return static_cast<int32_t>(v % bound);
}

float SeededRandom::NextFloat01() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

void Random::InitState(uint32_t seed) { State() = SharedState(seed); }

uint32_t Random::Seed() { return State().seed; }

uint32_t Random::EntropySeed() {
  std::random_device entropy;
  return entropy();
}

int32_t Random::Range(int32_t min, int32_t max) {
  if (max <= min) return min;
  int64_t span = static_cast<int64_t>(max) - min;
  if (span > INT32_MAX) {
    return static_cast<int32_t>(min + static_cast<int64_t>(Shared().NextU32() % span));
  }
  return min + Shared().Next(static_cast<int32_t>(span));
}

float Random::Range(float min, float max) { return min + (max - min) * Shared().NextFloat01(); }

}  // namespace engine
