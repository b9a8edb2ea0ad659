#pragma once

#include <string>
#include <vector>

#include "hexmap/cell.h"
#include "hexmap/road.h"
#include "platform/tile_map.h"

namespace quorvale::roads {

class RoadController;

// The proposal of road editing, drawn on the highlight layer with tinted level-1 images. It links the proposed cells
// in a table of its own, so it never touches the real roads, and it remembers the cells it drew so that clearing
// works whatever the road controller's working path has become since.
class RoadHighlight {
 public:
  RoadHighlight(platform::TileMap& tileMap, const RoadController& roadController, platform::TileColor highlightColor,
                std::string tile);

  void DrawHighlightRoad(const std::vector<hexmap::Cell>& path);
  void ClearHighlight();
  // The step tutorial's marker on one cell.
  void HighliteTile(hexmap::Cell position);
  void ClearHighliteTile(hexmap::Cell position);

  const std::vector<hexmap::Cell>& PathWithDirection() const { return _pathWithDirection; }
  const hexmap::RoadTable& RoadNeighbours() const { return _roadNeighbours; }

 private:
  platform::TileMap& _highlightLayer;
  const RoadController& _roadController;
  platform::TileColor _highlightColor;
  std::string _tile;
  std::vector<hexmap::Cell> _pathWithDirection;
  hexmap::RoadTable _roadNeighbours;
};

}  // namespace quorvale::roads
