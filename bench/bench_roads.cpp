// The road layer and the stored record of a 10,000-cell network: the game's SetRoadTiles and SaveRoads against plain
// references that recompute the same results literally (a list of tie cells searched from the front, a node-based
// lamp map, every tile name built with a search of the links per direction; a serializer writing the record by
// string concatenation). Both must agree before anything is timed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/log.h"
#include "hexmap/hex_helper.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/headless_tile_map.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "roads/road_controller.h"
#include "services/toasts.h"

namespace {

using quorvale::hexmap::Cell;
using quorvale::hexmap::Direction;
using quorvale::hexmap::HexHelper;
using quorvale::hexmap::Road;
using quorvale::hexmap::RoadTable;
namespace platform = quorvale::platform;
namespace roads = quorvale::roads;
namespace services = quorvale::services;

// Times redrawing and saving a 10,000-cell road network beside literal versions of the same work.
// Each benchmark builds its own World, whose constructor lays and upgrades the roads through the
// controller's calls. ReferenceTiles and ReferenceRecord read the controller's road table and
// recompute from it the tiles, ties and lamps, or the JSON text. The game's tile drawing and its
// changed save are checked against them before their timed loops, and a mismatch aborts the
// program. SetRoadTiles has to run before CheckTiles, which reads the ties, tiles and lamps that
// the drawing leaves behind.
constexpr int SIDE = 100;

roads::RoadContent Content() {
  roads::RoadContent content;
  for (int level = 1; level <= 3; ++level) {
    roads::RoadLevel road;
    road.Level = level;
    // Keep "{file}" in the folder text: ReferenceTiles searches for it and puts the tile name in
    // its place, and std::string::replace throws when the search finds nothing.
    road.Folder = "art/roads/level" + std::to_string(level) + "/{file}.png";
    content.levels.push_back(road);
  }
  content.obstacleTile = "obstacle.png";
  content.highlightTile = "marker.png";
  return content;
}

// A grid of 100 rows of 100 cells, each row a straight road, the rows joined at alternate ends into one long
// serpentine with junctions every tenth column; the levels run in bands of 1, 2 and 3 so that every kind of tile,
// tie and lamp appears.
class NoToasts final : public services::Toasts {
 public:
  void ShowMessage(std::string, services::ToastPosition, float) override {}
  void ShowTerm(std::string_view, services::ToastPosition, float) override {}
};

struct World {
  World() : roads({store, map, tasks, scheduler}, Content(), toasts, [] { return false; }) {
    for (int y = 0; y < SIDE; ++y) {
      std::vector<Cell> row;
      for (int x = 0; x < SIDE; ++x) {
        row.push_back({x, y, 0});
      }
      roads.SetPathWithDirection(row);
      roads.DrawRoad();
      if (y > 0) {
        // Even rows are linked to the row above at columns 0, 10, up to 90. Odd rows start at
        // column 99, so the step of 10 ends the loop after a single link.
        for (int x = (y % 2 == 0 ? 0 : SIDE - 1); x < SIDE; x += 10) {
          roads.SetPathWithDirection({{x, y - 1, 0}, {x, y, 0}});
          roads.DrawRoad();
        }
      }
    }
    // The threshold is 2 in the first pass and 1 in the second, so cells of the first band are
    // picked again in the second. In row 0, x = 60 gives 60 / 25 = 2 and is in both bands, x = 30
    // gives 1 and is only in the second, and x = 0 is in neither. Each band is collected in full
    // before the controller is called, so the table is not changed while it is being walked.
    for (int level = 2; level <= 3; ++level) {
      std::vector<Cell> band;
      for (const auto& [cell, road] : roads.RoadNeighbours()) {
        if (cell.y % 3 >= 3 - level + 1 || (cell.x / 25) % 3 >= 3 - level + 1) {
          band.push_back(cell);
        }
      }
      roads.SetPathWithDirection(band);
      roads.UpgradeRoad();
    }
  }

