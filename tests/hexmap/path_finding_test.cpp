#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "hexmap/hex_helper.h"
#include "hexmap/priority_queue.h"
#include "hexmap_test_support.h"
#include "platform/runtime/thread_pool_task_runner.h"
#include "platform/testing/manual_task_runner.h"

namespace quorvale::hexmap {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Path = std::vector<Cell>;

constexpr const char* ROAD_LIMIT_LINE = "RoadPathFinding: PriorityQueue over 1000 elements!";
constexpr const char* DIRECTION_LIMIT_LINE = "PathFindingWithDirection: PriorityQueue over 1000 elements!";

int CountLines(const log::Capture& capture, const std::string& line) {
  int count = 0;
  for (const std::string& written : capture.Lines()) {
    count += written.find(line) != std::string::npos ? 1 : 0;
  }
  return count;
}

CellSet Ring(Cell center) {
  CellSet ring;
  for (Cell cell : HexHelper::NeighborsOffset(center)) {
    ring.Insert(cell);
  }
  return ring;
}

HexHelper::TileLayer LayerOf(const CellSet& cells) {
  return [&cells](Cell cell) { return cells.Contains(cell); };
}

Path CellsOf(const HexHelper::DirectedPath& path) {
  Path cells;
  for (const auto& [cell, direction] : path) {
    cells.push_back(cell);
  }
  return cells;
}

TEST(PriorityQueueTest, SmallestPriorityFirstAndEarliestAmongEquals) {
  PriorityQueue<int> queue;
  const std::pair<int, double> entries[] = {{1, 5}, {2, 3}, {3, 5}, {4, 3}, {5, 1}, {6, 3}, {7, 5}, {8, 0}};
  for (const auto& [item, priority] : entries) {
    queue.Enqueue(item, priority);
  }
  std::vector<int> order;
  order.push_back(queue.Dequeue());
  order.push_back(queue.Dequeue());
  // Entries enqueued later with a priority already present queue behind the earlier ones.
  queue.Enqueue(9, 3);
  queue.Enqueue(10, 1);
  while (queue.Count() > 0) {
    order.push_back(queue.Dequeue());
  }
  EXPECT_THAT(order, ElementsAre(8, 5, 10, 2, 4, 6, 9, 1, 3, 7));
  queue.Enqueue(11, 2);
  EXPECT_EQ(queue.Count(), 1u);
}

// Exact lists on open ground and around small obstacle sets; the order of the cells comes from the tie-breaks
// (neighbour order, earliest of equal priorities, step cost equal to the start-target distance).
TEST(PathFindingTest, ExactPathsFollowTheTieBreaks) {
  struct Case {
    Cell start, target;
    std::optional<CellSet> obstacles;
    Path expected;
  };
  const Case cases[] = {
      {{0, 0}, {3, 2}, std::nullopt, {{3, 2}, {2, 2}, {1, 2}, {0, 1}, {0, 0}}},
      {{0, 0}, {0, 3}, std::nullopt, {{0, 3}, {1, 2}, {0, 1}, {0, 0}}},
      {{2, 1}, {0, 0}, std::nullopt, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {{0, 0}, {1, 0}, std::nullopt, {{1, 0}, {0, 0}}},
      {{0, 0}, {3, 0}, CellSet{{1, 0}, {2, 0}}, {{3, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 0}}},
      {{0, 0}, {3, 0}, CellSet{{1, 0}, {2, 0}, {1, 1}, {0, 1}}, {{3, 0}, {2, -1}, {1, -1}, {0, -1}, {0, 0}}},
      {{0, 0}, {3, 2}, CellSet{}, {{3, 2}, {2, 2}, {1, 2}, {0, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const Path found = c.obstacles ? HexHelper::PathFinding(c.start, c.target, *c.obstacles)
                                   : HexHelper::PathFinding(c.start, c.target);
    EXPECT_THAT(found, ElementsAreArray(c.expected)) << "to " << c.target.x << "," << c.target.y;
    // The search over a tile layer takes the same steps and pairs each cell with the step that reached it.
    const CellSet none;
    const CellSet& blocked = c.obstacles ? *c.obstacles : none;
    const auto directed = HexHelper::PathFindingWithDirection(c.start, c.target, LayerOf(blocked));
    EXPECT_THAT(CellsOf(directed), ElementsAreArray(c.expected));
    for (std::size_t i = 0; i + 1 < directed.size(); ++i) {
      EXPECT_EQ(directed[i].second, HexHelper::CubeDirection(directed[i].first, directed[i + 1].first));
    }
    EXPECT_EQ(directed.back().second, (Cube{0, 0, 0}));
  }
}

TEST(PathFindingTest, StartEqualToTargetIsTheOneCellPathForEveryVariant) {
  const Cell cell{4, -3};
  const CellSet obstacles{{4, -3}, {5, -3}};
  const RoadTable noRoads;
  EXPECT_THAT(HexHelper::PathFinding(cell, cell), ElementsAre(cell));
  EXPECT_THAT(HexHelper::PathFinding(cell, cell, obstacles), ElementsAre(cell));
  EXPECT_THAT(HexHelper::PathFindingWithDirection(cell, cell, LayerOf(obstacles)),
              ElementsAre(std::pair{cell, Cube{0, 0, 0}}));
  EXPECT_THAT(HexHelper::RoadPathFinding(cell, cell, noRoads), ElementsAre(cell));
}

// An unreachable target on an unbounded map is given up only once the open list passes 1000 entries: silently for
// the obstacle set, with a log line for the layer search.
TEST(PathFindingTest, EnclosedOrBlockedTargetsExhaustTheOpenListLimit) {
  const Cell start{0, 0};
  const Cell target{6, 3};
  const CellSet ring = Ring(target);
  CellSet blockedTarget{target};
  {
    log::Capture capture;
    EXPECT_THAT(HexHelper::PathFinding(start, target, ring), IsEmpty());
    EXPECT_THAT(HexHelper::PathFinding(start, target, blockedTarget), IsEmpty());
    EXPECT_EQ(CountLines(capture, "PriorityQueue over 1000 elements!"), 0);
  }
  {
    log::Capture capture;
    EXPECT_THAT(HexHelper::PathFindingWithDirection(start, target, LayerOf(ring)), IsEmpty());
    EXPECT_EQ(CountLines(capture, DIRECTION_LIMIT_LINE), 1);
  }
  // The same ring with one gap is found again, and the search after a hopeless one starts clean.
  CellSet gap = ring;
  gap.Erase(HexHelper::GetNeighbor(target, HexHelper::Direction::LEFT));
  const Path found = HexHelper::PathFinding(start, target, gap);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), target);
  EXPECT_EQ(found.back(), start);
  EXPECT_EQ(found[1], HexHelper::GetNeighbor(target, HexHelper::Direction::LEFT));
  for (std::size_t i = 1; i < found.size(); ++i) {
    EXPECT_EQ(HexHelper::OffsetDistance(found[i - 1], found[i]), 1);
    EXPECT_FALSE(gap.Contains(found[i]));
  }
}

TEST(RoadPathFindingTest, FollowsOnlyLinksAndNeverStepsAcrossAdjacentUnlinkedCells) {
  // Two parallel stretches on rows 0 and 1, joined only at their left end: (0,0)-(1,0)-(2,0) and (0,1)-(1,1)-(2,1),
  // with (0,0) linked to (0,1). (2,0) and (2,1) are neighbours on the map but not linked.
  RoadTable table;
  DrawPath(table, {{2, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}});
  EXPECT_THAT(HexHelper::RoadPathFinding({2, 0}, {2, 1}, table),
              ElementsAre(Cell{2, 1}, Cell{1, 1}, Cell{0, 1}, Cell{0, 0}, Cell{1, 0}, Cell{2, 0}));
  // A one-way link (a damaged record) is followed only from the cell that holds it.
  table.Find({2, 0})->Neighbors.push_back({2, 1});
  EXPECT_THAT(HexHelper::RoadPathFinding({2, 0}, {2, 1}, table), ElementsAre(Cell{2, 1}, Cell{2, 0}));
  EXPECT_THAT(HexHelper::RoadPathFinding({2, 1}, {2, 0}, table),
              ElementsAre(Cell{2, 0}, Cell{1, 0}, Cell{0, 0}, Cell{0, 1}, Cell{1, 1}, Cell{2, 1}));

  log::Capture capture;
  // Two stretches that do not meet: the open list runs empty, no limit is reached.
  RoadTable apart;
  DrawPath(apart, {{0, 0}, {1, 0}});
  DrawPath(apart, {{2, 0}, {3, 0}});
  EXPECT_THAT(HexHelper::RoadPathFinding({0, 0}, {3, 0}, apart), IsEmpty());
  // A start outside the table has no links to follow.
  EXPECT_THAT(HexHelper::RoadPathFinding({9, 9}, {0, 0}, apart), IsEmpty());
  EXPECT_EQ(CountLines(capture, ROAD_LIMIT_LINE), 0);
}

TEST(RoadPathFindingTest, AWideNetworkWithoutTheTargetHitsTheLimitWithItsLogLine) {
  // The frontier of a search through a fully linked disc grows by six cells per ring, so a disc of radius 170
  // holds more than 1000 open entries before it is used up.
  const RoadTable disc = RoadDisc(170);
  log::Capture capture;
  EXPECT_THAT(HexHelper::RoadPathFinding({0, 0}, {400, 0}, disc), IsEmpty());
  EXPECT_EQ(CountLines(capture, ROAD_LIMIT_LINE), 1);
  // A smaller disc is used up before the limit: empty, and no line.
  capture.Clear();
  EXPECT_THAT(HexHelper::RoadPathFinding({0, 0}, {400, 0}, RoadDisc(20)), IsEmpty());
  EXPECT_EQ(CountLines(capture, ROAD_LIMIT_LINE), 0);
  // Inside the big disc the road search matches the open-ground search.
  EXPECT_EQ(HexHelper::RoadPathFinding({-30, 12}, {25, -40}, disc), HexHelper::PathFinding({-30, 12}, {25, -40}));
}

TEST(PathFindingAsyncTest, SearchesReadAFrozenCopyAndDeliverOnTheMainThread) {
  platform::testing::ManualTaskRunner runner;
  CellSet obstacles{{1, 0}, {2, 0}};
  RoadTable table;
  DrawPath(table, {{0, 0}, {1, 0}, {2, 0}});
  std::vector<Path> delivered;
  HexHelper::PathFindingAsync(runner, {0, 0}, {3, 0}, obstacles, [&](Path path) { delivered.push_back(path); });
  HexHelper::RoadPathFindingAsync(runner, {0, 0}, {2, 0}, table, [&](Path path) { delivered.push_back(path); });
  // The caller edits its own collections before the work runs; the searches see what they were given.
  obstacles.Clear();
  table.Remove({1, 0});
  EXPECT_EQ(runner.Pending(), 2u);
  runner.RunAll();
  EXPECT_TRUE(delivered.empty());
  runner.RunContinuations();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_THAT(delivered[0], ElementsAre(Cell{3, 0}, Cell{2, 1}, Cell{1, 1}, Cell{0, 1}, Cell{0, 0}));
  EXPECT_THAT(delivered[1], ElementsAre(Cell{2, 0}, Cell{1, 0}, Cell{0, 0}));
  EXPECT_EQ(runner.Pending(), 0u);
}

// On real worker threads, as the game runs them: each search keeps its own scratch, and the table or graph shared by
// several searches is only read. Results must match the same searches on this thread, found and not found alike.
TEST(PathFindingAsyncTest, SearchesOnWorkerThreadsMatchTheSameSearchesOnTheCallingThread) {
  platform::ThreadPoolTaskRunner runner(4);
  const auto disc = std::make_shared<const RoadTable>(RoadDisc(25));
  const auto graph = std::make_shared<const RoadGraph>(*disc);
  const CellSet fence = Ring({15, 15});
  struct Search {
    Cell start;
    Cell target;
  };
  std::vector<Search> searches;
  for (int i = 0; i < 16; ++i) {
    searches.push_back({{-12 + i, (i * 5) % 15 - 7}, {12 - i, 7 - (i * 3) % 15}});
  }
  searches.push_back({{0, 0}, {15, 15}});  // inside the fence: no open-ground path
  searches.push_back({{0, 0}, {40, 0}});   // off the disc: no road path

  constexpr int KINDS = 4;
  std::vector<std::optional<Path>> found(searches.size() * KINDS);
  for (std::size_t i = 0; i < searches.size(); ++i) {
    const auto [start, target] = searches[i];
    HexHelper::RoadPathFindingAsync(runner, start, target, disc, [&found, i](Path path) { found[i * KINDS] = path; });
    HexHelper::RoadPathFindingAsync(runner, start, target, *disc,
                                    [&found, i](Path path) { found[i * KINDS + 1] = path; });
    HexHelper::PathFindingAsync(runner, start, target, fence, [&found, i](Path path) { found[i * KINDS + 2] = path; });
    HexHelper::RoadPathFindingAsync(runner, start, target, graph,
                                    [&found, i](Path path) { found[i * KINDS + 3] = path; });
  }
  // Generous: the sanitizer build runs these several times slower.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (runner.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
    runner.RunContinuations();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  runner.RunContinuations();
  ASSERT_EQ(runner.Pending(), 0u);

  for (std::size_t i = 0; i < searches.size(); ++i) {
    const auto [start, target] = searches[i];
    SCOPED_TRACE(::testing::Message() << "search " << i);
    const Path road = HexHelper::RoadPathFinding(start, target, *disc);
    const Path ground = HexHelper::PathFinding(start, target, fence);
    EXPECT_EQ(found[i * KINDS], road);
    EXPECT_EQ(found[i * KINDS + 1], road);
    EXPECT_EQ(found[i * KINDS + 2], ground);
    EXPECT_EQ(found[i * KINDS + 3], road);
    // Only the two searches built to fail may come back empty.
    EXPECT_EQ(road.empty(), i == searches.size() - 1);
    EXPECT_EQ(ground.empty(), i == searches.size() - 2);
  }
}

}  // namespace
}  // namespace quorvale::hexmap
