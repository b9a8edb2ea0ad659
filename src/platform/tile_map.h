#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quorvale::platform {

// The map's tile layers. The road layer holds a tile on every drawn road cell, the obstacle layer on every cell a
// road may not cross, the highlight layer (drawn above the roads) the proposal of road editing.
enum class MapLayer { Road, Obstacle, Highlight };

// A cell of the map as the tile map knows it: column, row, and a z that the map keeps at 0.
struct MapCell {
  int x = 0, y = 0, z = 0;

  friend bool operator==(const MapCell&, const MapCell&) = default;
};

struct MapPoint {
  float x = 0, y = 0, z = 0;

  friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

// Multiplied into the image's colours; white leaves it as drawn.
struct TileColor {
  float r = 1, g = 1, b = 1, a = 1;

  friend bool operator==(const TileColor&, const TileColor&) = default;
};

struct MapTile {
  // Path of the image among the game's built-in images.
  std::string image;
  TileColor tint;

  friend bool operator==(const MapTile&, const MapTile&) = default;
};

// Cells x in [xMin, xMax) and y in [yMin, yMax); empty when a minimum is not below its maximum.
struct CellBounds {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  bool Empty() const { return xMin >= xMax || yMin >= yMax; }
  friend bool operator==(const CellBounds&, const CellBounds&) = default;
};

// The hex tile map: pointy-top hexes one world unit wide, odd rows shifted half a hex right, rows 0.75 apart. Tiles
// are set per layer and cell; a renderer draws what the layers hold whenever a layer is refreshed.
class TileMap {
 public:
  virtual ~TileMap() = default;

  virtual bool HasTile(MapLayer layer, MapCell cell) const = 0;
  // Null when the cell holds no tile on the layer.
  virtual const MapTile* GetTile(MapLayer layer, MapCell cell) const = 0;
  virtual void SetTile(MapLayer layer, MapCell cell, MapTile tile) = 0;
  virtual void ClearTile(MapLayer layer, MapCell cell) = 0;
  // Every tile of the layer is drawn anew (images and tints re-read).
  virtual void RefreshAllTiles(MapLayer layer) = 0;
  virtual void SetLayerVisible(MapLayer layer, bool visible) = 0;
  virtual bool LayerVisible(MapLayer layer) const = 0;
  // A box holding every tile of the layer (it may hold more cells than that).
  virtual CellBounds GetCellBounds(MapLayer layer) const = 0;
  // The cells that hold a tile on the layer, ordered by row then column.
  virtual std::vector<MapCell> Cells(MapLayer layer) const = 0;
  // How many tiles the layer holds, and each of them in no particular order, without copying them.
  virtual std::size_t TileCount(MapLayer layer) const = 0;
  virtual void VisitTiles(MapLayer layer, const std::function<void(MapCell, const MapTile&)>& visit) const = 0;

  // The centre of a cell, and the cell whose hex contains a point (z is ignored).
  virtual MapPoint CellToWorld(MapCell cell) const = 0;
  virtual MapCell WorldToCell(MapPoint point) const = 0;
};

}  // namespace quorvale::platform
