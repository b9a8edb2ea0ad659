#include "app/overview_map.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "economy/map_content.h"

namespace quorvale::app {
namespace {

using economy::MapArea;
using economy::MapContent;

MapArea Area(int number, float left, float bottom, float right, float top) {
  MapArea area;
  area.number = number;
  area.outline = {{left, bottom, 0}, {right, bottom, 0}, {right, top, 0}, {left, top, 0}};
  area.centre = {(left + right) * 0.5F, (bottom + top) * 0.5F, 0};
  return area;
}

// A 21 x 21 map: the start in the middle, territory 1 east of it and territory 2 west.
MapContent SmallMap() {
  MapContent map;
  map.bounds = {-10, -10, 10, 10};
  map.startingArea = Area(0, -3, -3, 3, 3);
  map.territories = {Area(1, 3, -3, 11, 3), Area(2, -11, -3, -3, 3)};
  return map;
}

TEST(OverviewMapTest, RunsMergeNeighboursOfOneKindAlongARowOnly) {
  MapContent map = SmallMap();
  map.obstacles = {{{0, 2, 0}, "water"}, {{1, 2, 0}, "water"}, {{2, 2, 0}, "water"},   {{3, 2, 0}, "rock"},
                   {{5, 2, 0}, "rock"},  {{6, 1, 0}, "rock"},  {{-4, 0, 0}, "forest"}, {{-3, 0, 0}, "forest"}};
  const std::vector<OverviewRun> runs = OverviewRuns(map);
  ASSERT_EQ(runs.size(), 5U);
  // Three water cells in one run, from the left edge of the first hex to the right edge of the last.
  EXPECT_FLOAT_EQ(runs[0].left, -0.5F);
  EXPECT_FLOAT_EQ(runs[0].right, 2.5F);
  EXPECT_FLOAT_EQ(runs[0].bottom, 1.5F - 0.375F);
  EXPECT_EQ(runs[0].color, OverviewKindColor("water"));
  // A change of kind, a gap and a change of row each start a new run.
  EXPECT_EQ(runs[1].color, OverviewKindColor("rock"));
  EXPECT_FLOAT_EQ(runs[1].right - runs[1].left, 1.0F);
  EXPECT_FLOAT_EQ(runs[2].left, 4.5F);
  // Row 1 is shifted half a hex right.
  EXPECT_FLOAT_EQ(runs[3].left, 6.0F);
  EXPECT_FLOAT_EQ(runs[4].right - runs[4].left, 2.0F);
  EXPECT_NE(OverviewKindColor("forest"), OverviewKindColor("water"));
}

TEST(OverviewMapTest, TheMapKeepsItsShapeInTheBoxAndPointsGoBothWays) {
  const MapContent map = SmallMap();
  OverviewMap overview;
  std::vector<OverviewItem> items;
  const UiRect box{100, 50, 300, 100};
  overview.Build({map, nullptr, nullptr, {-1, -1, 1, 1}}, box, items);
  const UiRect rect = overview.MapRect();
  const WorldBox world = OverviewMap::MapBox(map);
  // Fitted by its height, centred in the box's width, and in proportion.
  EXPECT_FLOAT_EQ(rect.height, 100.0F);
  EXPECT_FLOAT_EQ(rect.CentreX(), box.CentreX());
  EXPECT_NEAR(rect.width / rect.height, (world.right - world.left) / (world.top - world.bottom), 1e-4);
  for (const PixelPoint world_point : {PixelPoint{0, 0}, PixelPoint{-9.5F, 7.0F}, PixelPoint{10.5F, -7.25F}}) {
    const PixelPoint at = overview.WorldToPoint(world_point.x, world_point.y);
    EXPECT_TRUE(rect.Contains(at.x, at.y)) << world_point.x << "," << world_point.y;
    float x = 0;
    float y = 0;
    overview.PointToWorld(at.x, at.y, x, y);
    EXPECT_NEAR(x, world_point.x, 1e-4);
    EXPECT_NEAR(y, world_point.y, 1e-4);
  }
  // North is up.
  EXPECT_LT(overview.WorldToPoint(0, 5).y, overview.WorldToPoint(0, -5).y);
}

TEST(OverviewMapTest, ClosedTerritoriesAreShadedAndTheViewIsFramedWithinTheMap) {
  const MapContent map = SmallMap();
  OverviewMap overview;
  std::vector<OverviewItem> open;
  std::vector<OverviewItem> oneClosed;
  const UiRect box{0, 0, 200, 200};
  // The view reaches past the map's left edge.
  const WorldBox view{-30, -2, 2, 2};
  overview.Build({map, [](int) { return true; }, nullptr, view}, box, open);
  overview.Build({map, [](int number) { return number != 2; }, nullptr, view}, box, oneClosed);
  ASSERT_EQ(oneClosed.size(), open.size() + 1);
  // The shade lies over territory 2's outline, west of the start.
  const auto shade = std::find_if(oneClosed.begin(), oneClosed.end(), [&](const OverviewItem& item) {
    return std::find(open.begin(), open.end(), item) == open.end();
  });
  ASSERT_NE(shade, oneClosed.end());
  EXPECT_EQ(shade->kind, OverviewItem::Kind::Fill);
  const PixelPoint west = overview.WorldToPoint(-7, 0);
  const PixelPoint east = overview.WorldToPoint(7, 0);
  EXPECT_TRUE(shade->rect.Contains(west.x, west.y));
  EXPECT_FALSE(shade->rect.Contains(east.x, east.y));

  const UiRect rect = overview.MapRect();
  const auto frame = std::find_if(open.begin(), open.end(), [](const OverviewItem& item) {
    return item.kind == OverviewItem::Kind::Frame && item.color.r == 255;
  });
  ASSERT_NE(frame, open.end());
  EXPECT_FLOAT_EQ(frame->rect.x, rect.x);
  EXPECT_NEAR(frame->rect.x + frame->rect.width, overview.WorldToPoint(2, 0).x, 1e-3);
  EXPECT_NEAR(frame->rect.y, overview.WorldToPoint(0, 2).y, 1e-3);
}

TEST(OverviewMapTest, TheOpenAreaGrowsWithEachOpenTerritory) {
  const MapContent map = SmallMap();
  const WorldBox start = OpenAreaBox(map, [](int) { return false; });
  EXPECT_FLOAT_EQ(start.left, -3);
  EXPECT_FLOAT_EQ(start.right, 3);
  const WorldBox east = OpenAreaBox(map, [](int number) { return number == 1; });
  EXPECT_FLOAT_EQ(east.left, -3);
  EXPECT_FLOAT_EQ(east.right, 11);
  const WorldBox all = OpenAreaBox(map, [](int) { return true; });
  EXPECT_FLOAT_EQ(all.left, -11);
  EXPECT_FLOAT_EQ(all.top, 3);
  // A map without outlines falls back on its bounds.
  MapContent bare;
  bare.bounds = {-4, -4, 4, 4};
  EXPECT_FLOAT_EQ(OpenAreaBox(bare, nullptr).left, OverviewMap::MapBox(bare).left);
}

}  // namespace
}  // namespace quorvale::app
