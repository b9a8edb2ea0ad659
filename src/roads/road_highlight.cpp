/*
 * Draws a proposed path on the highlight layer by linking its cells in a private table and
 * choosing each cell's image from its neighbour pattern. Drawing first clears the previous path,
 * which is remembered for that purpose.
 */
#include "roads/road_highlight.h"

#include <algorithm>

#include "roads/road_controller.h"
#include "roads/road_tiles.h"

namespace quorvale::roads {

RoadHighlight::RoadHighlight(platform::TileMap& tileMap, const RoadController& roadController,
                             platform::TileColor highlightColor, std::string tile)
    : _highlightLayer(tileMap),
      _roadController(roadController),
      _highlightColor(highlightColor),
      _tile(std::move(tile)) {}

void RoadHighlight::DrawHighlightRoad(const std::vector<hexmap::Cell>& path) {
  ClearHighlight();
  // Replaced only after ClearHighlight, which needs the old cells to know what to erase.
  _pathWithDirection = path;
  LinkPath(_roadNeighbours, path);
  for (const auto& [cell, road] : _roadNeighbours) {
    const std::string pattern = NeighbourPattern(cell, road);
    if (pattern == EMPTY_PATTERN) {
      continue;
    }
    _highlightLayer.SetTile(platform::MapLayer::Highlight, ToMapCell(cell),
                            {_roadController.GetRoadLevel(road.Level).GetTileFile(pattern), _highlightColor});
  }
  _highlightLayer.RefreshAllTiles(platform::MapLayer::Highlight);
}

void RoadHighlight::ClearHighlight() {
  for (const hexmap::Cell cell : _pathWithDirection) {
    _roadNeighbours.Remove(cell);
    for (auto& [other, road] : _roadNeighbours) {
      // Links from remaining cells go too, or their pattern would still point at a removed
      // neighbour.
      std::erase(road.Neighbors, cell);
    }
    _highlightLayer.ClearTile(platform::MapLayer::Highlight, ToMapCell(cell));
  }
}

// Not recorded in the path, so it has to be removed through ClearHighliteTile.
void RoadHighlight::HighliteTile(hexmap::Cell position) {
  _highlightLayer.SetTile(platform::MapLayer::Highlight, ToMapCell(position), {_tile, {}});
}

void RoadHighlight::ClearHighliteTile(hexmap::Cell position) {
  _highlightLayer.ClearTile(platform::MapLayer::Highlight, ToMapCell(position));
}

}  // namespace quorvale::roads
