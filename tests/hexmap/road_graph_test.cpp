#include "hexmap/road_graph.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "base/random.h"
#include "hexmap/hex_helper.h"
#include "hexmap_test_support.h"

namespace quorvale::hexmap {
namespace {

using ::testing::IsEmpty;
using Path = std::vector<Cell>;

constexpr const char* ROAD_LIMIT_LINE = "RoadPathFinding: PriorityQueue over 1000 elements!";

int CountLimitLines(const log::Capture& capture) {
  int count = 0;
  for (const std::string& written : capture.Lines()) {
    count += written.find(ROAD_LIMIT_LINE) != std::string::npos ? 1 : 0;
  }
  return count;
}

Cell RandomCell(Random& random, int reach) {
  return Cell{random.Range(-reach, reach + 1), random.Range(-reach, reach + 1)};
}

// Roads as players lay them (walks that keep their heading for a while, so they run straight, cross, branch and close
// loops), then the damage a stored record can carry: one-way links, links to cells that are not neighbours, links
// and entries off the map plane, and roads removed without their neighbours letting go of them.
RoadTable RandomRoads(Random& random, int reach) {
  RoadTable table;
  const int walks = random.Range(1, 12);
  for (int w = 0; w < walks; ++w) {
    Path walk{RandomCell(random, reach)};
    auto heading = static_cast<Direction>(random.Below(DIRECTION_COUNT));
    const int length = random.Range(1, 40);
    for (int i = 0; i < length; ++i) {
      if (random.Below(3) == 0) {
        heading = static_cast<Direction>(random.Below(DIRECTION_COUNT));
      }
      walk.push_back(HexHelper::GetNeighbor(walk.back(), heading));
    }
    DrawPath(table, walk, random.Range(1, 4));
  }
  std::vector<Cell> cells;
  for (const auto& [cell, road] : table) {
    cells.push_back(cell);
  }
  const int damage = random.Range(0, 6);
  for (int i = 0; i < damage && !cells.empty(); ++i) {
    const Cell cell = cells[random.Below(static_cast<uint32_t>(cells.size()))];
    if (!table.Contains(cell)) {
      continue;
    }
    const Cell beside = HexHelper::NeighborsOffset(cell)[random.Below(DIRECTION_COUNT)];
    switch (random.Below(5)) {
      case 0:
        table.Find(cell)->Neighbors.push_back(beside);
        break;
      case 1:
        table.Find(cell)->Neighbors.push_back(Cell{cell.x + 2, cell.y});
        break;
      case 2:
        table.Find(cell)->Neighbors.push_back(Cell{beside.x, beside.y, 1});
        break;
      case 3:
        table.Insert(Cell{beside.x, beside.y, 1}, Road{{cell}, 1, false, false});
        break;
      default:
        table.Remove(cell);
        break;
    }
  }
  return table;
}

// The graph must find, for every start and target, the very list the table search finds: same cells, same order,
// found and not found alike. Ends are drawn on and off the roads, equal ends and ends off the map plane included.
TEST(RoadGraphTest, FindsWhatTheTableSearchFindsOnRandomRoads) {
  Random random(7157);
  std::size_t found = 0;
  std::size_t notFound = 0;
  for (int t = 0; t < 300; ++t) {
    const int reach = random.Range(2, 20);
    const RoadTable table = RandomRoads(random, reach);
    const RoadGraph graph(table);
    std::vector<Cell> roads;
    for (const auto& [cell, road] : table) {
      roads.push_back(cell);
    }
    const auto end = [&]() {
      if (!roads.empty() && random.Below(4) != 0) {
        return roads[random.Below(static_cast<uint32_t>(roads.size()))];
      }
      return RandomCell(random, reach + 2);
    };
    for (int q = 0; q < 30; ++q) {
      Cell start = end();
      Cell target = random.Below(20) == 0 ? start : end();
      if (random.Below(20) == 0) {
        target.z = 2;
      }
      const Path expected = HexHelper::RoadPathFinding(start, target, table);
      ASSERT_EQ(graph.FindPath(start, target), expected)
          << "table " << t << ": (" << start.x << "," << start.y << "," << start.z << ") -> (" << target.x << ","
          << target.y << "," << target.z << ")";
      (expected.empty() ? notFound : found) += 1;
    }
  }
  // The draw must have asked both kinds of question often, or the comparison proves little.
  EXPECT_GT(found, 2000u);
  EXPECT_GT(notFound, 1000u);
}

// A disc of roads whose only way to the target is a detour leaving its far side: the search floods the disc first.
// A small disc is flooded within the open-list limit and the detour is found; a wide one passes the limit, and the
// graph gives up there too, with the same line, though the target is reachable.
TEST(RoadGraphTest, GivesUpAtTheOpenListLimitWhereTheTableSearchDoes) {
  for (const int radius : {20, 170}) {
    SCOPED_TRACE(radius);
    RoadTable table = RoadDisc(radius);
    const int r = radius + 5;
    const std::vector<Cell> corners{{-radius, 0}, {-r, 0}, {-r, -r}, {r, -r}, {r, 0}};
    Path detour{corners.front()};
    for (std::size_t i = 1; i < corners.size(); ++i) {
      const Path line = HexHelper::GetFullLine(corners[i - 1], corners[i]);
      detour.insert(detour.end(), line.begin() + 1, line.end());
    }
    DrawPath(table, detour);
    const RoadGraph graph(table);
    const Cell target = corners.back();
    // The target is off the disc and its east neighbour is no road: only the detour leads there.
    ASSERT_FALSE(table.Find({radius, 0})->Neighbors.empty());
    EXPECT_EQ(HexHelper::OffsetDistance(target, {radius, 0}), 5);

    log::Capture capture;
    const Path expected = HexHelper::RoadPathFinding({0, 0}, target, table);
    EXPECT_EQ(CountLimitLines(capture), radius == 170 ? 1 : 0);
    capture.Clear();
    EXPECT_EQ(graph.FindPath({0, 0}, target), expected);
    EXPECT_EQ(CountLimitLines(capture), radius == 170 ? 1 : 0);
    EXPECT_EQ(expected.empty(), radius == 170);
  }
}

// What the graph holds: the z 0 roads and the z 0 cells they link to beside them, nothing else; a target no road
// leads to is answered without a search, so without the table search's limit line.
TEST(RoadGraphTest, HoldsOnlyCellsASearchCanStandOnAndAnswersHopelessTargetsAtOnce) {
  RoadTable table;
  DrawPath(table, {{0, 0}, {1, 0}, {2, 0}});
  table.Find({2, 0})->Neighbors.push_back({3, 0});     // a road removed without being let go of
  table.Find({2, 0})->Neighbors.push_back({9, 9});     // not a neighbour
  table.Find({0, 0})->Neighbors.push_back({0, 1, 1});  // off the map plane
  table.Insert({5, 5, 1}, Road{{{5, 6}}, 1, false, false});
  const RoadGraph graph(table);
  EXPECT_EQ(graph.NodeCount(), 4u);
  EXPECT_EQ(graph.FindPath({0, 0}, {3, 0}), HexHelper::RoadPathFinding({0, 0}, {3, 0}, table));
  EXPECT_EQ(graph.FindPath({0, 0}, {3, 0}).size(), 4u);
  EXPECT_THAT(graph.FindPath({3, 0}, {0, 0}), IsEmpty());

  const RoadTable disc = RoadDisc(170);
  log::Capture capture;
  EXPECT_THAT(RoadGraph(disc).FindPath({0, 0}, {400, 0}), IsEmpty());
  EXPECT_EQ(CountLimitLines(capture), 0);
  EXPECT_THAT(RoadGraph().FindPath({0, 0}, {1, 0}), IsEmpty());
  EXPECT_EQ(RoadGraph().FindPath({4, 4}, {4, 4, 3}), (Path{Cell{4, 4}}));
}

}  // namespace
}  // namespace quorvale::hexmap
