#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hexmap/cell.h"
#include "hexmap/road.h"
#include "platform/tile_map.h"

namespace quorvale::roads {

struct RoadLevel;

// Neighbour patterns: six characters "0"/"1", character i for direction i (RIGHT_UP ... LEFT_UP), "1" when the
// neighbour in that direction is among the cell's links.
inline constexpr std::string_view EMPTY_PATTERN = "000000";
// The three straight pieces: up-right to down-left, left to right, down-right to up-left.
inline constexpr std::string_view PATTERN_RIGHT_UP_LEFT_DOWN = "100100";
inline constexpr std::string_view PATTERN_RIGHT_LEFT = "010010";
inline constexpr std::string_view PATTERN_RIGHT_DOWN_LEFT_UP = "001001";
// Appended to a straight piece's name for its alternate image.
inline constexpr char TIE_SUFFIX = '_';
inline constexpr float LAMP_TURNED_DEGREES = 180.0F;

// A street lamp standing on a road cell, turned about the vertical axis.
struct RoadLamp {
  hexmap::Cell cell;
  hexmap::WorldPos position;
  float rotationY = 0.0F;

  friend bool operator==(const RoadLamp&, const RoadLamp&) = default;
};

using RoadLamps = std::unordered_map<hexmap::Cell, RoadLamp>;

std::string NeighbourPattern(hexmap::Cell cell, const hexmap::Road& road);
bool IsStraightPattern(std::string_view pattern);

// Links each cell of the path to the cell before and the cell after it, in path order; a cell gets an entry with its
// first link (fresh entries have level 1), so a one-cell path adds nothing.
void LinkPath(hexmap::RoadTable& table, const std::vector<hexmap::Cell>& path);

// Tie of every road cell, visiting the table in its enumeration order: a two-link cell becomes a tie cell unless its
// first or second link already is one, so along a stretch every other cell alternates.
void SetRoadTies(hexmap::RoadTable& table);

// The tile a road cell shows (after its tie was set): its pattern, with the tie suffix on a tied straight piece of
// level 2 or more. Empty for a cell without links, which keeps whatever tile it had.
std::string RoadTileName(hexmap::Cell cell, const hexmap::Road& road);

// Whether a lamp belongs on a cell with this pattern and road: untied straight pieces of level 3; and its turn.
bool WantsLamp(std::string_view pattern, const hexmap::Road& road);
float LampRotation(std::string_view pattern);

inline platform::MapCell ToMapCell(hexmap::Cell cell) {
  return {cell.x, cell.y, cell.z};
}
inline hexmap::Cell ToCell(platform::MapCell cell) {
  return {cell.x, cell.y, cell.z};
}
inline hexmap::WorldPos ToWorldPos(platform::MapPoint point) {
  return {point.x, point.y, point.z};
}
inline platform::MapPoint ToMapPoint(hexmap::WorldPos position) {
  return {position.x, position.y, position.z};
}

}  // namespace quorvale::roads
