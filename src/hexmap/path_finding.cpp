#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "base/log.h"
#include "hexmap/hex_helper.h"
#include "hexmap/priority_queue.h"
#include "platform/task_runner.h"

namespace quorvale::hexmap {

namespace {

// Past this many open entries a search gives up: on an unbounded map that is the only way an unreachable target
// ends, and it bounds the memory of a hopeless search.
constexpr std::size_t OPEN_LIMIT = 1000;

// Cost and came-from of every cell a search has reached. Cells are grouped in 16 x 16 chunks found through a small
// open-addressing directory, so the six neighbours of a cell nearly always sit in the chunk just used and a wide
// search stays in cache; hashing single cells scattered them over megabytes. Nodes and directory entries carry the
// number of the search that wrote them, so starting a search clears nothing, and chunks are kept for the next one.
class NodeMap {
 public:
  struct Node {
    uint32_t search = 0;
    double cost = 0;
    uint64_t cameFrom = 0;
  };

  void Begin() {
    if (_directory.empty()) {
      _directory.resize(1u << 8);
    }
    if (++_search == 0) {
      for (auto& chunk : _chunks) {
        for (Node& node : chunk->nodes) {
          node.search = 0;
        }
      }
      for (Entry& entry : _directory) {
        entry.search = 0;
      }
      _search = 1;
    }
    _usedChunks = 0;
    _lastChunk = nullptr;
  }

  // The cell's node; it holds this search's values only when Reached(node).
  Node& At(Cell cell) {
    const uint64_t key = PackCell(Cell{cell.x >> SHIFT, cell.y >> SHIFT, 0});
    if (_lastChunk == nullptr || key != _lastKey) {
      _lastChunk = FindChunk(key);
      _lastKey = key;
    }
    return _lastChunk
        ->nodes[(static_cast<std::size_t>(cell.y & MASK) << SHIFT) | static_cast<std::size_t>(cell.x & MASK)];
  }
  bool Reached(const Node& node) const { return node.search == _search; }

  void Claim(Node& node, double cost, Cell cameFrom) {
    node.search = _search;
    node.cost = cost;
    node.cameFrom = PackCell(cameFrom);
  }

 private:
  static constexpr int SHIFT = 4;
  static constexpr int MASK = (1 << SHIFT) - 1;

  struct Chunk {
    std::array<Node, (1u << (2 * SHIFT))> nodes{};
  };
  struct Entry {
    uint64_t key = 0;
    uint32_t search = 0;
    uint32_t chunk = 0;
  };

  Chunk* FindChunk(uint64_t key) {
    const std::size_t mask = _directory.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(HashPackedCell(key)) & mask;; i = (i + 1) & mask) {
      Entry& entry = _directory[i];
      if (entry.search == _search && entry.key == key) {
        return _chunks[entry.chunk].get();
      }
      if (entry.search != _search) {
        if ((_usedChunks + 1) * 2 > _directory.size()) {
          Grow();
          return FindChunk(key);
        }
        if (_usedChunks == _chunks.size()) {
          _chunks.push_back(std::make_unique<Chunk>());
        }
        entry = Entry{key, _search, static_cast<uint32_t>(_usedChunks++)};
        return _chunks[entry.chunk].get();
      }
    }
  }

  void Grow() {
    std::vector<Entry> old = std::move(_directory);
    _directory.assign(old.size() * 2, Entry{});
    const std::size_t mask = _directory.size() - 1;
    for (const Entry& entry : old) {
      if (entry.search != _search) {
        continue;
      }
      std::size_t i = static_cast<std::size_t>(HashPackedCell(entry.key)) & mask;
      while (_directory[i].search == _search) {
        i = (i + 1) & mask;
      }
      _directory[i] = entry;
    }
  }

