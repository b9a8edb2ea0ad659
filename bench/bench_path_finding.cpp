// The four path searches on the same seeded queries: the game's (heap-ordered open list, flat tables reused per
// thread) against a plain reference that follows the described design literally (an unsorted open list whose
// dequeue scans every entry, node-based maps and sets). Both must return identical lists before anything is timed.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/log.h"
#include "base/random.h"
#include "hexmap/cell_set.h"
#include "hexmap/hex_helper.h"
#include "hexmap/road.h"
#include "reference_path_finding.h"

namespace {

using quorvale::Random;
using quorvale::hexmap::Cell;
using quorvale::hexmap::CellSet;
using quorvale::hexmap::Cube;
using quorvale::hexmap::HexHelper;
using quorvale::hexmap::Road;
using quorvale::hexmap::RoadTable;
using Path = std::vector<Cell>;
using DirectedPath = HexHelper::DirectedPath;
using quorvale::bench::ReferencePathFinding;
using quorvale::bench::ReferencePathFindingWithDirection;
using quorvale::bench::ReferenceRoadPathFinding;

// ---- The worlds and queries, the same for both. ----

struct Query {
  Cell start, target;
};

// Obstacles are held twice, in the kind of set each side's search takes, and both sets must hold
// the same cells. The roads need no second form, as both road searches read the same table.
struct World {
  CellSet obstacles;
  std::unordered_set<Cell> referenceObstacles;
  HexHelper::TileLayer layer;
  HexHelper::TileLayer referenceLayer;
  RoadTable roads;
  std::vector<Query> open, scattered, enclosed, roadQueries;
};

// Obstacles are added only through here, so the two sets cannot drift apart. A cell missing from
// one could make Disagreement report different paths.
void AddObstacle(World& world, Cell cell) {
  world.obstacles.Insert(cell);
  world.referenceObstacles.insert(cell);
}

// Braces evaluate left to right, so x is drawn before y under every compiler and one seed gives
// the same cells. The same holds for the start and target of each query below.
Cell RandomCell(Random& random, int radius) {
  return Cell{random.Range(-radius, radius + 1), random.Range(-radius, radius + 1)};
}

// Built on the first call and shared from then on, so every case runs on the same data. All parts
// draw in turn from one random stream: an extra draw early on shifts everything drawn after it,
// and figures from before and after such a change no longer compare.
const World& TheWorld() {
  static const World world = [] {
    World w;
    Random random(20240611);
    // Open ground: queries up to about 40 steps long.
    for (int i = 0; i < 64; ++i) {
      w.open.push_back({RandomCell(random, 20), RandomCell(random, 20)});
    }
    // Scattered obstacles: about one cell in six blocked in a 121 x 121 area.
    for (int y = -60; y <= 60; ++y) {
      for (int x = -60; x <= 60; ++x) {
        if (random.Below(6) == 0) {
          AddObstacle(w, {x, y});
        }
      }
    }
    // Draws again until neither end is blocked. The ends lie within about 25 cells of the origin
    // on each axis while obstacles reach 60, which leaves room for detours. A pair with equal
    // ends, or with no route between them, is kept.
    while (w.scattered.size() < 64) {
      const Query q{RandomCell(random, 25), RandomCell(random, 25)};
      if (!w.obstacles.Contains(q.start) && !w.obstacles.Contains(q.target)) {
        w.scattered.push_back(q);
      }
    }
    // Enclosed targets: far outside the scattered area, each ringed by six obstacles.
    for (int i = 0; i < 8; ++i) {
      // Targets stand ten columns apart (200, 210, up to 270), so no two rings share a cell. The
      // rings go into the same sets as the scattered obstacles, but too far away to block an end
      // chosen above.
      const Cell target{200 + 10 * i, 200 + random.Range(-20, 21)};
      for (Cell around : HexHelper::NeighborsOffset(target)) {
        AddObstacle(w, around);
      }
      // At least five rows from the target, the start is outside its ring. The target itself is
      // not blocked, but all its neighbours are, so these queries time a search with no route to
      // find.
      w.enclosed.push_back({Cell{target.x + random.Range(-12, 13), target.y + random.Range(5, 15)}, target});
    }
    w.layer = [&obstacles = w.obstacles](Cell cell) { return obstacles.Contains(cell); };
    w.referenceLayer = [&obstacles = w.referenceObstacles](Cell cell) { return obstacles.count(cell) > 0; };

    // Long roads: a ladder of long east-west roads every fourth row, joined by short links (four steps up-right, ending
    // on the next road) at random columns, so that paths wind along the rows and change lanes.
    auto link = [&w](Cell a, Cell b) {
      // A link is stored at both ends, so a road can be followed either way. The random columns
      // below can repeat, and the scan keeps a repeated link from being listed twice.
      for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        Road& road = w.roads.GetOrAdd(from);
        bool present = false;
        for (Cell c : road.Neighbors) {
          present = present || c == to;
        }
        if (!present) {
          road.Neighbors.push_back(to);
        }
      }
    };
    std::vector<Cell> roadCells;
    for (int row = 0; row < 12; ++row) {
      const int y = row * 4 + 300;
      for (int x = -150; x < 150; ++x) {
        link({x, y}, {x + 1, y});
        // Only the west cell of each link is listed, so queries begin and end at x from -150 to
        // 149, on a row and not between rows: 3,600 cells to choose from.
        roadCells.push_back({x, y});
      }
      if (row + 1 < 12) {
        for (int k = 0; k < 3; ++k) {
          Cell cell{random.Range(-150, 150), y};
          for (int step = 0; step < 4; ++step) {
            const Cell up = HexHelper::GetNeighbor(cell, HexHelper::Direction::RIGHT_UP);
            link(cell, up);
            cell = up;
          }
        }
      }
    }
    while (w.roadQueries.size() < 32) {
      const Cell a = roadCells[random.Below(static_cast<uint32_t>(roadCells.size()))];
      const Cell b = roadCells[random.Below(static_cast<uint32_t>(roadCells.size()))];
      w.roadQueries.push_back({a, b});
    }
    return w;
  }();
  return world;
}

