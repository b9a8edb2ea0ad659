// Road-mode proposals as a player's drag makes them: for every cell the target marker crosses, a frozen copy of the
// obstacle set goes to a background search and the result is priced against the road table (cells that are no road
// yet). The game's way (PathFindingAsync on a task runner, the open-addressing obstacle set, the slot-array road
// table) against a plain reference (an unsorted open list scanned at every dequeue, node-based maps and sets), on a
// 120 x 120 map with building footprints and roads. Both must give identical paths and prices before anything is
// timed.
// UpgradeMarkerMove/<kind>: an upgrade-mode marker move on a network of 10,000 road cells, as the road controller posts
// it, against the way each move once took a copy of the whole table and searched it. Both must find the same paths
// first. The frozen form the controller searches is made once per road change, at the first move after it; the
// timed loop changes no road, so what is timed is the move alone (UpgradeSnapshot times the making of it). The kinds:
// `along` drags the marker along the selected stretch (short paths), `across` onto the next road over (the search
// walks round the network's joint), `off_road` onto cells beside the roads (nothing to find).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/random.h"
#include "hexmap/cell_set.h"
#include "hexmap/hex_helper.h"
#include "hexmap/road.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/headless_tile_map.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "reference_path_finding.h"
#include "roads/road_controller.h"
#include "services/toasts.h"

