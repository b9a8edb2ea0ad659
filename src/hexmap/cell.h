#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorvale::hexmap {

// An integer cell of the hex tile map: x column, y row; z stays 0 on the map. x = y = -1 marks "no cell".
struct Cell {
  int x = 0, y = 0, z = 0;

  friend constexpr bool operator==(const Cell& a, const Cell& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend constexpr bool operator!=(const Cell& a, const Cell& b) { return !(a == b); }
};

// A position in the world, in world units.
struct WorldPos {
  float x = 0, y = 0, z = 0;

  friend bool operator==(const WorldPos& a, const WorldPos& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// One 64-bit key per map cell (column in the high half, row in the low half). z is left out: every cell on the map
// has z 0, and the flat tables of the searches and the road table want a single integer to hash.
constexpr uint64_t PackCell(Cell cell) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(cell.x)) << 32) | static_cast<uint32_t>(cell.y);
}

constexpr Cell UnpackCell(uint64_t packed) {
  return Cell{static_cast<int>(static_cast<uint32_t>(packed >> 32)), static_cast<int>(static_cast<uint32_t>(packed)),
              0};
}

// A cheap, well-spread hash of a packed cell (the finaliser of SplitMix64): neighbouring cells differ in few bits,
// and the open-addressing tables probe linearly, so every bit of the key has to reach the low bits.
constexpr uint64_t HashPackedCell(uint64_t key) {
  key ^= key >> 30;
  key *= 0xBF58476D1CE4E5B9ULL;
  key ^= key >> 27;
  key *= 0x94D049BB133111EBULL;
  key ^= key >> 31;
  return key;
}

}  // namespace quorvale::hexmap

template <>
struct std::hash<quorvale::hexmap::Cell> {
  std::size_t operator()(const quorvale::hexmap::Cell& cell) const noexcept {
    // Map cells are small and dense; mixing each coordinate keeps neighbouring cells in different buckets.
    std::size_t h = std::hash<int>{}(cell.x);
    h ^= std::hash<int>{}(cell.y) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<int>{}(cell.z) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
  }
};
