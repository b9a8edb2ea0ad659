/*
 * Checks which tile image, lamp and highlight a road cell gets as roads are built, upgraded,
 * deleted and loaded. Tests drive the controller through the fixture's helpers and then compare
 * image names on the map, the road table or the saved text. An image name joins the level's
 * folder, six digits that mark the linked directions, and an underscore when the cell is a tie
 * cell. Ties depend on the order in which the road table lists its cells, so the order of building
 * and deleting matters to the expected names.
 */
#include "roads/road_tiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "road_test_support.h"

namespace quorvale::roads::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class RoadTilesTest : public RoadFixture {
 protected:
  std::vector<std::string> Images(const std::vector<Cell>& cells) const {
    std::vector<std::string> images;
    for (const Cell cell : cells) {
      images.push_back(Image(cell));
    }
    return images;
  }
};

// One stretch to build and the image expected at each of its cells, listed from the start cell
// onwards.
struct NamingCase {
  const char* what;
  Direction direction;
  int length;
  // How often the stretch is upgraded after it is built.
  int upgrades;
  std::vector<std::string> images;
};

TEST_F(RoadTilesTest, TilesAreNamedByNeighbourPatternLevelAndTie) {
  // Each digit stands for one direction, in the order of the Direction values. The left end of a
  // RIGHT stretch has only a right neighbour, digit 1 counted from 0, hence 010000; the right end
  // has only a left one, hence 000010, and the cells between have both, hence 010010. A new road
  // has level 1, so one upgrade leads to l2 and two lead to l3.
  const std::vector<NamingCase> cases = {
      {"two cells, level 1", Direction::RIGHT, 2, 0, {"l1/010000.png", "l1/000010.png"}},
      {"five cells, level 1: no alternates",
       Direction::RIGHT,
       5,
       0,
       {"l1/010000.png", "l1/010010.png", "l1/010010.png", "l1/010010.png", "l1/000010.png"}},
      {"five cells, level 2: every other straight piece alternates",
       Direction::RIGHT,
       5,
       1,
       {"l2/010000.png", "l2/010010_.png", "l2/010010.png", "l2/010010_.png", "l2/000010.png"}},
      {"up-right stretch, level 3",
       Direction::RIGHT_UP,
       4,
       2,
       {"l3/100000.png", "l3/100100_.png", "l3/100100.png", "l3/000100.png"}},
      {"down-right stretch, level 2",
       Direction::RIGHT_DOWN,
       3,
       1,
       {"l2/001000.png", "l2/001001_.png", "l2/000001.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The map and store outlive Make and all cases start from the same cell, so NewGame has to
    // remove the previous case's roads.
    Make();
    roads->NewGame();
    const auto cells = Line({3, 3, 0}, c.direction, c.length);
    Confirm(cells);
    for (int i = 0; i < c.upgrades; ++i) {
      Upgrade(cells);
    }
    EXPECT_THAT(Images(cells), ElementsAreArray(c.images));
  }
}

TEST_F(RoadTilesTest, TiesFollowTheTableOrderWhichReusesTheMostRecentlyFreedPlaces) {
  // Interior cells 1 to 4 all have the same straight shape, so only the table order decides which
  // of them are ties. Listed from 0 to 5, the first interior cell is 1, which makes 1 and 3 the
  // ties; listed from 5 to 0, it is 4, which makes 4 and 2 the ties.
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 6);
  Confirm(cells);
  Upgrade(cells);
  EXPECT_THAT(Images(cells), ElementsAre("l2/010000.png", "l2/010010_.png", "l2/010010.png", "l2/010010_.png",
                                         "l2/010010.png", "l2/000010.png"));

  // Deleted from left to right, the places come back from right to left: the same road drawn again enumerates
  // backwards, so the other interior cells become the tie cells, and the record lists the cells in that order.
  Delete(cells);
  ASSERT_TRUE(roads->RoadNeighbours().Empty());
  Confirm(cells);
  Upgrade(cells);
  EXPECT_THAT(TableOrder(), ElementsAre(cells[5], cells[4], cells[3], cells[2], cells[1], cells[0]));
  EXPECT_THAT(Images(cells), ElementsAre("l2/010000.png", "l2/010010.png", "l2/010010_.png", "l2/010010.png",
                                         "l2/010010_.png", "l2/000010.png"));
  roads->SaveRoads();
  // The comparison is on the exact text, so it also pins the order of the members and of the
  // neighbours within each cell.
  EXPECT_EQ(store.GetString("roads"),
            R"([{"Key":{"x":5,"y":0,"z":0},"Value":{"Neighbors":[{"x":4,"y":0,"z":0}],"Level":2,"Tie":false,)"
            R"("Lamp":false}},)"
            R"({"Key":{"x":4,"y":0,"z":0},"Value":{"Neighbors":[{"x":3,"y":0,"z":0},{"x":5,"y":0,"z":0}],"Level":2,)"
            R"("Tie":true,"Lamp":false}},)"
            R"({"Key":{"x":3,"y":0,"z":0},"Value":{"Neighbors":[{"x":2,"y":0,"z":0},{"x":4,"y":0,"z":0}],"Level":2,)"
            R"("Tie":false,"Lamp":false}},)"
            R"({"Key":{"x":2,"y":0,"z":0},"Value":{"Neighbors":[{"x":1,"y":0,"z":0},{"x":3,"y":0,"z":0}],"Level":2,)"
            R"("Tie":true,"Lamp":false}},)"
            R"({"Key":{"x":1,"y":0,"z":0},"Value":{"Neighbors":[{"x":0,"y":0,"z":0},{"x":2,"y":0,"z":0}],"Level":2,)"
            R"("Tie":false,"Lamp":false}},)"
            R"({"Key":{"x":0,"y":0,"z":0},"Value":{"Neighbors":[{"x":1,"y":0,"z":0}],"Level":2,"Tie":false,)"
            R"("Lamp":false}}])");
}

TEST_F(RoadTilesTest, LampsStandOnUntiedStraightPiecesOfTheTopLevel) {
  // The rotation expected for a lamp on a stretch that runs in the given direction.
  struct LampCase {
    Direction direction;
    float rotation;
  };
  for (const auto& c : {LampCase{Direction::RIGHT_UP, 180.0F}, LampCase{Direction::RIGHT, 0.0F},
                        LampCase{Direction::RIGHT_DOWN, 0.0F}}) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    Make();
    roads->NewGame();
    const auto cells = Line({2, 2, 0}, c.direction, 5);
    Confirm(cells);
    Upgrade(cells);
    EXPECT_THAT(roads->Lamps(), IsEmpty()) << "level 2 has no lamps";
    Upgrade(cells);
    // Ends are no straight pieces, cells 1 and 3 are tie cells: only cell 2 carries a lamp.
    ASSERT_EQ(roads->Lamps().size(), 1U);
    const RoadLamp& lamp = roads->Lamps().begin()->second;
    EXPECT_EQ(lamp.cell, cells[2]);
    EXPECT_EQ(lamp.rotationY, c.rotation);
    EXPECT_EQ(lamp.position, ToWorldPos(map.CellToWorld(ToMapCell(cells[2]))));
  }
}

