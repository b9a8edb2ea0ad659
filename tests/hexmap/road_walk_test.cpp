#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hexmap/hex_helper.h"
#include "hexmap_test_support.h"

namespace quorvale::hexmap {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Path = std::vector<Cell>;

// A stretch along row 0 from (0,0) to (4,0), and a branch from (3,0) up to (3,1), (3,2): (3,0) is a junction.
RoadTable StretchWithBranch() {
  RoadTable table;
  DrawPath(table, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  DrawPath(table, {{3, 0}, {3, 1}, {3, 2}});
  return table;
}

// The six cells around (0,0), linked in a closed loop without a junction.
RoadTable Loop() {
  const auto ring = HexHelper::NeighborsOffset({0, 0});
  Path path(ring.begin(), ring.end());
  path.push_back(ring[0]);
  RoadTable table;
  DrawPath(table, path);
  return table;
}

TEST(FindRoadStartEndTest, WalksBothWaysToDeadEndsOrTheCellsBeforeAJunction) {
  const RoadTable branch = StretchWithBranch();
  RoadTable straight;
  DrawPath(straight, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  RoadTable withLoopTail = Loop();
  // A tail off the loop at (0,1) turns that loop cell into a junction.
  DrawPath(withLoopTail, {{0, 1}, {0, 2}});
  RoadTable lonely;
  lonely.GetOrAdd({7, 7});

  struct Case {
    const char* what;
    const RoadTable& table;
    Cell tapped;
    Path expected;
  };
  const Case cases[] = {
      {"middle of a plain stretch", straight, {2, 0}, {{0, 0}, {4, 0}}},
      {"next to a dead end", straight, {1, 0}, {{0, 0}, {4, 0}}},
      {"a dead end itself", straight, {4, 0}, {{4, 0}}},
      {"towards a junction", branch, {1, 0}, {{0, 0}, {2, 0}}},
      {"between junction and dead end", branch, {3, 1}, {{3, 1}, {3, 2}}},
      {"the junction itself", branch, {3, 0}, {{3, 0}}},
      {"a loop without junction", Loop(), {1, 0}, {{1, 0}}},
      {"a loop with a junction", withLoopTail, {0, -1}, {{1, 0}, {-1, 1}}},
      {"a cell outside the table", straight, {9, 9}, {{9, 9}}},
      {"a road cell without links", lonely, {7, 7}, {{7, 7}}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(HexHelper::FindRoadStartEnd(c.tapped, c.tapped, c.table), ElementsAreArray(c.expected)) << c.what;
  }
}

TEST(FindRoadStartEndTest, LongStretchesAndDamagedLinksStillEnd) {
  // A stretch far longer than any call stack would like.
  Path row;
  for (int x = 0; x < 200000; ++x) {
    row.push_back({x, 0});
  }
  RoadTable longRow;
  DrawPath(longRow, row);
  EXPECT_THAT(HexHelper::FindRoadStartEnd({100000, 0}, {100000, 0}, longRow), ElementsAre(Cell{0, 0}, Cell{199999, 0}));

  // One-way links (a damaged stored record) that circle without passing the tapped cell again: followed literally
  // the walk would never end. It stops once it has taken as many steps as the table could hold, finding no end.
  RoadTable damaged;
  damaged.Insert({0, 0}, Road{{{1, 0}, {50, 50}}});
  damaged.Insert({1, 0}, Road{{{2, 0}, {51, 50}}});
  damaged.Insert({2, 0}, Road{{{1, 1}, {52, 50}}});
  damaged.Insert({1, 1}, Road{{{1, 0}, {53, 50}}});
  EXPECT_THAT(HexHelper::FindRoadStartEnd({0, 0}, {0, 0}, damaged), ElementsAre(Cell{0, 0}));
}

TEST(RemoveStraightRoadTest, KeepsTurnsLevelChangesAndTheTwoCellsAtEachEnd) {
  const Path straight5{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  // Along row 0, then turning up-right at (3,0).
  const Path turning{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {4, 2}};
  RoadTable uniform;
  DrawPath(uniform, straight5);
  DrawPath(uniform, turning);
  RoadTable levelChange = uniform;
  levelChange.Find({3, 0})->Level = 2;
  levelChange.Find({4, 0})->Level = 2;

  struct Case {
    const char* what;
    const RoadTable& table;
    Path path;
    Path expected;
  };
  const Case cases[] = {
      {"empty", uniform, {}, {}},
      {"one cell comes back unchanged", uniform, {{0, 0}}, {{0, 0}}},
      {"two cells come back unchanged", uniform, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
      {"three cells repeat the middle one", uniform, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {1, 0}, {2, 0}}},
      {"four cells come back whole", uniform, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"straight, one level", uniform, straight5, {{0, 0}, {1, 0}, {3, 0}, {4, 0}}},
      {"level change between the third and fourth cell", levelChange, straight5, straight5},
      {"a turn", uniform, turning, {{0, 0}, {1, 0}, {3, 0}, {3, 1}, {4, 2}}},
      {"cells off the road read as level 0", RoadTable{}, straight5, {{0, 0}, {1, 0}, {3, 0}, {4, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(HexHelper::RemoveStraightRoad(c.path, c.table), ElementsAreArray(c.expected)) << c.what;
  }
  EXPECT_EQ(HexHelper::GetRoadLevel({3, 0}, levelChange), 2);
  EXPECT_EQ(HexHelper::GetRoadLevel({0, 0}, levelChange), 1);
  EXPECT_EQ(HexHelper::GetRoadLevel({8, 8}, levelChange), 0);
}

}  // namespace
}  // namespace quorvale::hexmap
