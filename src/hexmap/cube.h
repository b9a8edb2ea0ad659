#pragma once

namespace quorvale::hexmap {

// A cube coordinate of the hex grid; on the grid x + y + z = 0 and z is the cell's row.
struct Cube {
  int x = 0, y = 0, z = 0;

  friend constexpr bool operator==(const Cube& a, const Cube& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend constexpr bool operator!=(const Cube& a, const Cube& b) { return !(a == b); }
  friend constexpr Cube operator+(const Cube& a, const Cube& b) { return Cube{a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Cube operator-(const Cube& a, const Cube& b) { return Cube{a.x - b.x, a.y - b.y, a.z - b.z}; }
};

// A point between cube coordinates (a line's sample before it is rounded back onto the grid).
struct CubeF {
  float x = 0, y = 0, z = 0;

  friend constexpr bool operator==(const CubeF& a, const CubeF& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

}  // namespace quorvale::hexmap
