#include "economy/terrain_tiles.h"

#include <gtest/gtest.h>

#include "economy/map_content.h"

namespace quorvale::economy {
namespace {

TEST(TerrainTilesTest, TheImageNameCarriesTheKindAndTheJoinedSidesBothWays) {
  const TerrainTileName names[] = {
      {"water", {true, false, false, true, false, true}},
      {"rock", {}},
      {"forest", {true, true, true, true, true, true}},
  };
  for (const TerrainTileName& name : names) {
    const std::string path = TerrainTileImage(name);
    EXPECT_EQ(path.rfind("art/terrain/" + name.kind + "_", 0), 0U) << path;
    EXPECT_EQ(ParseTerrainTileImage(path), name) << path;
  }
  EXPECT_EQ(TerrainTileImage(names[0]), "art/terrain/water_100101.png");
  for (const char* other : {"art/roads/obstacle.png", "art/terrain/water_10010.png", "art/terrain/water_1001012.png",
                            "art/terrain/_100101.png", "art/terrain/Wa-ter_100101.png", "art/terrain/water100101.png",
                            "art/terrain/water_100101.svg", "art/roads/level1/100100.png"}) {
    EXPECT_FALSE(ParseTerrainTileImage(other).has_value()) << other;
  }
}

TEST(TerrainTilesTest, EachSideIsJoinedOnlyToTheSameKindNextToIt) {
  // A lake of three cells, a forest cell touching it and a rock cell on its own. Row 1 is shifted half a hex right,
  // so (0, 1) lies up and to the right of (0, 0).
  MapContent map;
  map.obstacles = {
      {{0, 1, 0}, "water"}, {{1, 1, 0}, "forest"}, {{0, 0, 0}, "water"}, {{1, 0, 0}, "water"}, {{9, 9, 0}, "rock"}};
  const std::vector<TerrainTile> tiles = TerrainTiles(map);
  ASSERT_EQ(tiles.size(), map.obstacles.size());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i].cell, map.obstacles[i].cell);
  }
  const auto name = [&](std::size_t i) { return *ParseTerrainTileImage(tiles[i].image); };
  // (0, 0): its right neighbour and the one up-right are water.
  EXPECT_EQ(name(2).kind, "water");
  EXPECT_EQ(name(2).joined, (std::array<bool, 6>{true, true, false, false, false, false}));
  // (0, 1): water down-left and down-right; the forest to its right is another kind.
  EXPECT_EQ(name(0).joined, (std::array<bool, 6>{false, false, true, true, false, false}));
  // The forest touches water only.
  EXPECT_EQ(name(1).kind, "forest");
  EXPECT_EQ(name(1).joined, (std::array<bool, 6>{}));
  EXPECT_EQ(name(4).joined, (std::array<bool, 6>{}));
}

}  // namespace
}  // namespace quorvale::economy