// ---- The cases. Each first checks both sides agree on every query. ----

enum class Kind { OPEN, SCATTERED, SCATTERED_LAYER, ENCLOSED, ENCLOSED_LAYER, ROADS };

// The layer kinds share the queries of the set kinds, so the two differ in how a cell is tested
// and what the search returns, not in what is asked.
const std::vector<Query>& QueriesFor(const World& w, Kind kind) {
  switch (kind) {
    case Kind::OPEN:
      return w.open;
    case Kind::SCATTERED:
    case Kind::SCATTERED_LAYER:
      return w.scattered;
    case Kind::ENCLOSED:
    case Kind::ENCLOSED_LAYER:
      return w.enclosed;
    case Kind::ROADS:
      return w.roadQueries;
  }
  return w.open;
}

// The length is enough here, because Disagreement has already compared the cells themselves. Each
// result is built and freed inside the timed loop on both sides.
std::size_t RunOne(const World& w, Kind kind, const Query& q, bool reference) {
  switch (kind) {
    case Kind::OPEN:
      return reference ? ReferencePathFinding(q.start, q.target).size()
                       : HexHelper::PathFinding(q.start, q.target).size();
    case Kind::SCATTERED:
    case Kind::ENCLOSED:
      return reference ? ReferencePathFinding(q.start, q.target, w.referenceObstacles).size()
                       : HexHelper::PathFinding(q.start, q.target, w.obstacles).size();
    case Kind::SCATTERED_LAYER:
    case Kind::ENCLOSED_LAYER:
      return reference ? ReferencePathFindingWithDirection(q.start, q.target, w.referenceLayer).size()
                       : HexHelper::PathFindingWithDirection(q.start, q.target, w.layer).size();
    case Kind::ROADS:
      return reference ? ReferenceRoadPathFinding(q.start, q.target, w.roads).size()
                       : HexHelper::RoadPathFinding(q.start, q.target, w.roads).size();
  }
  return 0;
}