TEST_F(RoadTilesTest, JunctionIsNeitherTieNorLampAndALampOutlivesShapeChangesUntilItsCellGoes) {
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 5);
  Confirm(cells);
  Upgrade(cells);
  Upgrade(cells);
  ASSERT_TRUE(roads->Lamps().contains(cells[2]));

  // A branch off the lamp's cell makes it a junction; the lamp stays, the tile changes.
  const Cell branch = HexHelper::GetNeighbor(cells[2], Direction::RIGHT_UP);
  // Links to the upper right, right and left set digits 0, 1 and 4, which gives 110010. The cell
  // also keeps level 3, although new road is built at level 1.
  Confirm({cells[2], branch});
  const hexmap::Road& junction = *roads->RoadNeighbours().Find(cells[2]);
  EXPECT_EQ(junction.Neighbors.size(), 3U);
  EXPECT_FALSE(junction.Tie);
  EXPECT_EQ(Image(cells[2]), "l3/110010.png");
  EXPECT_TRUE(roads->Lamps().contains(cells[2]));

  // A junction at the top level never gets a lamp of its own.
  Delete({cells[2]});
  // The rebuilt cell gets its branch while still at level 1, before the two upgrades. It therefore
  // reaches level 3 as a junction and is never a straight piece there, unlike the first time.
  Confirm({cells[1], cells[2], cells[3]});
  Confirm({cells[2], branch});
  Upgrade({cells[2]});
  Upgrade({cells[2]});
  ASSERT_EQ(roads->RoadNeighbours().Find(cells[2])->Level, 3);
  EXPECT_FALSE(roads->Lamps().contains(cells[2]));

  Delete({cells[0], cells[1]});
  EXPECT_FALSE(roads->Lamps().contains(cells[1]));
  roads->NewGame();
  EXPECT_THAT(roads->Lamps(), IsEmpty());
}

