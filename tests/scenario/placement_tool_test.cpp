/*
 * Drives the placement tool one frame at a time with a pointer position and a tap flag. After a
 * building is chosen, the first tap sets its entrance, the second the place of its picture, and
 * later taps toggle the cells it occupies, until it is created or the tool is closed. The number
 * of highlighted tiles, compared with the number before the tool was used, shows whether a mark
 * was left behind.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/build.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"
#include "economy/build_scroll_view.h"
#include "game/wiring/building_screens.h"
#include "game/wiring/game_installer.h"
#include "platform/tile_map.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

using State = economy::BuildScrollView::State;

class PlacementToolTest : public ::testing::Test {
 protected:
  void SetUp() override { game.Start(); }

  economy::BuildScrollView& Tool() { return game.installer->buildingScreens().placementTool; }
  // Goes through the game's own tile map, so the expected positions can be compared for exact
  // equality with what the tool and the placed building report.
  hexmap::WorldPos Centre(hexmap::Cell cell) {
    const platform::MapPoint at = game.installer->tileMap().CellToWorld({cell.x, cell.y, 0});
    return {at.x, at.y, 0.0F};
  }
  // The pointer over a cell for one frame, tapping it or not.
  void Over(hexmap::Cell cell, bool tap) { Tool().Update(Centre(cell), tap); }
  std::size_t Highlighted() { return game.installer->tileMap().TileCount(platform::MapLayer::Highlight); }
  std::size_t Named(std::string_view name) {
    const auto& builds = game.installer->buildController().Builds();
    return static_cast<std::size_t>(
        std::count_if(builds.begin(), builds.end(), [name](const auto& build) { return build->Name() == name; }));
  }

  HeadlessGame game;
};

TEST_F(PlacementToolTest, ABuildingIsPlacedByItsEntranceItsPictureAndItsCellsWhateverTheColonyLevel) {
  ASSERT_FALSE(Tool().IsOpen());
  Tool().Open();
  ASSERT_TRUE(Tool().IsOpen());
  const auto& catalogue = game.installer->buildController().AllBuilds().AllBuilds();
  ASSERT_EQ(Tool().Items().size(), catalogue.size());
  // The tool lists its items in catalogue order, so one index serves the item, the catalogue entry
  // and the call to Choose.
  const auto rock = static_cast<std::size_t>(game.installer->buildController().AllBuilds().IndexOf("Rock"));
  EXPECT_EQ(Tool().Items()[rock].text, "Rock");
  EXPECT_EQ(Tool().Items()[rock].image,
            catalogue[rock]->Sprite().empty() ? catalogue[rock]->Icon() : catalogue[rock]->Sprite());
  ASSERT_EQ(Named("Rock"), 0U) << "a fresh colony is below the rock's level";
  const std::size_t before = Highlighted();

  Tool().Choose(rock);
  EXPECT_EQ(Tool().GetState(), State::ROAD);
  EXPECT_FALSE(Tool().CreateBuild()) << "nothing to create before its cells are chosen";
  Over({20, 20}, false);
  EXPECT_EQ(Highlighted(), before + 1) << "the hovered cell";
  Over({21, 20}, false);
  // The count stays one above the start because the mark on the cell left behind is removed as the
  // new one is set.
  EXPECT_EQ(Highlighted(), before + 1) << "the hover moved on";
  Over({20, 20}, true);
  EXPECT_EQ(Tool().GetState(), State::BUILD);
  Over({21, 21}, false);
  EXPECT_EQ(Tool().PreviewPosition(), Centre({21, 21})) << "the preview follows the pointer";
  Over({21, 21}, true);
  EXPECT_EQ(Tool().GetState(), State::OBSTACLES);
  for (hexmap::Cell cell : {hexmap::Cell{21, 21}, hexmap::Cell{22, 21}, hexmap::Cell{23, 21}}) {
    Over(cell, true);
  }
  // A second tap takes a cell out again.
  Over({23, 21}, true);
  // Three cells were tapped and 23,21 was tapped twice, which leaves two, in the order of their
  // taps.
  EXPECT_EQ(Tool().Obstacles(), (std::vector<hexmap::Cell>{{21, 21}, {22, 21}}));

  ASSERT_TRUE(Tool().CreateBuild());
  EXPECT_FALSE(Tool().BuildMode());
  EXPECT_EQ(Tool().GetState(), State::NONE);
  EXPECT_EQ(Highlighted(), before) << "every mark the tool made is gone";
  ASSERT_EQ(Named("Rock"), 1U);
  const economy::Build* placed = game.installer->buildController().GetBuild("Rock");
  EXPECT_EQ(placed->EntrancePosition(), (hexmap::Cell{20, 20, 0}));
  EXPECT_EQ(placed->Positions(), (std::vector<hexmap::Cell>{{21, 21}, {22, 21}}));
  EXPECT_EQ(placed->PositionWorld(), Centre({21, 21}));

  Tool().Close();
  EXPECT_FALSE(Tool().IsOpen());
}

// Closes the tool in its last state, with an entrance, a picture place and one occupied cell
// already chosen, so marks from each step have to be cleared and no building may appear.
TEST_F(PlacementToolTest, CancellingLeavesTheMapAsItWas) {
  const std::size_t builds = game.installer->buildController().Builds().size();
  const std::size_t before = Highlighted();
  Tool().Open();
  Tool().Choose(0);
  Over({20, 20}, true);
  Over({21, 21}, true);
  Over({22, 21}, true);
  Tool().Close();
  EXPECT_FALSE(Tool().BuildMode());
  EXPECT_EQ(Highlighted(), before);
  EXPECT_EQ(game.installer->buildController().Builds().size(), builds);
}

}  // namespace
}  // namespace quorvale::tests
