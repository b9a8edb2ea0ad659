#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "hexmap/cell.h"
#include "hexmap/cell_set.h"
#include "hexmap/cube.h"
#include "hexmap/direction.h"
#include "hexmap/road.h"
#include "hexmap/road_graph.h"

namespace quorvale::platform {
class TaskRunner;
}

namespace quorvale::hexmap {

// Geometry of the pointy-top hex map whose odd rows (negative ones too) sit half a hex to the right, and the path
// searches over it. Everything is static; the only state is the constant direction table and `_startPoint`.
class HexHelper {
 public:
  using Direction = hexmap::Direction;
  // Whether a tile-map layer holds a tile at a cell (the obstacle layer for the searches that read the map).
  using TileLayer = std::function<bool(Cell)>;
  using Path = std::vector<Cell>;
  using DirectedPath = std::vector<std::pair<Cell, Cube>>;

  // The row's half-shift is floor(row / 2); C++20 defines >> on negative values as an arithmetic shift, which is
  // exactly that floor (row -1 gives -1).
  static constexpr Cube OffsetToCube(Cell cell) {
    const int x = cell.x - (cell.y >> 1);
    const int z = cell.y;
    return Cube{x, -x - z, z};
  }
  static constexpr Cell CubeToOffset(Cube cube) { return Cell{cube.x + (cube.z >> 1), cube.z, 0}; }

  static constexpr Cube DirectionVector(Direction direction) {
    return _cubeDirections[static_cast<std::size_t>(direction)];
  }
  static constexpr Cube CubeNeighbor(Cube cube, Direction direction) { return cube + DirectionVector(direction); }
  static constexpr Cell GetNeighbor(Cell cell, Direction direction) {
    return CubeToOffset(OffsetToCube(cell) + DirectionVector(direction));
  }
  // The six neighbours in direction order RIGHT_UP ... LEFT_UP.
  static constexpr std::array<Cell, DIRECTION_COUNT> NeighborsOffset(Cell cell) {
    const Cube cube = OffsetToCube(cell);
    std::array<Cell, DIRECTION_COUNT> cells{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i] = CubeToOffset(cube + _cubeDirections[i]);
    }
    return cells;
  }
  // For each neighbour in direction order that holds a tile on the layer: the neighbour and the vector pointing from
  // it back to the cell.
  static DirectedPath NeighborsDirection(Cell cell, const TileLayer& layer);

  static constexpr int CubeDistance(Cube a, Cube b) {
    const int dx = std::abs(a.x - b.x);
    const int dy = std::abs(a.y - b.y);
    const int dz = std::abs(a.z - b.z);
    return dx > dy ? (dx > dz ? dx : dz) : (dy > dz ? dy : dz);
  }
  static constexpr int OffsetDistance(Cell a, Cell b) { return CubeDistance(OffsetToCube(a), OffsetToCube(b)); }
  // Where a lies as seen from b; for adjacent cells one of the six direction vectors.
  static constexpr Cube CubeDirection(Cell a, Cell b) { return OffsetToCube(a) - OffsetToCube(b); }

  static float Lerp(int a, int b, float t);
  static CubeF CubeLerp(Cube a, Cube b, float t);
  // Rounds half to even per component, then recomputes the component with the largest rounding error (z before y
  // before x when errors tie) so the result lies on the grid.
  static Cube CubeRound(CubeF cube);
  // The straight line from a to b, both included.
  static Path GetFullLine(Cell a, Cell b);

  // The searches return the path target first and start last; an empty list means no path. Start and target are map
  // cells: their z is taken as 0.
  static Path PathFinding(Cell start, Cell target);
  static Path PathFinding(Cell start, Cell target, const CellSet& obstacles);
  // Each cell paired with the vector from the cell before it to this one; the start is paired with (0, 0, 0).
  static DirectedPath PathFindingWithDirection(Cell start, Cell target, const TileLayer& obstacleLayer);
  static Path RoadPathFinding(Cell start, Cell target, const RoadTable& table);
  // The same path as the search of the table the graph was made from (see RoadGraph for its one difference).
  static Path RoadPathFinding(Cell start, Cell target, const RoadGraph& graph) { return graph.FindPath(start, target); }

  // The same searches on a background worker. The obstacle set or road table is taken by value, so the search reads
  // a frozen copy while the main thread goes on editing its own; `then` receives the list on the main thread.
  static void PathFindingAsync(platform::TaskRunner& runner, Cell start, Cell target, CellSet obstacles,
                               std::function<void(Path)> then);
  static void RoadPathFindingAsync(platform::TaskRunner& runner, Cell start, Cell target, RoadTable table,
                                   std::function<void(Path)> then);
  // On a table nobody changes any more, shared by every search that reads it: nothing is copied per search.
  static void RoadPathFindingAsync(platform::TaskRunner& runner, Cell start, Cell target,
                                   std::shared_ptr<const RoadTable> table, std::function<void(Path)> then);
  static void RoadPathFindingAsync(platform::TaskRunner& runner, Cell start, Cell target,
                                   std::shared_ptr<const RoadGraph> graph, std::function<void(Path)> then);

  // Both ends of the plain stretch of road through point (cells with exactly two links), for the upgrade selection.
  // Main thread only: it keeps the walk's origin in `_startPoint`.
  static Path FindRoadStartEnd(Cell point, Cell previous, const RoadTable& table);
  // The walk FindRoadStartEnd starts; it stops where it meets `_startPoint` again.
  static Path RoadStartEnd(Cell point, Cell previous, const RoadTable& table);
  // The waypoints of a road path: where it turns or the road level changes, plus the first and last two cells.
  // Paths of one or two cells come back unchanged.
  static Path RemoveStraightRoad(const Path& path, const RoadTable& table);
  // The cell's road level, 0 when it is no road.
  static int32_t GetRoadLevel(Cell cell, const RoadTable& table);

 private:
  static constexpr std::array<Cube, DIRECTION_COUNT> _cubeDirections = {
      Cube{0, -1, 1}, Cube{1, -1, 0}, Cube{1, 0, -1}, Cube{0, 1, -1}, Cube{-1, 1, 0}, Cube{-1, 0, 1},
  };

  static inline Cell _startPoint{};
};

}  // namespace quorvale::hexmap
