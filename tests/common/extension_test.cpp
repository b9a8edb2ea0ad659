/*
 * Checks the cell and container helpers of Extension against tables of hand-worked inputs and
 * results. A table row pairs an input with the one result allowed, and a failing row prints its
 * own input. Many rows sit at the ends of the int range, where plain negation, squaring or
 * conversion would overflow, or hold input with no natural answer, such as a zero vector or NaN.
 */
#include "common/extension.h"

#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

namespace quorvale::common {
namespace {

using hexmap::Cell;
using hexmap::WorldPos;

constexpr int INT_MAX_ = std::numeric_limits<int>::max();
constexpr int INT_MIN_ = std::numeric_limits<int>::min();

TEST(ExtensionTest, NormalizeRoundsTheUnitVectorHalfToEven) {
  struct Case {
    Cell in;
    Cell out;
  };
  // Dividing by the length and then rounding decides each component by itself: {1, 2, 0} has
  // length 2.236, so 0.447 goes to 0 and 0.894 to 1.
  const Case cases[] = {
      {{2, 2, 0}, {1, 1, 0}},                // 0.707 each
      {{1, 2, 0}, {0, 1, 0}},                // 0.447, 0.894
      {{0, 0, 0}, {0, 0, 0}},                // no direction
      {{-3, 0, 0}, {-1, 0, 0}},              //
      {{0, 0, 5}, {0, 0, 1}},                //
      {{-2, 2, 0}, {-1, 1, 0}},              //
      {{1, 1, 1}, {1, 1, 1}},                // 0.577
      {{-1, -2, 0}, {0, -1, 0}},             // -0.447 rounds to zero
      {{3, 4, 0}, {1, 1, 0}},                // 0.6, 0.8
      {{1, 3, 0}, {0, 1, 0}},                // 0.316, 0.949
      {{1, 1, 2}, {0, 0, 1}},                // 0.408, 0.816
      {{INT_MAX_, INT_MAX_, 0}, {1, 1, 0}},  // squares beyond the int range stay in float range
      {{INT_MIN_, 0, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    const Cell got = Extension::Normalize(c.in);
    EXPECT_EQ(got, c.out) << c.in.x << "," << c.in.y << "," << c.in.z << " -> " << got.x << "," << got.y << ","
                          << got.z;
  }
}

TEST(ExtensionTest, AbsToCellAndDropXY) {
  EXPECT_EQ(Extension::Abs({-3, 4, -5}), (Cell{3, 4, 5}));
  // The positive of INT_MIN does not fit an int, so the result stops at INT_MAX.
  EXPECT_EQ(Extension::Abs({INT_MIN_, 0, INT_MAX_}), (Cell{INT_MAX_, 0, INT_MAX_}));

  struct Case {
    WorldPos in;
    Cell out;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The fraction is cut off towards zero, so -1.9 gives -1 and not -2. Values outside the int
  // range stop at its ends and NaN gives 0; a bare cast of these is undefined behaviour.
  const Case cases[] = {
      {{1.9F, -1.9F, 0.0F}, {1, -1, 0}},
      {{-0.5F, 0.5F, 2.0F}, {0, 0, 2}},
      {{3e9F, -3e9F, nan}, {INT_MAX_, INT_MIN_, 0}},
      {{inf, -inf, -2147483648.0F}, {INT_MAX_, INT_MIN_, INT_MIN_}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Extension::ToCell(c.in), c.out) << c.in.x << "," << c.in.y << "," << c.in.z;
  }

  Cell cell{4, 5, 6};
  // Changes the cell in place: x and y become -1 and z stays.
  Extension::DropXY(cell);
  EXPECT_EQ(cell, (Cell{-1, -1, 6}));
}

TEST(ExtensionTest, AddRangeInsertsEveryElementOnce) {
  std::set<int> numbers{1};
  Extension::AddRange(numbers, std::vector<int>{3, 1, 2, 3});
  EXPECT_EQ(numbers, (std::set<int>{1, 2, 3}));

  std::unordered_set<Cell> cells;
  Extension::AddRange(cells, std::vector<Cell>{{1, 2, 0}, {2, 1, 0}, {1, 2, 0}});
  EXPECT_EQ(cells.size(), 2u);
  EXPECT_TRUE(cells.contains(Cell{2, 1, 0}));
  // Both cells hold the same three numbers, so the hash has to depend on their order.
  EXPECT_NE(std::hash<Cell>{}(Cell{1, 2, 0}), std::hash<Cell>{}(Cell{2, 1, 0}));
}

}  // namespace
}  // namespace quorvale::common
