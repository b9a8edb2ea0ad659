#pragma once

#include <cstdint>

namespace quorvale {

// The game's only source of randomness: xoshiro256** seeded through SplitMix64, with our own bounded mappings, so a
// seed gives the same sequence on every platform and standard library.
class Random {
 public:
  explicit Random(uint64_t seed);
  // A seed from the operating system's entropy, for draws that need not repeat (identities, subjects).
  static uint64_t EntropySeed();

  uint64_t NextU64();
  uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }
  // Uniform in [0, bound); 0 when bound is 0. Unbiased (rejection on the multiply-shift mapping).
  uint32_t Below(uint32_t bound);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [0, 1).
  float Value01();
  // Uniform float in [min, max].
  float Range(float min, float max);

 private:
  uint64_t _state[4];
};

}  // namespace quorvale
