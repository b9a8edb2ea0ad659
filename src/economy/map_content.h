#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hexmap/cell.h"

namespace quorvale::platform {
class DataFiles;
}

namespace quorvale::economy {

// Cells x in [xMin, xMax] and y in [yMin, yMax], both ends included: the part of the plane the map is drawn on.
struct MapBounds {
  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  bool Contains(hexmap::Cell cell) const {
    return cell.x >= xMin && cell.x <= xMax && cell.y >= yMin && cell.y <= yMax;
  }
};

// A cell that roads may not cross, and what lies there ("water", "rock", "forest"...).
struct MapObstacle {
  hexmap::Cell cell;
  std::string kind;
};

// A region of the map: the starting area, or a territory that the exploration lab opens. The outline is a polygon in
// world units (z unused); a cell belongs to the region when its centre lies inside.
struct MapArea {
  // 0 for the starting area; territory N opens when the lab reaches level N.
  int32_t number = 0;
  std::string name;
  hexmap::WorldPos centre;
  std::vector<hexmap::WorldPos> outline;
  // The buildings whose places lie inside, by name.
  std::vector<std::string> builds;

  bool Contains(hexmap::WorldPos point) const;
};

// The road tutorial's cells: the start marker goes on `start`, the marker tile first shows `hint` as the target, and
// the player drags the target marker to `target`; the demonstrating pointer moves to `pointerTarget`.
struct RoadTutorialCells {
  hexmap::Cell start;
  hexmap::Cell hint;
  hexmap::Cell target;
  hexmap::WorldPos pointerTarget;
};

// The authored map's layout and the cells that the rules of buildings and tutorials name; another map brings its own.
struct MapContent {
  MapContent() = default;
  MapContent(hexmap::Cell factoryEntrance, hexmap::Cell factoryRoadEnd)
      : waterFactoryEntrance(factoryEntrance), waterFactoryRoadEnd(factoryRoadEnd) {}

  // Once the water factory works, its entrance moves here and its road runs to `waterFactoryRoadEnd`.
  hexmap::Cell waterFactoryEntrance;
  hexmap::Cell waterFactoryRoadEnd;
  RoadTutorialCells roadTutorial;
  MapBounds bounds;
  // The obstacle layer, row by row.
  std::vector<MapObstacle> obstacles;
  MapArea startingArea;
  // Territory i + 1 at index i.
  std::vector<MapArea> territories;

  // The area whose outline holds the point: a territory, else the starting area when its outline holds it; null
  // outside both.
  const MapArea* AreaAt(hexmap::WorldPos point) const;
};

// The world position of a cell's centre on this map's grid: pointy-top hexes one unit wide, odd rows shifted half a
// hex right, rows 0.75 apart.
hexmap::WorldPos MapCellCentre(hexmap::Cell cell);

// Reads "content/map". None on a content error, which is logged and also written to `error` when given.
std::optional<MapContent> LoadMapContent(const platform::DataFiles& files, std::string* error = nullptr);
std::optional<MapContent> MapContentFromText(std::string_view text, std::string_view what,
                                             std::string* error = nullptr);

}  // namespace quorvale::economy
