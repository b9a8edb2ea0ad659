/*
 * Stores each layer's tiles in a hash map and converts between hex cells and world points. Key
 * packs a cell's column and row into one integer and FromKey unpacks it for the methods that list
 * or measure tiles. The geometry methods use no stored tiles: odd rows sit half a unit to the
 * right, and WorldToCell searches the centres that CellToWorld gives.
 */
#include "platform/runtime/headless_tile_map.h"

#include <algorithm>
#include <cmath>

namespace quorvale::platform {

namespace {

// Going through uint32_t stops a negative row from sign-extending over the column bits: column -1,
// row 2 gives 0xFFFFFFFF00000002.
uint64_t Key(MapCell cell) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(cell.x)) << 32) | static_cast<uint32_t>(cell.y);
}

MapCell FromKey(uint64_t key) {
  return {static_cast<int>(static_cast<uint32_t>(key >> 32)), static_cast<int>(static_cast<uint32_t>(key)), 0};
}

}  // namespace

const MapTile* HeadlessTileMap::GetTile(MapLayer layer, MapCell cell) const {
  const auto& tiles = Layer(layer).tiles;
  const auto it = tiles.find(Key(cell));
  return it == tiles.end() ? nullptr : &it->second;
}

void HeadlessTileMap::SetTile(MapLayer layer, MapCell cell, MapTile tile) {
  Layer(layer).tiles.insert_or_assign(Key(cell), std::move(tile));
}

void HeadlessTileMap::ClearTile(MapLayer layer, MapCell cell) {
  Layer(layer).tiles.erase(Key(cell));
}

CellBounds HeadlessTileMap::GetCellBounds(MapLayer layer) const {
  const auto& tiles = Layer(layer).tiles;
  if (tiles.empty()) {
    return {};
  }
  // Start from a real tile, since starting at zero would stretch the box to the origin. The maxima
  // are exclusive: a lone tile in column 3 gives 3 to 4.
  CellBounds bounds{FromKey(tiles.begin()->first).x, FromKey(tiles.begin()->first).y, 0, 0};
  bounds.xMax = bounds.xMin + 1;
  bounds.yMax = bounds.yMin + 1;
  for (const auto& [key, tile] : tiles) {
    const MapCell cell = FromKey(key);
    bounds.xMin = std::min(bounds.xMin, cell.x);
    bounds.yMin = std::min(bounds.yMin, cell.y);
    bounds.xMax = std::max(bounds.xMax, cell.x + 1);
    bounds.yMax = std::max(bounds.yMax, cell.y + 1);
  }
  return bounds;
}

std::vector<MapCell> HeadlessTileMap::Cells(MapLayer layer) const {
  std::vector<MapCell> cells;
  cells.reserve(Layer(layer).tiles.size());
  for (const auto& [key, tile] : Layer(layer).tiles) {
    cells.push_back(FromKey(key));
  }
  // Hash map order is unspecified, so sorting by row and then column makes the result repeatable.
  std::sort(cells.begin(), cells.end(), [](MapCell a, MapCell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return cells;
}

// Tiles come in hash map order, and visit must not add or remove tiles on this layer, which could
// invalidate the iteration.
void HeadlessTileMap::VisitTiles(MapLayer layer, const std::function<void(MapCell, const MapTile&)>& visit) const {
  for (const auto& [key, tile] : Layer(layer).tiles) {
    visit(FromKey(key), tile);
  }
}

MapPoint HeadlessTileMap::CellToWorld(MapCell cell) const {
  // The bit test also works for negative rows: -1 & 1 is 1, so row -1 is shifted.
  const float shift = (cell.y & 1) != 0 ? 0.5F : 0.0F;
  return {static_cast<float>(cell.x) + shift, static_cast<float>(cell.y) * ROW_HEIGHT, 0.0F};
}

// Hexes one unit wide and one unit tall, rows 0.75 apart: the nearest row centre or one of its neighbours' rows holds
// the point, so the nearest centre among the candidate cells of three rows is the hex that contains it.
MapCell HeadlessTileMap::WorldToCell(MapPoint point) const {
  // The rounded row is just a first guess: (0, 0.4) rounds to row 1, but cell (0, 0) wins with a
  // squared distance of about 0.21 against 0.41.
  const int row = static_cast<int>(std::lround(point.y / ROW_HEIGHT));
  MapCell best{};
  float bestDistance = INFINITY;
  for (int y = row - 1; y <= row + 1; ++y) {
    const float shift = (y & 1) != 0 ? 0.5F : 0.0F;
    const int column = static_cast<int>(std::lround(point.x - shift));
    for (int x = column - 1; x <= column + 1; ++x) {
      const MapPoint centre = CellToWorld({x, y, 0});
      // Distances scaled so the squashed hexes compare like regular ones (0.75 rows stand for sqrt(3)/2 units).
      const float dx = point.x - centre.x;
      const float dy = (point.y - centre.y) * (0.8660254F / ROW_HEIGHT);
      const float distance = dx * dx + dy * dy;
      // The strict comparison gives a tie to the lower row, then the lower column.
      if (distance < bestDistance) {
        bestDistance = distance;
        best = {x, y, 0};
      }
    }
  }
  return best;
}

}  // namespace quorvale::platform
