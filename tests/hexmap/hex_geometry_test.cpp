/*
 * Checks the hex grid arithmetic that paths and roads rest on, with cells given as column and row
 * (offset) or as three cube coordinates that sum to zero. The order goes from simple to composed:
 * conversion, neighbour steps, distance, rounding, and then lines, which are checked by means of
 * the distance. Tables of worked values pin exact results, while sweeps and random pairs check
 * rules that must hold for other cells too.
 */
#include <set>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/random.h"
#include "hexmap/hex_helper.h"
#include "hexmap_test_support.h"

namespace quorvale::hexmap {
namespace {

using D = HexHelper::Direction;
using ::testing::ElementsAre;
using ::testing::Pair;

TEST(HexGeometryTest, OffsetAndCubeConvertBothWaysWithFloorOnNegativeRows) {
  struct Case {
    Cell cell;
    Cube cube;
  };
  // The cube z is the row, x is the column minus the row halved and rounded down, and y makes the
  // sum zero. For (0,-1) that is x = 0 - (-1) = 1. Rounding towards zero would give (0,1,-1),
  // which already belongs to (-1,-1), so two cells would share one cube.
  const Case cases[] = {
      {{0, 0}, {0, 0, 0}},    {{0, -1}, {1, 0, -1}},  {{1, 1}, {1, -2, 1}},   {{3, 2}, {2, -4, 2}},
      {{-2, -3}, {0, 3, -3}}, {{5, -4}, {7, -3, -4}}, {{-1, -1}, {0, 1, -1}}, {{4, 7}, {1, -8, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexHelper::OffsetToCube(c.cell), c.cube) << c.cell.x << "," << c.cell.y;
    EXPECT_EQ(HexHelper::CubeToOffset(c.cube), c.cell) << c.cell.x << "," << c.cell.y;
  }
  for (int y = -9; y <= 9; ++y) {
    for (int x = -9; x <= 9; ++x) {
      const Cube cube = HexHelper::OffsetToCube({x, y});
      EXPECT_EQ(cube.x + cube.y + cube.z, 0);
      EXPECT_EQ(cube.z, y);
      // The extra parentheses keep the macro from reading the comma inside the braces as an
      // argument separator.
      EXPECT_EQ(HexHelper::CubeToOffset(cube), (Cell{x, y}));
    }
  }
}

TEST(HexGeometryTest, NeighbourStepsDependOnRowParityIncludingNegativeOddRows) {
  // Steps from an even row and from an odd row, indexed by direction.
  const Cell even[] = {{0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  // Compared with even rows, the four steps that change row land one column further right; the two
  // along the row are the same.
  const Cell odd[] = {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}};
  for (const Cell origin : {Cell{0, 0}, Cell{3, -2}, Cell{-4, 6}, Cell{0, 1}, Cell{2, -1}, Cell{-5, -3}}) {
    // The bit test also works below zero: -3 & 1 is 1, whereas -3 % 2 is -1 and a comparison with
    // 1 would miss it.
    const bool oddRow = (origin.y & 1) != 0;
    const auto all = HexHelper::NeighborsOffset(origin);
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
      const Cell step = oddRow ? odd[d] : even[d];
      const Cell expected{origin.x + step.x, origin.y + step.y};
      EXPECT_EQ(HexHelper::GetNeighbor(origin, static_cast<D>(d)), expected) << "direction " << d;
      EXPECT_EQ(all[static_cast<std::size_t>(d)], expected);
      EXPECT_EQ(HexHelper::OffsetDistance(origin, expected), 1);
      // The direction vector of a step is the way the neighbour lies as seen from the origin.
      EXPECT_EQ(HexHelper::CubeDirection(expected, origin), HexHelper::DirectionVector(static_cast<D>(d)));
      // A cube step is the same vector on every row, so this ties the parity-dependent offset
      // steps to arithmetic that needs no parity.
      EXPECT_EQ(HexHelper::CubeNeighbor(HexHelper::OffsetToCube(origin), static_cast<D>(d)),
                HexHelper::OffsetToCube(expected));
    }
  }
  // Written out in full because the order counts as well: the path searches settle ties by it.
  EXPECT_THAT(HexHelper::NeighborsOffset({0, 0}),
              ElementsAre(Cell{0, 1}, Cell{1, 0}, Cell{0, -1}, Cell{-1, -1}, Cell{-1, 0}, Cell{-1, 1}));
  EXPECT_EQ(HexHelper::DirectionVector(D::RIGHT_UP), (Cube{0, -1, 1}));
  EXPECT_EQ(HexHelper::DirectionVector(D::LEFT_UP), (Cube{-1, 0, 1}));
  // The result is the first cell minus the second; swapping the arguments flips the sign.
  EXPECT_EQ(HexHelper::CubeDirection({1, 0}, {0, 0}), (Cube{1, -1, 0}));
}

TEST(HexGeometryTest, DistancesCountStepsOnOpenGround) {
  // The distance is the largest absolute cube difference: (0,0) to (3,2) is (2,-4,2), so 4. Column
  // and row differences alone mislead, as (1,1) is two steps from the origin but (-1,1) only one.
  const std::tuple<Cell, Cell, int> cases[] = {
      {{0, 0}, {0, 0}, 0},   {{0, 0}, {0, 1}, 1},  {{0, 0}, {1, 1}, 2},   {{0, 0}, {-1, 1}, 1},
      {{0, 0}, {3, 2}, 4},   {{0, 0}, {0, 3}, 3},  {{2, 1}, {0, 0}, 3},   {{0, -1}, {0, 1}, 2},
      {{-3, -3}, {3, 3}, 9}, {{0, 0}, {-2, 4}, 4}, {{5, 0}, {-5, 0}, 10},
  };
  for (const auto& [a, b, distance] : cases) {
    EXPECT_EQ(HexHelper::OffsetDistance(a, b), distance) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    EXPECT_EQ(HexHelper::OffsetDistance(b, a), distance);
  }
}

TEST(HexGeometryTest, RoundingPicksEvenHalvesAndRepairsTheWorstComponent) {
  // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. If the rounded parts no longer
  // sum to zero, the one with the largest error is recomputed from the other two: (0.6,-0.3,-0.3)
  // rounds to (1,0,0), x is furthest off, and it becomes 0. When x and y are equally far off, y is
  // recomputed, as (0.4,0.4,-0.8) shows.
  const std::tuple<CubeF, Cube> cases[] = {
      {{0.5f, -0.5f, 0}, {0, 0, 0}},    {{1.5f, -1.5f, 0}, {2, -2, 0}},     {{2.5f, -2.5f, 0}, {2, -2, 0}},
      {{-3.5f, 3.5f, 0}, {-4, 4, 0}},   {{0.6f, -0.3f, -0.3f}, {0, 0, 0}},  {{0.4f, 0.4f, -0.8f}, {0, 1, -1}},
      {{0.2f, 0.3f, -0.5f}, {0, 0, 0}}, {{1.2f, -0.7f, -0.5f}, {1, -1, 0}}, {{-0.333f, -0.667f, 1.0f}, {0, -1, 1}},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(HexHelper::CubeRound(in), out) << in.x << "," << in.y << "," << in.z;
  }
  EXPECT_FLOAT_EQ(HexHelper::Lerp(2, 6, 0.25f), 3.0f);
  EXPECT_FLOAT_EQ(HexHelper::Lerp(4, -4, 0.75f), -2.0f);
  EXPECT_EQ(HexHelper::CubeLerp({0, 0, 0}, {2, -4, 2}, 0.5f), (CubeF{1, -2, 1}));
}

TEST(HexGeometryTest, LinesRunFromFirstToLastInSingleSteps) {
  EXPECT_THAT(HexHelper::GetFullLine({4, -3}, {4, -3}), ElementsAre(Cell{4, -3}));
  EXPECT_THAT(HexHelper::GetFullLine({0, 0}, {2, 0}), ElementsAre(Cell{0, 0}, Cell{1, 0}, Cell{2, 0}));
  EXPECT_THAT(HexHelper::GetFullLine({0, 0}, {0, 3}), ElementsAre(Cell{0, 0}, Cell{0, 1}, Cell{0, 2}, Cell{0, 3}));
  // The midpoint is (0.5,0.5,-1) in cube form, equally near two cells. Rounding as above gives
  // (0,1,-1), which is cell (-1,-1), not (0,-1).
  EXPECT_THAT(HexHelper::GetFullLine({0, 0}, {0, -2}), ElementsAre(Cell{0, 0}, Cell{-1, -1}, Cell{0, -2}));

  // A fixed seed keeps the pairs the same from run to run, so a failure can be repeated.
  Random random(7);
  for (int i = 0; i < 300; ++i) {
    const Cell a{random.Range(-20, 21), random.Range(-20, 21)};
    const Cell b{random.Range(-20, 21), random.Range(-20, 21)};
    const auto line = HexHelper::GetFullLine(a, b);
    const int n = HexHelper::OffsetDistance(a, b);
    // A fatal check, because front() and back() below need a line that is not empty.
    ASSERT_EQ(line.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(line.front(), a);
    EXPECT_EQ(line.back(), b);
    for (std::size_t k = 1; k < line.size(); ++k) {
      EXPECT_EQ(HexHelper::OffsetDistance(line[k - 1], line[k]), 1);
      // Single steps alone would allow a detour; being k steps from the start at index k rules
      // that out.
      EXPECT_EQ(HexHelper::OffsetDistance(a, line[k]), static_cast<int>(k));
    }
  }
}

TEST(HexGeometryTest, NeighboursWithTilesPointBackToTheCell) {
  const std::set<std::pair<int, int>> tiles = {{0, 1}, {-1, 0}, {5, 5}};
  const HexHelper::TileLayer layer = [&](Cell c) { return tiles.count({c.x, c.y}) > 0; };
  // The vectors lead from the neighbour back to the cell, so (0,1) carries (0,1,-1), the opposite
  // of RIGHT_UP. Entries follow direction order, not the order of the set, and the distant tile
  // (5,5) is left out.
  EXPECT_THAT(HexHelper::NeighborsDirection({0, 0}, layer),
              ElementsAre(Pair(Cell{0, 1}, Cube{0, 1, -1}), Pair(Cell{-1, 0}, Cube{1, -1, 0})));
  EXPECT_TRUE(HexHelper::NeighborsDirection({9, 9}, layer).empty());
}

}  // namespace
}  // namespace quorvale::hexmap