  std::vector<std::unique_ptr<Chunk>> _chunks;
  std::size_t _usedChunks = 0;
  std::vector<Entry> _directory;
  uint32_t _search = 0;
  Chunk* _lastChunk = nullptr;
  uint64_t _lastKey = 0;
};

// Each thread keeps its own buffers, so repeated searches allocate nothing but their result and background searches
// never share state with the main thread.
struct SearchScratch {
  NodeMap nodes;
  // Packed cells keep the heap entries small.
  PriorityQueue<uint64_t> open;
};

thread_local SearchScratch t_scratch;

enum class Limit { NONE, SILENT, LOGGED };

// The one search behind all variants. `Step` is told each cell before its neighbours are tried (Expand) and then
// asked whether each step to a neighbour is allowed. Step cost is the start-to-target distance, not 1, and there is
// no closed set; both shape the results and are kept.
template <typename Step>
bool Search(Cell start, Cell target, Limit limit, std::string_view limitLine, Step& step) {
  SearchScratch& s = t_scratch;
  s.open.Clear();
  s.nodes.Begin();
  s.open.Enqueue(PackCell(start), 0);
  s.nodes.Claim(s.nodes.At(start), 0, start);
  const Cube targetCube = HexHelper::OffsetToCube(target);
  const double stepCost = HexHelper::OffsetDistance(start, target);
  while (s.open.Count() > 0) {
    if (limit != Limit::NONE && s.open.Count() > OPEN_LIMIT) {
      if (limit == Limit::LOGGED) {
        log::Warn("{}", limitLine);
      }
      return false;
    }
    const Cell current = UnpackCell(s.open.Dequeue());
    if (current == target) {
      return true;
    }
    const double newCost = s.nodes.At(current).cost + stepCost;
    step.Expand(current);
    const Cube cube = HexHelper::OffsetToCube(current);
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
      const Cube nextCube = HexHelper::CubeNeighbor(cube, static_cast<Direction>(d));
      const Cell next = HexHelper::CubeToOffset(nextCube);
      NodeMap::Node& node = s.nodes.At(next);
      if (s.nodes.Reached(node) && !(newCost < node.cost)) {
        continue;
      }
      if (!step.Allows(next)) {
        continue;
      }
      s.nodes.Claim(node, newCost, current);
      s.open.Enqueue(PackCell(next), newCost + HexHelper::CubeDistance(nextCube, targetCube));
    }
  }
  return false;
}

HexHelper::Path TracePath(Cell start, Cell target) {
  HexHelper::Path path;
  for (Cell cell = target; cell != start; cell = UnpackCell(t_scratch.nodes.At(cell).cameFrom)) {
    path.push_back(cell);
  }
  path.push_back(start);
  return path;
}

Cell OnMap(Cell cell) {
  return Cell{cell.x, cell.y, 0};
}

struct OpenGround {
  void Expand(Cell) {}
  bool Allows(Cell) const { return true; }
};

struct AvoidObstacles {
  const CellSet& obstacles;
  void Expand(Cell) {}
  bool Allows(Cell next) const { return !obstacles.Contains(next); }
};

struct AvoidLayer {
  const HexHelper::TileLayer& layer;
  void Expand(Cell) {}
  bool Allows(Cell next) const { return !(layer && layer(next)); }
};

struct FollowRoads {
  const RoadTable& table;
  const Road* road = nullptr;
  void Expand(Cell current) { road = table.Find(current); }
  bool Allows(Cell next) const {
    return road != nullptr && std::find(road->Neighbors.begin(), road->Neighbors.end(), next) != road->Neighbors.end();
  }
};

}  // namespace

HexHelper::Path HexHelper::PathFinding(Cell start, Cell target) {
  start = OnMap(start);
  target = OnMap(target);
  OpenGround step;
  if (!Search(start, target, Limit::NONE, {}, step)) {
    return {};
  }
  return TracePath(start, target);
}

HexHelper::Path HexHelper::PathFinding(Cell start, Cell target, const CellSet& obstacles) {
  start = OnMap(start);
  target = OnMap(target);
  AvoidObstacles step{obstacles};
  if (!Search(start, target, Limit::SILENT, {}, step)) {
    return {};
  }
  return TracePath(start, target);
}

HexHelper::DirectedPath HexHelper::PathFindingWithDirection(Cell start, Cell target, const TileLayer& obstacleLayer) {
  start = OnMap(start);
  target = OnMap(target);
  AvoidLayer step{obstacleLayer};
  if (!Search(start, target, Limit::LOGGED, "PathFindingWithDirection: PriorityQueue over 1000 elements!", step)) {
    return {};
  }
  DirectedPath path;
  for (Cell cell = target; cell != start;) {
    const Cell from = UnpackCell(t_scratch.nodes.At(cell).cameFrom);
    path.emplace_back(cell, CubeDirection(cell, from));
    cell = from;
  }
  path.emplace_back(start, Cube{0, 0, 0});
  return path;
}

