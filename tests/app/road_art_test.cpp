#include "app/road_art.h"

#include <cmath>

#include <gtest/gtest.h>

#include "hexmap/hex_helper.h"
#include "platform/runtime/headless_tile_map.h"
#include "roads/road_level.h"
#include "roads/road_tiles.h"

namespace quorvale::app {
namespace {

TEST(RoadArtTest, ReadsTheTileNameFromItsPath) {
  struct Case {
    const char* path;
    std::optional<RoadImageName> expected;
  };
  const Case cases[] = {
      {"art/roads/level1/010000.png", RoadImageName{{false, true, false, false, false, false}, false, 1}},
      {"art/roads/level3/100100_.png", RoadImageName{{true, false, false, true, false, false}, true, 3}},
      {"art/roads/level2/111111", RoadImageName{{true, true, true, true, true, true}, false, 2}},
      {"001001_.png", RoadImageName{{false, false, true, false, false, true}, true, 1}},
      {"art/level12/x/000001.png", RoadImageName{{false, false, false, false, false, true}, false, 12}},
      {"art/roads/level1/000000.png", std::nullopt},  // a cell without links has no picture
      {"art/roads/level1/01001.png", std::nullopt},
      {"art/roads/level1/0100100.png", std::nullopt},
      {"art/roads/level1/0100a0.png", std::nullopt},
      {"art/roads/level1/010010__.png", std::nullopt},
      {"art/roads/obstacle.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRoadImageName(c.path), c.expected) << c.path;
  }
}

TEST(RoadArtTest, EachArmEndsMidwayOnItsOwnEdge) {
  const auto corners = HexCorners();
  for (int side = 0; side < 6; ++side) {
    const PicturePoint a = corners[side];
    const PicturePoint b = corners[(side + 1) % 6];
    const PicturePoint end = RoadArmEnd(side);
    EXPECT_NEAR(end.x, (a.x + b.x) * 0.5F, 1e-6) << side;
    EXPECT_NEAR(end.y, (a.y + b.y) * 0.5F, 1e-6) << side;
  }
}

// The picture drawn from a road cell's tile name must point at the cells the road really links, on even and odd
// rows alike: the name's character order, the hex geometry and the picture's y-down square all have to agree.
TEST(RoadArtTest, ThePictureOfARoadPointsAtItsLinkedNeighbours) {
  platform::HeadlessTileMap map;
  roads::RoadLevel level;
  level.Folder = "art/roads/level1/{file}.png";
  for (const hexmap::Cell cell : {hexmap::Cell{4, 6, 0}, hexmap::Cell{4, 7, 0}}) {
    for (int side = 0; side < 6; ++side) {
      const hexmap::Cell neighbour = hexmap::HexHelper::GetNeighbor(cell, static_cast<hexmap::Direction>(side));
      hexmap::Road road;
      road.Neighbors = {neighbour};
      const auto name = ParseRoadImageName(level.GetTileFile(roads::NeighbourPattern(cell, road)));
      ASSERT_TRUE(name.has_value());
      for (int other = 0; other < 6; ++other) {
        EXPECT_EQ(name->links[other], other == side) << "row " << cell.y << " side " << side;
      }
      const platform::MapPoint from = map.CellToWorld(roads::ToMapCell(cell));
      const platform::MapPoint to = map.CellToWorld(roads::ToMapCell(neighbour));
      const PicturePoint end = RoadArmEnd(side);
      // Half the way to the neighbour's centre, in world units, with the picture's y turned upwards.
      EXPECT_NEAR(end.x - 0.5F, (to.x - from.x) * 0.5F, 1e-5) << "row " << cell.y << " side " << side;
      EXPECT_NEAR(0.5F - end.y, (to.y - from.y) * 0.5F, 1e-5) << "row " << cell.y << " side " << side;
    }
  }
}

}  // namespace
}  // namespace quorvale::app
