#pragma once

#include <ostream>
#include <vector>

#include "hexmap/cell.h"
#include "hexmap/cube.h"
#include "hexmap/hex_helper.h"
#include "hexmap/road.h"

namespace quorvale::hexmap {

inline void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "(" << cell.x << ", " << cell.y << ")";
}
inline void PrintTo(const Cube& cube, std::ostream* out) {
  *out << "(" << cube.x << ", " << cube.y << ", " << cube.z << ")";
}

// Links the cells of a path the way drawing a road does: each cell to the one before it, then to the one after it.
inline void DrawPath(RoadTable& table, const std::vector<Cell>& path, int level = 1) {
  if (path.size() < 2) {
    return;
  }
  auto link = [&](Cell from, Cell to) {
    Road& road = table.GetOrAdd(from);
    road.Level = level;
    for (Cell existing : road.Neighbors) {
      if (existing == to) {
        return;
      }
    }
    road.Neighbors.push_back(to);
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) {
      link(path[i], path[i - 1]);
    }
    if (i + 1 < path.size()) {
      link(path[i], path[i + 1]);
    }
  }
}

// Every cell within `radius` of the origin, linked to each neighbour that is also within it.
inline RoadTable RoadDisc(int radius) {
  RoadTable table;
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius - 1; x <= radius + 1; ++x) {
      const Cell cell{x, y};
      if (HexHelper::OffsetDistance(cell, {0, 0}) > radius) {
        continue;
      }
      Road& road = table.GetOrAdd(cell);
      for (Cell next : HexHelper::NeighborsOffset(cell)) {
        if (HexHelper::OffsetDistance(next, {0, 0}) <= radius) {
          road.Neighbors.push_back(next);
        }
      }
    }
  }
  return table;
}

}  // namespace quorvale::hexmap