  // The controller is handed the members above it, so it stays last: members are built in
  // declaration order and destroyed in reverse.
  platform::testing::MemoryPreferenceStore store;
  platform::HeadlessTileMap map;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameScheduler scheduler;
  NoToasts toasts;
  roads::RoadController roads;
};

// ---- References ----

struct ReferenceTile {
  bool tie = false;
  std::string image;
  bool lamp = false;
  float rotation = 0;
};

// Works in two passes: the first walks the table in its own order, deciding ties and names and
// collecting lamps, and the second copies the lamps onto the finished tiles. The result keeps the
// table's order, one entry per cell.
std::vector<std::pair<Cell, ReferenceTile>> ReferenceTiles(const RoadTable& table,
                                                           const roads::RoadController& levels) {
  std::vector<Cell> ties;
  std::map<std::pair<int, int>, float> lamps;
  std::vector<std::pair<Cell, ReferenceTile>> out;
  for (const auto& [cell, road] : table) {
    ReferenceTile tile;
    // Ties are chosen greedily, so the outcome depends on the table's order. A cell with exactly
    // two links becomes a tie unless one of them already is. Along a straight run visited end to
    // end, the end cell has one link and is no tie, the next is a tie, the one after is not, and
    // so on.
    if (road.Neighbors.size() == 2 && std::find(ties.begin(), ties.end(), road.Neighbors[0]) == ties.end() &&
        std::find(ties.begin(), ties.end(), road.Neighbors[1]) == ties.end()) {
      ties.push_back(cell);
      tile.tie = true;
    }
    std::string pattern;
    // Character d of the pattern stands for direction d, so a road linked in directions 0 and 3
    // gives "100100". A link to a cell that is not adjacent matches no direction and adds no "1".
    for (int d = 0; d < 6; ++d) {
      const Cell next = HexHelper::GetNeighbor(cell, static_cast<Direction>(d));
      bool linked = false;
      for (const Cell link : road.Neighbors) {
        linked = linked || link == next;
      }
      pattern += linked ? "1" : "0";
    }
    std::string name = pattern;
    const bool straight = pattern == "100100" || pattern == "010010" || pattern == "001001";
    // Only straight pieces of level 2 and up show their tie in the name: at level 2 a tie gives
    // "art/roads/level2/100100_.png". A level 1 tie keeps the plain name, though its tie flag is
    // still set. At level 3 a straight piece is either a tie or a lamp, not both.
    if (straight && road.Level >= 2) {
      if (tile.tie) {
        name += "_";
      }
      if (road.Level == 3 && !tile.tie) {
        lamps.emplace(std::pair{cell.x, cell.y}, pattern == "100100" ? 180.0F : 0.0F);
      }
    }
    // A cell without a matching link keeps an empty image, which CheckTiles treats as equal to no
    // tile on the map.
    if (pattern != "000000") {
      std::string folder = levels.GetRoadLevel(road.Level).Folder;
      folder.replace(folder.find("{file}"), 6, name);
      tile.image = folder;
    }
    out.emplace_back(cell, tile);
  }
  for (auto& [cell, tile] : out) {
    const auto it = lamps.find({cell.x, cell.y});
    tile.lamp = it != lamps.end();
    tile.rotation = tile.lamp ? it->second : 0.0F;
  }
  return out;
}

std::string CellText(Cell cell) {
  return "{\"x\":" + std::to_string(cell.x) + ",\"y\":" + std::to_string(cell.y) + ",\"z\":" + std::to_string(cell.z) +
         "}";
}

// An unlinked level 1 cell at the origin gives
// {"Key":{"x":0,"y":0,"z":0},"Value":{"Neighbors":[],"Level":1,"Tie":false,"Lamp":false}}, and an
// empty table gives "[]". The comparison is on exact text, so key order and the absence of spaces
// matter.
std::string ReferenceRecord(const RoadTable& table) {
  std::string text = "[";
  bool first = true;
  for (const auto& [cell, road] : table) {
    if (!first) {
      text += ",";
    }
    first = false;
    text += "{\"Key\":" + CellText(cell) + ",\"Value\":{\"Neighbors\":[";
    for (std::size_t i = 0; i < road.Neighbors.size(); ++i) {
      text += (i > 0 ? "," : "") + CellText(road.Neighbors[i]);
    }
    text += "],\"Level\":" + std::to_string(road.Level) + ",\"Tie\":" + (road.Tie ? "true" : "false") +
            ",\"Lamp\":" + (road.Lamp ? "true" : "false") + "}}";
  }
  return text + "]";
}

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "bench_roads: the game and the reference differ: %s\n", what);
    std::abort();
  }
}

