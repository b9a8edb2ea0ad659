#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hexmap/cell.h"

namespace quorvale::economy {

struct MapContent;

// What an obstacle tile's picture shows: the kind of ground ("water", "rock", "forest") and, for each of the six
// sides in direction order, whether the neighbour there is of the same kind. A side facing other ground gets the
// kind's edge (a shore, a scree, a wood's rim), so that a lake reads as one body of water with its banks.
struct TerrainTileName {
  std::string kind;
  std::array<bool, 6> joined{};

  friend bool operator==(const TerrainTileName&, const TerrainTileName&) = default;
};

// "art/terrain/KIND_MASK.png", MASK six "0"/"1" characters in direction order. The face draws the picture from the
// name when no file stands there, as it does for road tiles.
std::string TerrainTileImage(const TerrainTileName& name);
// Nullopt for any path not made by TerrainTileImage.
std::optional<TerrainTileName> ParseTerrainTileImage(std::string_view path);

struct TerrainTile {
  hexmap::Cell cell;
  std::string image;
};

// The obstacle layer's pictures for the authored obstacles, in the content's order.
std::vector<TerrainTile> TerrainTiles(const MapContent& map);

}  // namespace quorvale::economy
