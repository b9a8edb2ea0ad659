/*
 * Derives the look of a road cell from its links, level and tie. LinkPath() records the links,
 * SetRoadTies() picks tie cells from them, and RoadTileName() and WantsLamp() read the result, so
 * the ties must be set before those two are called. A link shows in the pattern only when it
 * points to one of the adjacent cells.
 */
#include "roads/road_tiles.h"

#include <algorithm>

#include "hexmap/cell_set.h"
#include "hexmap/hex_helper.h"

namespace quorvale::roads {

std::string NeighbourPattern(hexmap::Cell cell, const hexmap::Road& road) {
  std::string pattern(EMPTY_PATTERN);
  const auto around = hexmap::HexHelper::NeighborsOffset(cell);
  for (std::size_t i = 0; i < around.size(); ++i) {
    if (std::find(road.Neighbors.begin(), road.Neighbors.end(), around[i]) != road.Neighbors.end()) {
      pattern[i] = '1';
    }
  }
  return pattern;
}

void LinkPath(hexmap::RoadTable& table, const std::vector<hexmap::Cell>& path) {
  const auto link = [&table](hexmap::Cell cell, hexmap::Cell neighbour) {
    hexmap::Road& road = table.GetOrAdd(cell);
    if (std::find(road.Neighbors.begin(), road.Neighbors.end(), neighbour) == road.Neighbors.end()) {
      road.Neighbors.push_back(neighbour);
    }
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

bool IsStraightPattern(std::string_view pattern) {
  return pattern == PATTERN_RIGHT_UP_LEFT_DOWN || pattern == PATTERN_RIGHT_LEFT ||
         pattern == PATTERN_RIGHT_DOWN_LEFT_UP;
}

// Only ties set earlier in this pass block a cell, so the visiting order matters. For four
// two-link cells in a row, visiting 1, 2, 3, 4 ties 1 and 3, while visiting 1, 4, 2, 3 ties 1 and
// 4.
void SetRoadTies(hexmap::RoadTable& table) {
  hexmap::CellSet ties;
  for (auto& [cell, road] : table) {
    road.Tie = false;
    if (road.Neighbors.size() == 2 && !ties.Contains(road.Neighbors[0]) && !ties.Contains(road.Neighbors[1])) {
      ties.Insert(cell);
      road.Tie = true;
    }
  }
}

std::string RoadTileName(hexmap::Cell cell, const hexmap::Road& road) {
  std::string name = NeighbourPattern(cell, road);
  if (name == EMPTY_PATTERN) {
    return {};
  }
  if (road.Tie && road.Level >= 2 && IsStraightPattern(name)) {
    name.push_back(TIE_SUFFIX);
  }
  return name;
}

bool WantsLamp(std::string_view pattern, const hexmap::Road& road) {
  return road.Level == 3 && !road.Tie && IsStraightPattern(pattern);
}

float LampRotation(std::string_view pattern) {
  return pattern == PATTERN_RIGHT_UP_LEFT_DOWN ? LAMP_TURNED_DEGREES : 0.0F;
}

}  // namespace quorvale::roads