namespace {

using quorvale::Random;
using quorvale::hexmap::Cell;
using quorvale::hexmap::CellSet;
using quorvale::hexmap::HexHelper;
using quorvale::hexmap::RoadTable;
using Path = std::vector<Cell>;
using quorvale::bench::ReferencePathFinding;

constexpr int MAP_SIZE = 120;

// ---- Reference: the shared literal obstacle search, and pricing by plain set lookups. ----

int ReferenceCountNew(const Path& path, const std::unordered_map<Cell, int>& roads) {
  int count = 0;
  for (Cell cell : path) {
    count += roads.count(cell) == 0 ? 1 : 0;
  }
  return count;
}

// ---- The world and the drags, the same for both. ----

struct Drag {
  Cell start;
  std::vector<Cell> targets;
};

struct World {
  CellSet obstacles;
  std::unordered_set<Cell> referenceObstacles;
  RoadTable roads;
  std::unordered_map<Cell, int> referenceRoads;
  std::vector<Drag> drags;
};

bool Inside(Cell cell) {
  return cell.x >= 0 && cell.x < MAP_SIZE && cell.y >= 0 && cell.y < MAP_SIZE;
}

Cell RandomCell(Random& random) {
  return Cell{random.Range(0, MAP_SIZE), random.Range(0, MAP_SIZE)};
}

const World& TheWorld() {
  static const World world = [] {
    World w;
    Random random(20261222);
    // Building footprints of three cells in a row, as the shipped buildings are, over about 8% of the map.
    for (int i = 0; i < 400; ++i) {
      const Cell at = RandomCell(random);
      for (int dx = 0; dx < 3; ++dx) {
        const Cell cell{at.x + dx, at.y};
        if (Inside(cell)) {
          w.obstacles.Insert(cell);
          w.referenceObstacles.insert(cell);
        }
      }
    }
    // Roads already laid: random walks through free cells.
    for (int i = 0; i < 40; ++i) {
      Cell cell = RandomCell(random);
      for (int step = 0; step < 25; ++step) {
        if (Inside(cell) && !w.obstacles.Contains(cell)) {
          w.roads.GetOrAdd(cell);
          w.referenceRoads[cell] = 1;
        }
        cell = HexHelper::NeighborsOffset(cell)[static_cast<std::size_t>(random.Below(6))];
      }
    }
    // Drags: the target marker walks up to 30 cells away from its first cell, one neighbour per frame.
    while (w.drags.size() < 24) {
      Drag drag{RandomCell(random), {}};
      Cell target = RandomCell(random);
      if (w.obstacles.Contains(drag.start) || HexHelper::OffsetDistance(drag.start, target) > 40) {
        continue;
      }
      const std::size_t direction = static_cast<std::size_t>(random.Below(6));
      for (int step = 0; step < 12 && Inside(target); ++step) {
        if (!w.obstacles.Contains(target)) {
          drag.targets.push_back(target);
        }
        target =
            HexHelper::NeighborsOffset(target)[step % 3 == 2 ? static_cast<std::size_t>(random.Below(6)) : direction];
      }
      if (!drag.targets.empty()) {
        w.drags.push_back(std::move(drag));
      }
    }
    return w;
  }();
  return world;
}

struct Proposal {
  Path path;
  int newCells = 0;
};

// What road mode does per marker move: hand a frozen copy to the runner, apply the result on "the main thread".
Proposal GameProposal(quorvale::platform::testing::ManualTaskRunner& runner, const World& w, Cell start, Cell target) {
  Proposal proposal;
  HexHelper::PathFindingAsync(runner, start, target, w.obstacles, [&](Path path) {
    proposal.newCells = 0;
    for (Cell cell : path) {
      proposal.newCells += w.roads.Contains(cell) ? 0 : 1;
    }
    proposal.path = std::move(path);
  });
  runner.RunAll();
  runner.RunContinuations();
  return proposal;
}

Proposal ReferenceProposal(const World& w, Cell start, Cell target) {
  const std::unordered_set<Cell> frozen = w.referenceObstacles;
  Proposal proposal;
  proposal.path = ReferencePathFinding(start, target, frozen);
  proposal.newCells = ReferenceCountNew(proposal.path, w.referenceRoads);
  return proposal;
}

std::size_t ProposalCount(const World& w) {
  std::size_t count = 0;
  for (const Drag& drag : w.drags) {
    count += drag.targets.size();
  }
  return count;
}

void CheckIdentical() {
  static const bool checked = [] {
    const World& w = TheWorld();
    quorvale::platform::testing::ManualTaskRunner runner;
    std::size_t found = 0;
    for (const Drag& drag : w.drags) {
      for (Cell target : drag.targets) {
        const Proposal game = GameProposal(runner, w, drag.start, target);
        const Proposal reference = ReferenceProposal(w, drag.start, target);
        if (game.path != reference.path || game.newCells != reference.newCells) {
          std::fprintf(stderr, "proposal differs from the reference: (%d,%d) -> (%d,%d)\n", drag.start.x, drag.start.y,
                       target.x, target.y);
          std::abort();
        }
        found += game.path.empty() ? 0 : 1;
      }
    }
    std::fprintf(stderr,
                 "road proposals: %zu drags, %zu proposals (%zu with a path), %zu obstacle cells, %zu road "
                 "cells; game and reference identical\n",
                 w.drags.size(), ProposalCount(w), found, w.obstacles.Size(), w.roads.Size());
    return true;
  }();
  (void)checked;
}

void BM_RoadProposalDrag(benchmark::State& state) {
  CheckIdentical();
  const World& w = TheWorld();
  quorvale::platform::testing::ManualTaskRunner runner;
  for (auto _ : state) {
    for (const Drag& drag : w.drags) {
      for (Cell target : drag.targets) {
        benchmark::DoNotOptimize(GameProposal(runner, w, drag.start, target));
      }
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ProposalCount(w)));
}
BENCHMARK(BM_RoadProposalDrag)->Unit(benchmark::kMillisecond);

void BM_RoadProposalDragReference(benchmark::State& state) {
  CheckIdentical();
  const World& w = TheWorld();
  for (auto _ : state) {
    for (const Drag& drag : w.drags) {
      for (Cell target : drag.targets) {
        benchmark::DoNotOptimize(ReferenceProposal(w, drag.start, target));
      }
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ProposalCount(w)));
}
BENCHMARK(BM_RoadProposalDragReference)->Unit(benchmark::kMillisecond);

// ---- Upgrade-mode marker moves on 10,000 road cells. ----

class NoToasts final : public quorvale::services::Toasts {
 public:
  void ShowMessage(std::string, quorvale::services::ToastPosition, float) override {}
  void ShowTerm(std::string_view, quorvale::services::ToastPosition, float) override {}
};

constexpr int NETWORK_ROWS = 40;
constexpr int NETWORK_ROW_CELLS = 249;

// Forty long roads on the even rows, each joined to the next at its west end through the odd row between them: 9,999
// cells, and one more at the end of the last road.
RoadTable UpgradeNetwork() {
  RoadTable table;
  auto link = [&table](Cell a, Cell b) {
    table.GetOrAdd(a).Neighbors.push_back(b);
    table.GetOrAdd(b).Neighbors.push_back(a);
  };
  for (int row = 0; row < NETWORK_ROWS; ++row) {
    const int y = 2 * row;
    const int cells = NETWORK_ROW_CELLS + (row == NETWORK_ROWS - 1 ? 1 : 0);
    for (int x = 0; x + 1 < cells; ++x) {
      link({x, y}, {x + 1, y});
    }
    if (row + 1 < NETWORK_ROWS) {
      link({0, y}, {0, y + 1});
      link({0, y + 1}, {0, y + 2});
    }
  }
  return table;
}

enum class MoveKind { ALONG, ACROSS, OFF_ROAD };
constexpr std::size_t MOVE_KINDS = 3;

// The road controller in upgrade mode with the network loaded as a saved game brings it.
struct UpgradeWorld {
  UpgradeWorld() {
    quorvale::roads::RoadContent content;
    quorvale::roads::RoadLevel level;
    level.Level = 1;
    level.Speed = 1.0F;
    level.Folder = "level1/{file}.png";
    content.levels.push_back(level);
    content.obstacleTile = "obstacle.png";
    roads = std::make_unique<quorvale::roads::RoadController>(
        quorvale::roads::RoadController::Platform{store, map, runner, scheduler}, content, toasts, [] { return true; });
    store.SetString(quorvale::roads::RoadController::SAVE_KEY, quorvale::hexmap::RoadTableToJson(UpgradeNetwork()));
    roads->LoadRoads();
    roads->SetUpgradeMode(true);
    // The selection is a road's plain stretch, from its dead east end; the target marker is dragged back along it,
    // as a player shortens or lengthens what is to be upgraded, then over the next road up, then beside the roads.
    for (int x = 200; x < 230; ++x) {
      targets[static_cast<std::size_t>(MoveKind::ALONG)].push_back({x, 20});
      targets[static_cast<std::size_t>(MoveKind::ACROSS)].push_back({x, 22});
      targets[static_cast<std::size_t>(MoveKind::OFF_ROAD)].push_back({x, 21});
    }
  }

