/*
 * Names each obstacle tile's picture after its ground and its six neighbours, and reads such names
 * back. TerrainTiles finds the neighbours by cell and hands the result to TerrainTileImage;
 * ParseTerrainTileImage is the inverse, so the two must change together.
 */
#include "economy/terrain_tiles.h"

#include <unordered_map>

#include "economy/map_content.h"
#include "hexmap/hex_helper.h"

namespace quorvale::economy {

namespace {

constexpr std::string_view PREFIX = "art/terrain/";
constexpr std::string_view SUFFIX = ".png";

bool IsKindChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

// Water joined on sides 0 and 2 gives "art/terrain/water_101000.png".
std::string TerrainTileImage(const TerrainTileName& name) {
  std::string path(PREFIX);
  path += name.kind;
  path += '_';
  for (const bool joined : name.joined) {
    path += joined ? '1' : '0';
  }
  path += SUFFIX;
  return path;
}

std::optional<TerrainTileName> ParseTerrainTileImage(std::string_view path) {
  if (!path.starts_with(PREFIX) || !path.ends_with(SUFFIX)) {
    return std::nullopt;
  }
  // The subtraction cannot go below zero: the prefix has no dot, so it cannot overlap the suffix.
  std::string_view stem = path.substr(PREFIX.size(), path.size() - PREFIX.size() - SUFFIX.size());
  constexpr std::size_t MASK = 6;
  // The shortest stem has one kind character, the underscore and six mask characters, eight in
  // all.
  if (stem.size() < MASK + 2 || stem[stem.size() - MASK - 1] != '_') {
    return std::nullopt;
  }
  TerrainTileName name;
  name.kind = std::string(stem.substr(0, stem.size() - MASK - 1));
  for (const char c : name.kind) {
    if (!IsKindChar(c)) {
      return std::nullopt;
    }
  }
  const std::string_view mask = stem.substr(stem.size() - MASK);
  for (std::size_t i = 0; i < MASK; ++i) {
    if (mask[i] != '0' && mask[i] != '1') {
      return std::nullopt;
    }
    name.joined[i] = mask[i] == '1';
  }
  return name;
}

std::vector<TerrainTile> TerrainTiles(const MapContent& map) {
  // Points into `map.obstacles`, which stays unchanged meanwhile. If a cell is listed twice, the
  // later kind counts for its neighbours.
  std::unordered_map<hexmap::Cell, const std::string*> kinds;
  kinds.reserve(map.obstacles.size());
  for (const MapObstacle& obstacle : map.obstacles) {
    kinds[obstacle.cell] = &obstacle.kind;
  }
  std::vector<TerrainTile> tiles;
  tiles.reserve(map.obstacles.size());
  for (const MapObstacle& obstacle : map.obstacles) {
    TerrainTileName name{obstacle.kind, {}};
    const auto around = hexmap::HexHelper::NeighborsOffset(obstacle.cell);
    for (std::size_t side = 0; side < around.size(); ++side) {
      const auto found = kinds.find(around[side]);
      name.joined[side] = found != kinds.end() && *found->second == obstacle.kind;
    }
    tiles.push_back({obstacle.cell, TerrainTileImage(name)});
  }
  return tiles;
}

}  // namespace quorvale::economy
