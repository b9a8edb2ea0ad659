#include "hexmap/road_graph.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

#include "base/log.h"
#include "hexmap/hex_helper.h"

namespace quorvale::hexmap {

namespace {

// The table search's limit and its line, kept so that both searches give up on the same searches.
constexpr std::size_t OPEN_LIMIT = 1000;
constexpr const char* LIMIT_LINE = "RoadPathFinding: PriorityQueue over 1000 elements!";

// The open list, dequeuing in the table search's order (smallest priority, earliest enqueued among equals) with a
// ring of first-in-first-out buckets instead of a heap. That is exact because of what the priorities are here: every
// step costs the same whole number D (the start-target distance) and the estimate is a hex distance, which changes by
// at most 1 per step. So an expansion enqueues at no less than its own priority and at most D + 1 above it (2D + 1
// from the start, enqueued at 0), and an entry left behind by a cheaper way to its node enqueues nothing, as that
// cheaper entry came out first and already offered the same costs. Everything queued therefore lies within 2D + 2 of
// the smallest priority, and a ring that long holds each priority in a bucket of its own.
class OpenList {
 public:
  void Begin(int64_t stepCost) {
    std::size_t ring = 64;
    while (ring < static_cast<std::size_t>(2 * stepCost + 2)) {
      ring *= 2;
    }
    _mask = ring - 1;
    _heads.assign(ring, RoadGraph::NONE);
    _tails.assign(ring, RoadGraph::NONE);
    _occupied.assign(ring / 64, 0);
    _entries.clear();
    _count = 0;
    _lowest = 0;
  }

  std::size_t Count() const { return _count; }

  void Push(int32_t node, int64_t priority) {
    assert(priority >= _lowest && static_cast<uint64_t>(priority - _lowest) <= _mask);
    const auto entry = static_cast<int32_t>(_entries.size());
    _entries.push_back(Entry{node, RoadGraph::NONE});
    const std::size_t bucket = static_cast<std::size_t>(priority) & _mask;
    if (_tails[bucket] == RoadGraph::NONE) {
      _heads[bucket] = entry;
      _occupied[bucket / 64] |= uint64_t{1} << (bucket % 64);
    } else {
      _entries[static_cast<std::size_t>(_tails[bucket])].next = entry;
    }
    _tails[bucket] = entry;
    ++_count;
  }

  // The queue must not be empty.
  int32_t Pop() {
    const std::size_t from = static_cast<std::size_t>(_lowest) & _mask;
    const std::size_t bucket = NextOccupied(from);
    _lowest += static_cast<int64_t>((bucket - from) & _mask);
    const Entry& entry = _entries[static_cast<std::size_t>(_heads[bucket])];
    _heads[bucket] = entry.next;
    if (entry.next == RoadGraph::NONE) {
      _tails[bucket] = RoadGraph::NONE;
      _occupied[bucket / 64] &= ~(uint64_t{1} << (bucket % 64));
    }
    --_count;
    return entry.node;
  }

 private:
  struct Entry {
    int32_t node;
    int32_t next;
  };

  // The first occupied bucket at or after `from`, going round the ring.
  std::size_t NextOccupied(std::size_t from) const {
    const std::size_t words = _occupied.size();
    std::size_t word = from / 64;
    uint64_t bits = _occupied[word] & (~uint64_t{0} << (from % 64));
    for (std::size_t seen = 0; bits == 0; ++seen) {
      assert(seen <= words);
      word = (word + 1) % words;
      bits = _occupied[word];
    }
    return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  }

  std::vector<int32_t> _heads;
  std::vector<int32_t> _tails;
  std::vector<uint64_t> _occupied;
  std::vector<Entry> _entries;
  std::size_t _mask = 0;
  std::size_t _count = 0;
  // The priority of the bucket last dequeued from; nothing queued lies below it.
  int64_t _lowest = 0;
};

// Cost and came-from per node, stamped with the number of the search that wrote them, so a search clears nothing.
// One per thread: searches of one shared graph on several workers never share what they write.
struct Workspace {
  struct Node {
    int64_t cost = 0;
    int32_t cameFrom = RoadGraph::NONE;
    uint32_t search = 0;
  };

  void Begin(std::size_t nodes, int64_t stepCost) {
    if (_nodes.size() < nodes) {
      _nodes.resize(nodes);
    }
    if (++search == 0) {
      for (Node& node : _nodes) {
        node.search = 0;
      }
      search = 1;
    }
    open.Begin(stepCost);
  }
  Node& operator[](int32_t node) { return _nodes[static_cast<std::size_t>(node)]; }
  bool Reached(const Node& node) const { return node.search == search; }

  OpenList open;
  uint32_t search = 0;