  quorvale::platform::testing::MemoryPreferenceStore store;
  quorvale::platform::HeadlessTileMap map;
  quorvale::platform::testing::ManualTaskRunner runner;
  quorvale::platform::FrameScheduler scheduler;
  NoToasts toasts;
  std::unique_ptr<quorvale::roads::RoadController> roads;
  Cell start{NETWORK_ROW_CELLS - 1, 20};
  std::array<std::vector<Cell>, MOVE_KINDS> targets;
};

UpgradeWorld& TheUpgradeWorld() {
  static UpgradeWorld world;
  return world;
}

Path GameMarkerMove(UpgradeWorld& w, Cell target) {
  Path found;
  w.roads->SearchProposal(w.start, target, [&found](Path path) { found = std::move(path); });
  w.runner.RunAll();
  w.runner.RunContinuations();
  return found;
}

// Each move hands the search a copy of the live table.
Path ReferenceMarkerMove(UpgradeWorld& w, Cell target) {
  Path found;
  HexHelper::RoadPathFindingAsync(w.runner, w.start, target, w.roads->RoadNeighbours(),
                                  [&found](Path path) { found = std::move(path); });
  w.runner.RunAll();
  w.runner.RunContinuations();
  return found;
}

void CheckUpgradeIdentical() {
  static const bool checked = [] {
    UpgradeWorld& w = TheUpgradeWorld();
    if (w.roads->RoadNeighbours().Size() != 10000) {
      std::fprintf(stderr, "the upgrade network has %zu road cells, not 10,000\n", w.roads->RoadNeighbours().Size());
      std::abort();
    }
    for (std::size_t kind = 0; kind < MOVE_KINDS; ++kind) {
      std::size_t longest = 0;
      for (Cell target : w.targets[kind]) {
        const Path game = GameMarkerMove(w, target);
        const bool expectPath = kind != static_cast<std::size_t>(MoveKind::OFF_ROAD);
        if (game.empty() == expectPath || game != ReferenceMarkerMove(w, target)) {
          std::fprintf(stderr, "upgrade proposal differs from the reference or from what the kind wants: -> (%d,%d)\n",
                       target.x, target.y);
          std::abort();
        }
        longest = std::max(longest, game.size());
      }
      std::fprintf(stderr,
                   "upgrade marker moves, kind %zu: %zu targets, longest path %zu cells; game and reference "
                   "identical\n",
                   kind, w.targets[kind].size(), longest);
    }
    return true;
  }();
  (void)checked;
}

template <typename Move>
void RunMarkerMoves(benchmark::State& state, std::size_t kind, Move move) {
  CheckUpgradeIdentical();
  UpgradeWorld& w = TheUpgradeWorld();
  const std::vector<Cell>& targets = w.targets[kind];
  std::size_t next = 0;
  std::size_t cells = 0;
  for (auto _ : state) {
    const Path path = move(w, targets[next]);
    cells += path.size();
    next = (next + 1) % targets.size();
  }
  benchmark::DoNotOptimize(cells);
  state.counters["road_cells"] = static_cast<double>(w.roads->RoadNeighbours().Size());
}

// The move's road table changes by nothing, but it is an edit: the frozen form is let go and made again at the next
// move, which is what a player's road edit in road mode costs the proposals.
void BM_UpgradeSnapshot(benchmark::State& state) {
  CheckUpgradeIdentical();
  UpgradeWorld& w = TheUpgradeWorld();
  for (auto _ : state) {
    w.roads->AddNeighbours(w.start, {w.start.x - 1, w.start.y});
    benchmark::DoNotOptimize(w.roads->RoadSnapshot());
  }
  state.counters["road_cells"] = static_cast<double>(w.roads->RoadNeighbours().Size());
}
BENCHMARK(BM_UpgradeSnapshot)->Unit(benchmark::kMicrosecond);

constexpr std::array<const char*, MOVE_KINDS> MOVE_NAMES = {"along", "across", "off_road"};

const bool MARKER_MOVES_REGISTERED = [] {
  for (std::size_t kind = 0; kind < MOVE_KINDS; ++kind) {
    const std::string name = MOVE_NAMES[kind];
    benchmark::RegisterBenchmark(("BM_UpgradeMarkerMove/" + name).c_str(), [kind](benchmark::State& state) {
      RunMarkerMoves(state, kind, GameMarkerMove);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_UpgradeMarkerMoveReference/" + name).c_str(), [kind](benchmark::State& state) {
      RunMarkerMoves(state, kind, ReferenceMarkerMove);
    })->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
