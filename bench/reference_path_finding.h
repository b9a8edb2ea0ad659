/*
 * Finds paths between hex cells with one best-first search that the path functions share, each
 * with its own rule for which steps are allowed. ReferenceSearch records for each reached cell the
 * cell it was reached from, and the path is then read off by walking those links back. Paths
 * therefore run from the target to the start, both included. An empty path means that the target
 * was not reached or that the search gave up.
 */
#pragma once

// The searches exactly as the game describes them, nothing tuned: an unsorted open list whose dequeue scans every
// entry, node-based maps and sets. The benchmarks time the game's searches against these on identical results.
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/log.h"
#include "hexmap/hex_helper.h"
#include "hexmap/road.h"

namespace quorvale::bench {

using hexmap::Cell;
using hexmap::Cube;
using hexmap::HexHelper;
using hexmap::Road;
using hexmap::RoadTable;
using Path = std::vector<Cell>;
using DirectedPath = HexHelper::DirectedPath;

template <typename T>
class ReferencePriorityQueue {
 public:
  void Enqueue(T item, double priority) { elements.emplace_back(item, priority); }
  // Must not be called on an empty queue. The strict comparison and the order-keeping erase let
  // the oldest of equal priorities win: with 3, 1, 1 the second entry leaves first. Ties decide
  // which of several equally short paths is found, so this order matters for identical results.
  T Dequeue() {
    std::size_t best = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (elements[i].second < elements[best].second) {
        best = i;
      }
    }
    T item = elements[best].first;
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(best));
    return item;
  }
  std::size_t Count() const { return elements.size(); }

 private:
  std::vector<std::pair<T, double>> elements;
};

// NONE searches until the open list is empty; the other two give up when it grows past 1,000
// entries, and LOGGED also writes a warning.
enum class Limit { NONE, SILENT, LOGGED };

struct ReferenceResult {
  bool found = false;
  std::unordered_map<Cell, Cell> cameFrom;
};

inline ReferenceResult ReferenceSearch(Cell start, Cell target, Limit limit, const char* line,
                                       const std::function<bool(Cell, Cell)>& allows) {
  ReferencePriorityQueue<Cell> frontier;
  ReferenceResult result;
  std::unordered_map<Cell, double> cost;
  frontier.Enqueue(start, 0);
  result.cameFrom[start] = start;
  cost[start] = 0;
  // Every step costs the whole distance from start to target, not 1. With a target 5 cells away, a
  // first step towards it has priority 5 + 4 = 9 and a second one 10 + 3 = 13.
  const double d = HexHelper::OffsetDistance(start, target);
  while (frontier.Count() > 0) {
    // Checked before the dequeue: 1,000 entries still pass and 1,001 end the search with found
    // left false.
    if (limit != Limit::NONE && frontier.Count() > 1000) {
      if (limit == Limit::LOGGED) {
        log::Warn("{}", line);
      }
      return result;
    }
    const Cell current = frontier.Dequeue();
    if (current == target) {
      result.found = true;
      return result;
    }
    for (Cell next : HexHelper::NeighborsOffset(current)) {
      const double newCost = cost[current] + d;
      const auto known = cost.find(next);
      // The rule is asked only about steps that would improve on the known cost. A cell reached
      // more cheaply is queued again and its older entry stays in the list.
      if ((known == cost.end() || newCost < known->second) && allows(current, next)) {
        cost[next] = newCost;
        frontier.Enqueue(next, newCost + HexHelper::OffsetDistance(next, target));
        result.cameFrom[next] = current;
      }
    }
  }
  return result;
}

// The start is linked to itself, so the walk has to stop at the start; no link is ever missing.
// For A, B, C with target C the result is C, B, A.
inline Path ReferenceTrace(const ReferenceResult& result, Cell start, Cell target) {
  Path path;
  if (!result.found) {
    return path;
  }
  for (Cell cell = target; cell != start; cell = result.cameFrom.at(cell)) {
    path.push_back(cell);
  }
  path.push_back(start);
  return path;
}

inline Path ReferencePathFinding(Cell start, Cell target) {
  return ReferenceTrace(ReferenceSearch(start, target, Limit::NONE, "", [](Cell, Cell) { return true; }), start,
                        target);
}

// Only the cell being entered is tested, so a start among the obstacles does no harm, while a
// target among them is never reached.
inline Path ReferencePathFinding(Cell start, Cell target, const std::unordered_set<Cell>& obstacles) {
  return ReferenceTrace(
      ReferenceSearch(start, target, Limit::SILENT, "", [&](Cell, Cell next) { return obstacles.count(next) == 0; }),
      start, target);
}

inline DirectedPath ReferencePathFindingWithDirection(Cell start, Cell target, const HexHelper::TileLayer& layer) {
  const auto result =
      ReferenceSearch(start, target, Limit::LOGGED, "PathFindingWithDirection: PriorityQueue over 1000 elements!",
                      [&](Cell, Cell next) { return !layer(next); });
  DirectedPath path;
  if (!result.found) {
    return path;
  }
  for (Cell cell = target; cell != start; cell = result.cameFrom.at(cell)) {
    // Each cell is paired with the direction between it and the cell it was reached from. The
    // start has no such cell and gets a zero direction.
    path.emplace_back(cell, HexHelper::CubeDirection(cell, result.cameFrom.at(cell)));
  }
  path.emplace_back(start, Cube{0, 0, 0});
  return path;
}

inline Path ReferenceRoadPathFinding(Cell start, Cell target, const RoadTable& table) {
  return ReferenceTrace(
      ReferenceSearch(start, target, Limit::LOGGED, "RoadPathFinding: PriorityQueue over 1000 elements!",
                      [&](Cell current, Cell next) {
                        // A step needs a road on the current cell that lists the next one as a
                        // neighbour. Links are read in the direction of travel only, and the
                        // target needs no road entry of its own.
                        const Road* road = table.Find(current);
                        if (road == nullptr) {
                          return false;
                        }
                        for (Cell linked : road->Neighbors) {
                          if (linked == next) {
                            return true;
                          }
                        }
                        return false;
                      }),
      start, target);
}

}  // namespace quorvale::bench
