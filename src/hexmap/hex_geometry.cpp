/*
 * Does its line and neighbour arithmetic in cube coordinates, then converts the results back to
 * cells. GetFullLine passes each sample through CubeLerp, CubeRound and CubeToOffset; nothing is
 * kept between calls.
 */
#include <cmath>

#include "hexmap/hex_helper.h"

namespace quorvale::hexmap {

HexHelper::DirectedPath HexHelper::NeighborsDirection(Cell cell, const TileLayer& layer) {
  DirectedPath result;
  const Cube from = OffsetToCube(cell);
  for (Cell neighbor : NeighborsOffset(cell)) {
    // Calling an empty std::function throws, so an unset layer is tested first and yields an empty
    // result.
    if (layer && layer(neighbor)) {
      result.emplace_back(neighbor, from - OffsetToCube(neighbor));
    }
  }
  return result;
}

float HexHelper::Lerp(int a, int b, float t) {
  return static_cast<float>(b - a) * t + static_cast<float>(a);
}

CubeF HexHelper::CubeLerp(Cube a, Cube b, float t) {
  return CubeF{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

Cube HexHelper::CubeRound(CubeF cube) {
  // nearbyint follows the default rounding mode, round half to even.
  float rx = std::nearbyint(cube.x);
  float ry = std::nearbyint(cube.y);
  float rz = std::nearbyint(cube.z);
  const float dx = std::fabs(rx - cube.x);
  const float dy = std::fabs(ry - cube.y);
  const float dz = std::fabs(rz - cube.z);
  // Rounding each axis alone can break x + y + z = 0: (0.5, -1, 0.5) rounds to (0, -1, 0), x and z
  // tie at error 0.5, and z is rebuilt as 1.
  if (dx > dy && dx > dz) {
    rx = -ry - rz;
  } else if (dy > dz) {
    ry = -rx - rz;
  } else {
    rz = -rx - ry;
  }
  return Cube{static_cast<int>(rx), static_cast<int>(ry), static_cast<int>(rz)};
}

HexHelper::Path HexHelper::GetFullLine(Cell a, Cell b) {
  const Cube from = OffsetToCube(a);
  const Cube to = OffsetToCube(b);
  const int steps = CubeDistance(from, to);
  // At distance 0 the division below would be by zero.
  if (steps == 0) {
    return Path{a};
  }
  Path line;
  line.reserve(static_cast<std::size_t>(steps) + 1);
  const float step = 1.0f / static_cast<float>(steps);
  for (int i = 0; i <= steps; ++i) {
    line.push_back(CubeToOffset(CubeRound(CubeLerp(from, to, step * static_cast<float>(i)))));
  }
  return line;
}

}  // namespace quorvale::hexmap
