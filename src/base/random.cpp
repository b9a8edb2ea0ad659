/*
 * Expands one seed into a 256-bit state that NextU64 steps, and maps its words to bounded integers
 * and floats. The mappings draw through NextU32, the upper half of a step, and the integer Range
 * goes through Below. Every draw moves the shared state, so adding or reordering calls changes all
 * later results for a seed.
 */
#include "base/random.h"

#include <random>

namespace quorvale {

namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

Random::Random(uint64_t seed) {
  for (auto& word : _state) {
    // SplitMix64 advances the local seed on each call, so the four words differ and the state is
    // never all zero, which xoshiro could not leave.
    word = SplitMix64(seed);
  }
}

uint64_t Random::EntropySeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

uint64_t Random::NextU64() {
  const uint64_t result = Rotl(_state[1] * 5, 7) * 9;
  const uint64_t t = _state[1] << 17;
  _state[2] ^= _state[0];
  _state[3] ^= _state[1];
  _state[1] ^= _state[2];
  _state[0] ^= _state[3];
  _state[2] ^= t;
  _state[3] = Rotl(_state[3], 45);
  return result;
}

uint32_t Random::Below(uint32_t bound) {
  if (bound == 0) {
    return 0;
  }
  // Lemire's multiply-shift with rejection of the few low products that would bias the result.
  uint64_t product = static_cast<uint64_t>(NextU32()) * bound;
  auto low = static_cast<uint32_t>(product);
  if (low < bound) {
    // This is 2^32 mod bound: for bound 10 it is 6, so low halves 0 to 5 are redrawn. It is always
    // less than bound, so the check above can skip the division.
    const uint32_t threshold = (0U - bound) % bound;
    while (low < threshold) {
      product = static_cast<uint64_t>(NextU32()) * bound;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) {
    return minInclusive;
  }
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + Below(span));
}

float Random::Value01() {
  // 24 random bits: every result is exactly representable and below 1.
  return static_cast<float>(NextU32() >> 8) * (1.0F / 16777216.0F);
}

float Random::Range(float min, float max) {
  // Dividing by 2^24 - 1 lets t reach exactly 1, so max can be drawn, unlike in Value01.
  const float t = static_cast<float>(NextU32() >> 8) * (1.0F / 16777215.0F);
  return min + (max - min) * t;
}

}  // namespace quorvale