HexHelper::Path HexHelper::RoadPathFinding(Cell start, Cell target, const RoadTable& table) {
  start = OnMap(start);
  target = OnMap(target);
  FollowRoads step{table};
  if (!Search(start, target, Limit::LOGGED, "RoadPathFinding: PriorityQueue over 1000 elements!", step)) {
    return {};
  }
  return TracePath(start, target);
}

void HexHelper::PathFindingAsync(platform::TaskRunner& runner, Cell start, Cell target, CellSet obstacles,
                                 std::function<void(Path)> then) {
  runner.Run<Path>([start, target, obstacles = std::move(obstacles)] { return PathFinding(start, target, obstacles); },
                   std::move(then));
}

void HexHelper::RoadPathFindingAsync(platform::TaskRunner& runner, Cell start, Cell target, RoadTable table,
                                     std::function<void(Path)> then) {
  runner.Run<Path>([start, target, table = std::move(table)] { return RoadPathFinding(start, target, table); },
                   std::move(then));
}

void HexHelper::RoadPathFindingAsync(platform::TaskRunner& runner, Cell start, Cell target,
                                     std::shared_ptr<const RoadTable> table, std::function<void(Path)> then) {
  runner.Run<Path>([start, target, table = std::move(table)] { return RoadPathFinding(start, target, *table); },
                   std::move(then));
}

void HexHelper::RoadPathFindingAsync(platform::TaskRunner& runner, Cell start, Cell target,
                                     std::shared_ptr<const RoadGraph> graph, std::function<void(Path)> then) {
  runner.Run<Path>([start, target, graph = std::move(graph)] { return graph->FindPath(start, target); },
                   std::move(then));
}

HexHelper::Path HexHelper::FindRoadStartEnd(Cell point, Cell previous, const RoadTable& table) {
  _startPoint = point;
  Path ends = RoadStartEnd(point, previous, table);
  if (ends.empty()) {
    return Path{point};
  }
  return ends;
}

HexHelper::Path HexHelper::RoadStartEnd(Cell point, Cell previous, const RoadTable& table) {
  // The walk is a depth-first visit: a two-link cell hands on to its links in their order, every other cell ends its
  // branch. An explicit stack keeps long stretches off the call stack. In a consistent table every branch visits
  // distinct cells, so the walk takes at most one step per table entry and branch; links that do not come back
  // (a damaged stored record) could otherwise send it round a loop forever, so it stops after that many steps.
  struct Visit {
    Cell point;
    Cell previous;
  };
  Path ends;
  std::vector<Visit> pending{{point, previous}};
  std::size_t budget = 2 * table.Size() + 2;
  while (!pending.empty() && budget-- > 0) {
    const Visit visit = pending.back();
    pending.pop_back();
    const Road* road = table.Find(visit.point);
    if (road == nullptr) {
      continue;
    }
    const std::size_t links = road->Neighbors.size();
    if (links > 2) {
      ends.push_back(visit.previous);
    } else if (links == 1) {
      ends.push_back(visit.point);
    } else if (links == 2) {
      for (auto it = road->Neighbors.rbegin(); it != road->Neighbors.rend(); ++it) {
        if (*it != visit.previous && *it != _startPoint) {
          pending.push_back(Visit{*it, visit.point});
        }
      }
    }
  }
  return ends;
}

HexHelper::Path HexHelper::RemoveStraightRoad(const Path& path, const RoadTable& table) {
  if (path.size() < 3) {
    return path;
  }
  Path waypoints{path[0], path[1]};
  Cell previous = path[2];
  Cube direction = CubeDirection(path[1], path[2]);
  int32_t level = GetRoadLevel(path[2], table);
  for (std::size_t i = 3; i + 1 < path.size(); ++i) {
    const Cell current = path[i];
    const Cube step = CubeDirection(previous, current);
    const int32_t currentLevel = GetRoadLevel(current, table);
    if (step != direction || currentLevel != level) {
      waypoints.push_back(previous);
    }
    previous = current;
    direction = step;
    level = currentLevel;
  }
  waypoints.push_back(path[path.size() - 2]);
  waypoints.push_back(path[path.size() - 1]);
  return waypoints;
}

int32_t HexHelper::GetRoadLevel(Cell cell, const RoadTable& table) {
  const Road* road = table.Find(cell);
  return road == nullptr ? 0 : road->Level;
}

}  // namespace quorvale::hexmap