void CheckTiles(const World& world) {
  const auto reference = ReferenceTiles(world.roads.RoadNeighbours(), world.roads);
  Require(reference.size() == world.roads.RoadNeighbours().Size(), "cell count");
  std::size_t lamps = 0;
  for (const auto& [cell, tile] : reference) {
    // The cell came from this same table, which nothing changes in between, so the lookup finds
    // it.
    const Road& road = *world.roads.RoadNeighbours().Find(cell);
    const auto* shown = world.map.GetTile(platform::MapLayer::Road, roads::ToMapCell(cell));
    Require(road.Tie == tile.tie, "tie");
    Require((shown != nullptr ? shown->image : std::string()) == tile.image, "tile image");
    const auto lamp = world.roads.Lamps().find(cell);
    Require((lamp != world.roads.Lamps().end()) == tile.lamp, "lamp");
    // The iterator is read only when a lamp is expected, and the check before has by then proved
    // that it exists. Exact float comparison works because the reference uses just 0 and 180.
    Require(!tile.lamp || lamp->second.rotationY == tile.rotation, "lamp rotation");
    lamps += tile.lamp ? 1 : 0;
  }
  // Catches lamps left on cells that are no longer roads, which the walk over road cells cannot
  // see.
  Require(lamps == world.roads.Lamps().size(), "lamp count");
}

void BM_SetRoadTiles(benchmark::State& state) {
  World world;
  world.roads.SetRoadTiles();
  CheckTiles(world);
  for (auto _ : state) {
    world.roads.SetRoadTiles();
  }
  state.counters["cells"] = static_cast<double>(world.roads.RoadNeighbours().Size());
}

void BM_SetRoadTilesReference(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    // Without DoNotOptimize the compiler could drop the unused result. This side only computes the
    // tile list and puts nothing on a map.
    benchmark::DoNotOptimize(ReferenceTiles(world.roads.RoadNeighbours(), world.roads));
  }
}

// Every iteration writes: a spare road cell is added or removed (untimed) so the record always changed.
void BM_SaveRoads(benchmark::State& state) {
  World world;
  world.roads.SaveRoads();
  Require(world.store.GetString("roads") == ReferenceRecord(world.roads.RoadNeighbours()), "record text");
  bool spare = false;
  for (auto _ : state) {
    state.PauseTiming();
    if (spare) {
      world.roads.RemoveNeighbours({-5, -5, 0});
    } else {
      // The spare pair has negative coordinates, outside the 0 to 99 grid, so it touches none of
      // the roads World laid. Odd iterations add it and even ones take it away.
      world.roads.AddNeighbours({-5, -5, 0}, {-6, -5, 0});
    }
    spare = !spare;
    state.ResumeTiming();
    world.roads.SaveRoads();
  }
  state.counters["bytes"] = static_cast<double>(world.store.GetString("roads").size());
}

void BM_SaveRoadsUnchanged(benchmark::State& state) {
  World world;
  world.roads.SaveRoads();
  // The count is taken after the first save, so a later flush by any of the timed saves shows up
  // as a difference after the loop.
  const int flushes = world.store.FlushCount();
  for (auto _ : state) {
    world.roads.SaveRoads();
  }
  Require(world.store.FlushCount() == flushes, "an unchanged record is not written");
}

void BM_SaveRoadsReference(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    world.store.SetString("roads", ReferenceRecord(world.roads.RoadNeighbours()));
    world.store.Flush();
  }
}

BENCHMARK(BM_SetRoadTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetRoadTilesReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRoads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRoadsUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRoadsReference)->Unit(benchmark::kMillisecond);

}  // namespace
