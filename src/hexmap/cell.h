#pragma once

#include <cstddef>
#include <functional>

namespace quorvale::hexmap {

// An integer cell of the hex tile map: x column, y row; z stays 0 on the map. x = y = -1 marks "no cell".
struct Cell {
  int x = 0, y = 0, z = 0;

  friend bool operator==(const Cell& a, const Cell& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend bool operator!=(const Cell& a, const Cell& b) { return !(a == b); }
};

// A position in the world, in world units.
struct WorldPos {
  float x = 0, y = 0, z = 0;

  friend bool operator==(const WorldPos& a, const WorldPos& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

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