TEST_F(RoadTilesTest, CellWithoutLinksKeepsItsOldTile) {
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 3);
  Confirm(cells);
  // A damaged record may hold a cell whose only link points nowhere near it.
  store.SetString("roads", R"([{"Key":{"x":0,"y":0,"z":0},"Value":{"Neighbors":[{"x":9,"y":9,"z":0}]}}])");
  // The cell at 9,9 is in none of the six directions from 0,0, so no digit is set and there is no
  // image to draw. The tile that Confirm put there is left in place.
  roads->LoadRoads();
  EXPECT_EQ(Image(cells[0]), "l1/010000.png");
}

TEST_F(RoadTilesTest, HighlightDrawsTintedLevelOneImagesInItsOwnTableAndClearsEverythingItDrew) {
  const auto road = Line({0, 0, 0}, Direction::RIGHT, 5);
  Confirm(road);
  Upgrade(road);
  EXPECT_FALSE(map.LayerVisible(MapLayer::Highlight));

  // The proposal covers x 2 to 6 and the road x 0 to 4, so they overlap on three cells.
  // proposal[0] is road[2] and proposal[1] is road[3].
  const auto proposal = Line({2, 0, 0}, Direction::RIGHT, 5);
  RoadHighlight& highlight = roads->Highlight();
  highlight.DrawHighlightRoad(proposal);
  const auto* tile = map.GetTile(MapLayer::Highlight, ToMapCell(proposal[1]));
  ASSERT_NE(tile, nullptr);
  // Level-1 image, no tie variant, in the authored tint; the real road is untouched.
  EXPECT_EQ(tile->image, "l1/010010.png");
  EXPECT_EQ(tile->tint, (platform::TileColor{0.5F, 0.75F, 1.0F, 0.5F}));
  // The real road links this cell on both sides, yet the highlight shows an end piece, because
  // only the proposal's own cells count as neighbours.
  EXPECT_EQ(Image(proposal[0], MapLayer::Highlight), "l1/010000.png");
  EXPECT_EQ(roads->RoadNeighbours().Find(proposal[0])->Neighbors.size(), 2U);
  EXPECT_EQ(Image(road[3]), "l2/010010_.png");

  // A second proposal replaces the first; clearing works after the controller's own path was emptied.
  const auto second = Line({0, 2, 0}, Direction::RIGHT, 3);
  // This stretch lies on another row, so the old proposal's cells become empty only if they are
  // really cleared, not by being drawn over.
  highlight.DrawHighlightRoad(second);
  EXPECT_EQ(Image(proposal[1], MapLayer::Highlight), "");
  roads->SetPathWithDirection({});
  highlight.ClearHighlight();
  EXPECT_EQ(map.TileCount(MapLayer::Highlight), 0U);
  EXPECT_TRUE(highlight.RoadNeighbours().Empty());

  // A single marked cell uses the plain marker image and needs no road pattern.
  highlight.HighliteTile({7, 7, 0});
  EXPECT_EQ(Image({7, 7, 0}, MapLayer::Highlight), "marker.png");
  highlight.ClearHighliteTile({7, 7, 0});
  EXPECT_EQ(map.TileCount(MapLayer::Highlight), 0U);
}

TEST(RoadTilePatternTest, PatternCharactersFollowTheDirectionOrder) {
  const Cell cell{4, 5, 0};
  for (int i = 0; i < hexmap::DIRECTION_COUNT; ++i) {
    hexmap::Road road;
    // With one neighbour in direction i, exactly the character at index i is '1'. For RIGHT, index
    // 1, that is 010000.
    road.Neighbors = {HexHelper::GetNeighbor(cell, static_cast<Direction>(i))};
    std::string expected(EMPTY_PATTERN);
    expected[static_cast<std::size_t>(i)] = '1';
    EXPECT_EQ(NeighbourPattern(cell, road), expected);
  }
  hexmap::Road none;
  // A road without neighbours has no tile name at all, rather than a name made from the empty
  // pattern.
  EXPECT_EQ(RoadTileName(cell, none), "");
}

}  // namespace
}  // namespace quorvale::roads::testing
