/*
 * Keeps one process-wide generator, built on first use from an entropy seed, and serves the static
 * Random draws from it. InitState replaces seed and generator together, so Seed() matches the
 * running sequence. Draws advance shared state, so a replay needs the same calls in the same
 * order.
 */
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
  // Going through uint32_t stops sign extension: seed -1 starts from 0xFFFFFFFF.
  uint64_t x = static_cast<uint32_t>(seed);
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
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
  // From -2000000000 to 2000000000 the span is 4000000000, too wide for Next, so the draw is
  // reduced in 64 bits.
  if (span > INT32_MAX) {
    return static_cast<int32_t>(min + static_cast<int64_t>(Shared().NextU32() % span));
  }
  return min + Shared().Next(static_cast<int32_t>(span));
}

void Random::RangesDown(int32_t top, int32_t count, int32_t* out) {
  SeededRandom& shared = Shared();
  SeededRandom generator = shared;  // a local copy the compiler can keep in registers
  for (int32_t i = 0; i < count; ++i) out[i] = generator.Next(top - i);
  // Without this write-back the next shared draw would repeat the values just handed out.
  shared = generator;
}

float Random::Range(float min, float max) { return min + (max - min) * Shared().NextFloat01(); }

}  // namespace engine
