#include "hexmap/road_graph.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "hexmap/hex_helper.h"

namespace quorvale::hexmap {

namespace {

// The table search's limit and its line, kept so that both searches give up on the same searches.
constexpr std::size_t OPEN_LIMIT = 1000;
constexpr const char* LIMIT_LINE = "RoadPathFinding: PriorityQueue over 1000 elements!";

// An open-list entry. Priorities are whole numbers (sums of whole step costs and hex distances), so integers order
// them exactly as the table search's doubles do; the insertion number breaks ties the same way.
struct OpenEntry {
  int64_t priority;
  uint32_t order;
  int32_t node;
};

constexpr bool Before(const OpenEntry& a, const OpenEntry& b) {
  return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
}

// A binary min-heap on (priority, insertion number). Entries are distinct in that order, so any correct heap
// dequeues them in the same sequence as the table search's queue.
class OpenList {
 public:
  void Clear() {
    _heap.clear();
    _inserted = 0;
  }
  std::size_t Count() const { return _heap.size(); }

  void Push(int32_t node, int64_t priority) {
    const OpenEntry entry{priority, _inserted++, node};
    std::size_t i = _heap.size();
    _heap.push_back(entry);
    while (i > 0) {
      const std::size_t parent = (i - 1) / 2;
      if (!Before(entry, _heap[parent])) {
        break;
      }
      _heap[i] = _heap[parent];
      i = parent;
    }
    _heap[i] = entry;
  }

  int32_t Pop() {
    const int32_t top = _heap.front().node;
    const OpenEntry last = _heap.back();
    _heap.pop_back();
    const std::size_t count = _heap.size();
    if (count == 0) {
      return top;
    }
    std::size_t i = 0;
    for (;;) {
      std::size_t child = 2 * i + 1;
      if (child >= count) {
        break;
      }
      if (child + 1 < count && Before(_heap[child + 1], _heap[child])) {
        ++child;
      }
      if (!Before(_heap[child], last)) {
        break;
      }
      _heap[i] = _heap[child];
      i = child;
    }
    _heap[i] = last;
    return top;
  }

 private:
  std::vector<OpenEntry> _heap;
  uint32_t _inserted = 0;
};

// Cost and came-from per node, stamped with the number of the search that wrote them, so a search clears nothing.
// One per thread: searches of one shared graph on several workers never share what they write.
struct Workspace {
  struct Node {
    int64_t cost = 0;
    int32_t cameFrom = RoadGraph::NONE;
    uint32_t search = 0;
  };

  void Begin(std::size_t nodes) {
    if (_nodes.size() < nodes) {
      _nodes.resize(nodes);
    }
    if (++search == 0) {
      for (Node& node : _nodes) {
        node.search = 0;
      }
      search = 1;
    }
    open.Clear();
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
      _links[static_cast<std::size_t>(from)][static_cast<std::size_t>(at - around.begin())] = to;
    }
  }

  _component.resize(_cells.size());
  for (std::size_t node = 0; node < _cells.size(); ++node) {
    _component[node] = static_cast<int32_t>(node);
  }
  for (std::size_t node = 0; node < _cells.size(); ++node) {
    for (const int32_t to : _links[node]) {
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
  _links.emplace_back();
  _links.back().fill(NONE);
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
  w.Begin(_cells.size());
  w.open.Push(from, 0);
  w[from] = Workspace::Node{0, from, w.search};
  const Cube targetCube = HexHelper::OffsetToCube(target);
  const int64_t stepCost = HexHelper::OffsetDistance(start, target);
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
    for (const int32_t next : _links[static_cast<std::size_t>(current)]) {
      if (next == NONE) {
        continue;
      }
      Workspace::Node& node = w[next];
      if (w.Reached(node) && !(newCost < node.cost)) {
        continue;
      }
      node = Workspace::Node{newCost, current, w.search};
      const Cube nextCube = HexHelper::OffsetToCube(_cells[static_cast<std::size_t>(next)]);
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
