#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hexmap/cell.h"
#include "hexmap/direction.h"
#include "hexmap/road.h"

namespace quorvale::hexmap {

// A road table reduced to what a search along the roads reads: every cell a search can stand on gets a dense
// number, and each number keeps, per direction, the number of the linked neighbour in that direction. Searching it
// touches a few flat arrays instead of hashing every cell a search looks at, which is what a marker move in upgrade
// mode pays for on a large network. It is made once from a table and never changes, so any number of threads may
// search one graph at the same time.
//
// A search on the graph finds exactly the path the table search (HexHelper::RoadPathFinding) finds on the table the
// graph was made from: the same links are followed, in direction order, through the same open list. One difference
// is deliberate: a target the start's roads can never lead to comes back empty at once, so such a search writes no
// open-list warning where the table search, running into its limit first, would.
class RoadGraph {
 public:
  static constexpr int32_t NONE = -1;

  RoadGraph();
  explicit RoadGraph(const RoadTable& table);

  // Target first, start last; empty when there is no path. z is taken as 0, as the table search takes it.
  std::vector<Cell> FindPath(Cell start, Cell target) const;

  // The cells a search can stand on: the roads, and cells that roads link to without being roads themselves.
  std::size_t NodeCount() const { return _cells.size(); }

 private:
  int32_t NodeOf(Cell cell) const;
  int32_t AddNode(Cell cell);
  void GrowIndex();
  int32_t Root(int32_t node);

  std::vector<Cell> _cells;
  // What a search reads of a node when it expands it, in one half cache line: per direction the linked
  // neighbour's node or NONE, and the node's cube coordinates for the distance estimate (y is -x - z).
  struct Links {
    std::array<int32_t, DIRECTION_COUNT> to;
    int32_t cubeX;
    int32_t cubeZ;
  };
  std::vector<Links> _links;
  // Nodes joined by links in either direction share a component; a path never leaves one.
  std::vector<int32_t> _component;
  // Open addressing from packed cells to nodes; a slot is free while its node is NONE.
  std::vector<uint64_t> _indexKeys;
  std::vector<int32_t> _indexNodes;
};

}  // namespace quorvale::hexmap