// Empty when both sides agree on every query, else what differed.
std::string Disagreement(const World& w, Kind kind) {
  quorvale::log::SetLevel(quorvale::log::Level::Error);
  for (const Query& q : QueriesFor(w, kind)) {
    bool same = false;
    switch (kind) {
      case Kind::OPEN:
        same = ReferencePathFinding(q.start, q.target) == HexHelper::PathFinding(q.start, q.target);
        break;
      case Kind::SCATTERED:
      case Kind::ENCLOSED:
        same = ReferencePathFinding(q.start, q.target, w.referenceObstacles) ==
               HexHelper::PathFinding(q.start, q.target, w.obstacles);
        break;
      case Kind::SCATTERED_LAYER:
      case Kind::ENCLOSED_LAYER: {
        const auto a = ReferencePathFindingWithDirection(q.start, q.target, w.referenceLayer);
        const auto b = HexHelper::PathFindingWithDirection(q.start, q.target, w.layer);
        // Sizes are compared first, so that b[i] exists for every i of a. The loop then ends at
        // the first difference.
        same = a.size() == b.size();
        for (std::size_t i = 0; same && i < a.size(); ++i) {
          same = a[i].first == b[i].first && a[i].second == b[i].second;
        }
        break;
      }
      case Kind::ROADS:
        same = ReferenceRoadPathFinding(q.start, q.target, w.roads) ==
               HexHelper::RoadPathFinding(q.start, q.target, w.roads);
        break;
    }
    if (!same) {
      return "results differ from (" + std::to_string(q.start.x) + "," + std::to_string(q.start.y) + ") to (" +
             std::to_string(q.target.x) + "," + std::to_string(q.target.y) + ")";
    }
  }
  return {};
}

// The benchmark library may call a case several times to settle its iteration count, and the game
// and reference cases of a kind both come here. The static map keeps each kind's outcome, so its
// check runs once, and a disagreement skips both cases.
void Run(benchmark::State& state, Kind kind, bool reference) {
  const World& w = TheWorld();
  static std::unordered_map<int, std::string> checked;
  auto [it, fresh] = checked.try_emplace(static_cast<int>(kind));
  if (fresh) {
    it->second = Disagreement(w, kind);
  }
  if (!it->second.empty()) {
    state.SkipWithError(it->second.c_str());
    return;
  }
  quorvale::log::SetLevel(quorvale::log::Level::Error);
  const auto& queries = QueriesFor(w, kind);
  std::size_t cells = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    // One iteration is a pass over the whole list, so the reported time covers 64, 8 or 32
    // queries, not one.
    for (const Query& q : queries) {
      const std::size_t n = RunOne(w, kind, q, reference);
      cells += n;
      found += n > 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(cells);
  }
  state.counters["queries"] = static_cast<double>(queries.size());
  // The sum runs over all iterations, and the division gives the paths found per pass. If 60 of 64
  // queries have a path, 10 iterations count 600 and the counter shows 60.
  state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
  // Counts single queries, so rates compare across lists of different length: 100 passes over 8
  // queries are 800 items.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * queries.size()));
}

void BM_OpenGround_Game(benchmark::State& s) {
  Run(s, Kind::OPEN, false);
}
void BM_OpenGround_Reference(benchmark::State& s) {
  Run(s, Kind::OPEN, true);
}
void BM_ScatteredObstacles_Game(benchmark::State& s) {
  Run(s, Kind::SCATTERED, false);
}
void BM_ScatteredObstacles_Reference(benchmark::State& s) {
  Run(s, Kind::SCATTERED, true);
}
void BM_ScatteredLayer_Game(benchmark::State& s) {
  Run(s, Kind::SCATTERED_LAYER, false);
}
void BM_ScatteredLayer_Reference(benchmark::State& s) {
  Run(s, Kind::SCATTERED_LAYER, true);
}
void BM_EnclosedTargets_Game(benchmark::State& s) {
  Run(s, Kind::ENCLOSED, false);
}
void BM_EnclosedTargets_Reference(benchmark::State& s) {
  Run(s, Kind::ENCLOSED, true);
}
void BM_EnclosedLayer_Game(benchmark::State& s) {
  Run(s, Kind::ENCLOSED_LAYER, false);
}
void BM_EnclosedLayer_Reference(benchmark::State& s) {
  Run(s, Kind::ENCLOSED_LAYER, true);
}
// Both sides read the same RoadTable, so this pair compares the searches alone, not the tables.
void BM_LongRoads_Game(benchmark::State& s) {
  Run(s, Kind::ROADS, false);
}
void BM_LongRoads_Reference(benchmark::State& s) {
  Run(s, Kind::ROADS, true);
}

BENCHMARK(BM_OpenGround_Game)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenGround_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScatteredObstacles_Game)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScatteredObstacles_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScatteredLayer_Game)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScatteredLayer_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnclosedTargets_Game)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnclosedTargets_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnclosedLayer_Game)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnclosedLayer_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRoads_Game)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongRoads_Reference)->Unit(benchmark::kMicrosecond);

}  // namespace
