#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/tile_map.h"

namespace quorvale::platform {

// The tile map kept in memory, for runs without a renderer (tests, the tool, the desktop face until it draws the
// map). Each refresh of a layer is counted, which is all a renderer would be told.
class HeadlessTileMap final : public TileMap {
 public:
  static constexpr float ROW_HEIGHT = 0.75F;

  bool HasTile(MapLayer layer, MapCell cell) const override { return GetTile(layer, cell) != nullptr; }
  const MapTile* GetTile(MapLayer layer, MapCell cell) const override;
  void SetTile(MapLayer layer, MapCell cell, MapTile tile) override;
  void ClearTile(MapLayer layer, MapCell cell) override;
  void RefreshAllTiles(MapLayer layer) override { ++Layer(layer).refreshes; }
  void SetLayerVisible(MapLayer layer, bool visible) override { Layer(layer).visible = visible; }
  bool LayerVisible(MapLayer layer) const override { return Layer(layer).visible; }
  // The smallest box around the layer's tiles.
  CellBounds GetCellBounds(MapLayer layer) const override;
  std::vector<MapCell> Cells(MapLayer layer) const override;
  std::size_t TileCount(MapLayer layer) const override { return Layer(layer).tiles.size(); }
  void VisitTiles(MapLayer layer, const std::function<void(MapCell, const MapTile&)>& visit) const override;

  MapPoint CellToWorld(MapCell cell) const override;
  MapCell WorldToCell(MapPoint point) const override;

  int Refreshes(MapLayer layer) const { return Layer(layer).refreshes; }

 private:
  struct LayerState {
    // Keyed on column and row; the map's z is always 0.
    std::unordered_map<uint64_t, MapTile> tiles;
    bool visible = true;
    int refreshes = 0;
  };

  LayerState& Layer(MapLayer layer) { return _layers[static_cast<std::size_t>(layer)]; }
  const LayerState& Layer(MapLayer layer) const { return _layers[static_cast<std::size_t>(layer)]; }

  std::array<LayerState, 3> _layers;
};

}  // namespace quorvale::platform