 private:
  std::vector<Node> _nodes;
};

thread_local Workspace t_workspace;

std::size_t Home(uint64_t key, std::size_t slots) {
  return static_cast<std::size_t>(HashPackedCell(key)) & (slots - 1);
}

}  // namespace

RoadGraph::RoadGraph() : RoadGraph(RoadTable{}) {}

RoadGraph::RoadGraph(const RoadTable& table) {
  std::size_t slots = 16;
  while (slots < 2 * table.Size()) {
    slots *= 2;
  }
  _indexKeys.assign(slots, 0);
  _indexNodes.assign(slots, NONE);
  _cells.reserve(table.Size());
  _links.reserve(table.Size());

  // The table search finds a road only under a cell with z 0, and steps only to a neighbour with z 0 that is one of
  // the six around the cell; other entries and links are never followed.
  for (const auto& [cell, road] : table) {
    if (cell.z == 0) {
      AddNode(cell);
    }
  }
  for (const auto& [cell, road] : table) {
    if (cell.z != 0) {
      continue;
    }
    const int32_t from = NodeOf(cell);
    const auto around = HexHelper::NeighborsOffset(cell);
    for (const Cell neighbor : road.Neighbors) {
      const auto at = std::find(around.begin(), around.end(), neighbor);
      if (at == around.end()) {
        continue;
      }
      const int32_t to = AddNode(neighbor);
      _links[static_cast<std::size_t>(from)].to[static_cast<std::size_t>(at - around.begin())] = to;
    }
  }

  _component.resize(_cells.size());
  for (std::size_t node = 0; node < _cells.size(); ++node) {
    _component[node] = static_cast<int32_t>(node);
  }
  for (std::size_t node = 0; node < _cells.size(); ++node) {
    for (const int32_t to : _links[node].to) {
      if (to != NONE) {
        const int32_t a = Root(static_cast<int32_t>(node));
        const int32_t b = Root(to);
        _component[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
      }
    }
  }
  for (std::size_t node = 0; node < _cells.size(); ++node) {
    _component[node] = Root(static_cast<int32_t>(node));
  }
}

int32_t RoadGraph::Root(int32_t node) {
  while (_component[static_cast<std::size_t>(node)] != node) {
    int32_t& parent = _component[static_cast<std::size_t>(node)];
    parent = _component[static_cast<std::size_t>(parent)];
    node = parent;
  }
  return node;
}

int32_t RoadGraph::NodeOf(Cell cell) const {
  if (cell.z != 0) {
    return NONE;
  }
  const uint64_t key = PackCell(cell);
  const std::size_t mask = _indexKeys.size() - 1;
  for (std::size_t i = Home(key, _indexKeys.size());; i = (i + 1) & mask) {
    if (_indexNodes[i] == NONE) {
      return NONE;
    }
    if (_indexKeys[i] == key) {
      return _indexNodes[i];
    }
  }
}

int32_t RoadGraph::AddNode(Cell cell) {
  if ((_cells.size() + 1) * 2 > _indexKeys.size()) {
    GrowIndex();
  }
  const uint64_t key = PackCell(cell);
  const std::size_t mask = _indexKeys.size() - 1;
  std::size_t i = Home(key, _indexKeys.size());
  for (; _indexNodes[i] != NONE; i = (i + 1) & mask) {
    if (_indexKeys[i] == key) {
      return _indexNodes[i];
    }
  }
  const auto node = static_cast<int32_t>(_cells.size());
  _indexKeys[i] = key;
  _indexNodes[i] = node;
  _cells.push_back(Cell{cell.x, cell.y, 0});
  const Cube cube = HexHelper::OffsetToCube(cell);
  Links& links = _links.emplace_back();
  links.to.fill(NONE);
  links.cubeX = cube.x;
  links.cubeZ = cube.z;
  return node;
}

void RoadGraph::GrowIndex() {
  const std::vector<uint64_t> keys = std::move(_indexKeys);
  const std::vector<int32_t> nodes = std::move(_indexNodes);
  const std::size_t slots = keys.size() * 2;
  _indexKeys.assign(slots, 0);
  _indexNodes.assign(slots, NONE);
  for (std::size_t old = 0; old < keys.size(); ++old) {
    if (nodes[old] == NONE) {
      continue;
    }
    std::size_t i = Home(keys[old], slots);
    while (_indexNodes[i] != NONE) {
      i = (i + 1) & (slots - 1);
    }
    _indexKeys[i] = keys[old];
    _indexNodes[i] = nodes[old];
  }
}

std::vector<Cell> RoadGraph::FindPath(Cell start, Cell target) const {
  start.z = 0;
  target.z = 0;
  if (start == target) {
    return {start};
  }
  const int32_t from = NodeOf(start);
  const int32_t to = NodeOf(target);
  if (from == NONE || to == NONE ||
      _component[static_cast<std::size_t>(from)] != _component[static_cast<std::size_t>(to)]) {
    return {};
  }

  // The table search's loop step for step: no closed set, a node reached again at a lower cost is queued again,
  // and an entry left behind by that is still expanded when it comes up (from the node's newest cost).
  Workspace& w = t_workspace;
  const int64_t stepCost = HexHelper::OffsetDistance(start, target);
  w.Begin(_cells.size(), stepCost);
  w.open.Push(from, 0);
  w[from] = Workspace::Node{0, from, w.search};
  const Cube targetCube = HexHelper::OffsetToCube(target);
  bool found = false;
  while (w.open.Count() > 0) {
    if (w.open.Count() > OPEN_LIMIT) {
      log::Warn("{}", LIMIT_LINE);
      return {};
    }
    const int32_t current = w.open.Pop();
    if (current == to) {
      found = true;
      break;
    }
    const int64_t newCost = w[current].cost + stepCost;
    for (const int32_t next : _links[static_cast<std::size_t>(current)].to) {
      if (next == NONE) {
        continue;
      }
      Workspace::Node& node = w[next];
      if (w.Reached(node) && !(newCost < node.cost)) {
        continue;
      }
      node = Workspace::Node{newCost, current, w.search};
      const Links& at = _links[static_cast<std::size_t>(next)];
      const Cube nextCube{at.cubeX, -at.cubeX - at.cubeZ, at.cubeZ};
      w.open.Push(next, newCost + HexHelper::CubeDistance(nextCube, targetCube));
    }
  }
  if (!found) {
    return {};
  }
  std::vector<Cell> path;
  for (int32_t node = to; node != from; node = w[node].cameFrom) {
    path.push_back(_cells[static_cast<std::size_t>(node)]);
  }
  path.push_back(start);
  return path;
}

}  // namespace quorvale::hexmap
