// Road mode on the shipped world, played through the pointer: taps and drags go through the input controller, the
// proposal searches wait in the manual task runner until the test lets them finish.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hexmap/hex_helper.h"
#include "scenario/road_mode_fixture.h"

namespace quorvale::roads {
namespace {

using hexmap::Cell;

// GoogleTest builds a new object for each test, so stock, roads, toasts and sounds set up in one
// scenario do not reach the next.
class RoadModeScenario : public ::testing::Test, public testing::RoadModeFixture {
 protected:
  void PressConfirm() { editing.ConfirmClick(); }
  // Reads the store, not the controller, so comparing it with RoadsText shows that a change was
  // really saved. Gives an empty string when nothing is stored.
  std::string StoredRoads() { return game.store().GetString(RoadController::SAVE_KEY, ""); }
};

TEST_F(RoadModeScenario, BuildARoadByTapTapDragAndConfirm) {
  // Counted first because the world may already hold roads; the growth is checked as a difference.
  const std::size_t roadsBefore = roads().RoadNeighbours().Size();
  editing.ClickRoadMode();
  Tap({0, 0});
  // The first tap set the start and this one sets the target. The route is only known once
  // FinishSearches has run the waiting search.
  Tap({6, 0});
  FinishSearches();
  // Both ends count: x from 0 to 6 makes seven cells, priced at one Stone each against a stock of
  // 40, hence "7/40".
  ASSERT_EQ(roads().PathWithDirection().size(), 7U);
  ASSERT_EQ(price.PriceItems().size(), 1U);
  EXPECT_EQ(price.PriceItems()[0].text, "7/40");

  // Drag the target two rows down; the proposal and its price follow.
  Drag({6, 0}, {{6, 1}, {6, 2}});
  EXPECT_EQ(roads().TargetPoint(), (Cell{6, 2}));
  FinishSearches();
  const std::vector<Cell> path = roads().PathWithDirection();
  // The path runs from the target back to the start, so the dragged end is at the front.
  ASSERT_EQ(path.front(), (Cell{6, 2}));
  ASSERT_EQ(path.back(), (Cell{0, 0}));
  const int length = static_cast<int>(path.size());
  EXPECT_EQ(price.PriceItems()[0].text, std::to_string(length) + "/40");
  EXPECT_EQ(HighlightTiles(), path.size());

  PressConfirm();
  EXPECT_EQ(Stock("Stone"), 40 - length);
  // Growing by the full path length also shows that none of its cells was a road before.
  EXPECT_EQ(roads().RoadNeighbours().Size(), roadsBefore + path.size());
  // Neighbouring path cells must be linked, not just present. The loop stops one short of the end
  // because each step looks at the cell after it.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const hexmap::Road* road = roads().RoadNeighbours().Find(path[i]);
    ASSERT_NE(road, nullptr);
    EXPECT_NE(std::find(road->Neighbors.begin(), road->Neighbors.end(), path[i + 1]), road->Neighbors.end());
  }
  EXPECT_FALSE(roads().RoadMode());
  EXPECT_FALSE(price.PriceActive());
  EXPECT_EQ(HighlightTiles(), 0U);
  EXPECT_EQ(RoadEvents().back(), (services::AnalyticsEvent{"RoadCreated", {{"RoadLength", std::to_string(length)}}}));
  EXPECT_EQ(played.back(), "roadCreate");
  EXPECT_NE(StoredRoads().find("{\"x\":6,\"y\":2,\"z\":0}"), std::string::npos) << "saved at once";
}

TEST_F(RoadModeScenario, ConfirmWithoutEnoughStoneKeepsTheProposalUntilTheStockArrives) {
  // Two Stone against five cells leaves three missing, the figure the toast names.
  SetStock("Stone", 2);
  editing.ClickRoadMode();
  Tap({0, 0});
  Tap({4, 0});
  FinishSearches();
  EXPECT_EQ(price.PriceItems()[0].text, "5/2");
  EXPECT_EQ(price.PriceItems()[0].color, RoadPrice::RED);

  PressConfirm();
  EXPECT_EQ(Stock("Stone"), 2);
  ASSERT_FALSE(toasts.Toasts().empty());
  EXPECT_EQ(toasts.Toasts().back().text, "Not enough: 3 stone");
  EXPECT_EQ(played.back(), "notification");
  EXPECT_TRUE(roads().RoadMode());
  EXPECT_EQ(roads().PathWithDirection().size(), 5U);
  EXPECT_TRUE(editing.StartMarker().visible);
  EXPECT_TRUE(editing.TargetMarker().visible);
  EXPECT_TRUE(price.PriceActive());
  // A cell in the middle of the proposed row, so it would be a road if anything had been laid.
  EXPECT_FALSE(roads().RoadNeighbours().Contains({2, 0}));

  // A delivery to the storage while the panel is up: the figures follow, and now it is affordable.
  SetStock("Stone", 6);
  // No tap or new search comes between: the stock change alone has to refresh the text and colour.
  EXPECT_EQ(price.PriceItems()[0].text, "5/6");
  EXPECT_EQ(price.PriceItems()[0].color, RoadPrice::WHITE);
  PressConfirm();
  // Six in stock minus five cells.
  EXPECT_EQ(Stock("Stone"), 1);
  EXPECT_TRUE(roads().RoadNeighbours().Contains({2, 0}));
}

TEST_F(RoadModeScenario, CancelLeavesRoadModeAndBuildsNothing) {
  // The whole road table as text, so a changed link or level would show as well as an added cell.
  const std::string before = roads().RoadsText();
  editing.ClickRoadMode();
  Tap({0, 0});
  Tap({4, 0});
  FinishSearches();
  editing.CancelClick();
  EXPECT_FALSE(roads().RoadMode());
  EXPECT_FALSE(roads().StartPoint());
  EXPECT_FALSE(editing.StartMarker().visible);
  EXPECT_EQ(roads().RoadsText(), before);
  EXPECT_EQ(Stock("Stone"), 40);
  EXPECT_EQ(Events().back(), "RoadCreationCancel");
  EXPECT_EQ(played.back(), "cancel");
}

TEST_F(RoadModeScenario, DeleteAStretchThatRunsIntoABuildingsRoadCell) {
  // The house stands off the starting roads, so its road cell ends a plain stretch laid to it.
  const economy::Build& house = *builds().GetBuild("House");
  const Cell roadCell = house.RoadPosition();
  // A plain stretch from the house's road cell out into open ground.
  const Cell far{roadCell.x - 4, roadCell.y + 6};
  // The route avoids the obstacles and ends on the house's road cell, which is what makes the
  // selection below include a cell that must survive.
  std::vector<Cell> stretch = hexmap::HexHelper::PathFinding(far, roadCell, roads().Obstacles());
  // With more than three cells the middle index is never an end: four cells give index 2, and the
  // last is 3.
  ASSERT_GT(stretch.size(), 3U);
  Lay(stretch);
  BuildSmeltery();
  // Read after the stretch is laid and the smeltery built, so the later difference is the refund
  // alone.
  const int32_t stone = Stock("Stone");

  // The road mode button is not pressed here: tapping a laid road enters road mode by itself, with
  // upgrade mode on.
  Tap(stretch[stretch.size() / 2]);
  ASSERT_TRUE(roads().UpgradeMode());
  FinishSearches();
  // Copied before the delete, because the checks further down need these cells after road mode has
  // been left.
  const std::vector<Cell> selected = roads().PathWithDirection();
  ASSERT_FALSE(selected.empty());
  int buildingCells = 0;
  for (Cell cell : selected) {
    buildingCells += builds().IsBuildRoad(cell) ? 1 : 0;
  }
  ASSERT_GT(buildingCells, 0) << "the stretch reaches the house";

  editing.DeleteClick();
  ASSERT_EQ(dialogs.OpenDialogs().size(), 1U);
  EXPECT_EQ(OpenDialog()->Title(), "Are you sure?");
  EXPECT_EQ(OpenDialog()->Text(), "Delete this road?");
  EXPECT_TRUE(roads().RoadMode()) << "nothing happens before OK";
  OpenDialog()->PressBtn();

  // Cells belonging to a building stay and bring no refund. Eight selected cells with one of them
  // kept give back seven Stone.
  const int removed = static_cast<int>(selected.size()) - buildingCells;
  EXPECT_EQ(Stock("Stone"), stone + removed) << "one Stone back per deleted cell";
  // Holds in both directions: building road cells must remain and the others must be gone.
  for (Cell cell : selected) {
    EXPECT_EQ(roads().RoadNeighbours().Contains(cell), builds().IsBuildRoad(cell)) << cell.x << "," << cell.y;
  }
  ASSERT_FALSE(toasts.Toasts().empty());
  EXPECT_EQ(toasts.Toasts().back().text, terms.Get("DeleteBuildingRoad"));
  EXPECT_EQ(toasts.Toasts().back().position, services::ToastPosition::Bottom);
  // The reported length is the whole selection, kept cells included, so it can be larger than the
  // refund.
  EXPECT_EQ(RoadEvents().back(),
            (services::AnalyticsEvent{"RoadDelete", {{"RoadLength", std::to_string(selected.size())}}}));
  EXPECT_EQ(played.back(), "roadDelete");
  EXPECT_FALSE(roads().RoadMode());
  EXPECT_EQ(StoredRoads(), roads().RoadsText());
}

TEST_F(RoadModeScenario, UpgradeAStretchOfMixedLevels) {
  const std::vector<Cell> stretch = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  Lay(stretch, {1, 2, 3, 1});
  BuildSmeltery();
  // Profile level 8 opens road level 3 as well as level 2, which needs 4; both are required for
  // this mixed stretch.
  roads().EnableRoadLevels(8);
  AddStockEntry("StoneBlock", 5);
  AddStockEntry("Concrete", 5);

  // One tapped cell selects the whole stretch of four.
  Tap({1, 0});
  FinishSearches();
  ASSERT_EQ(roads().PathWithDirection().size(), 4U);
  // One line for each level being raised to: the two level 1 cells cost two StoneBlock, the level
  // 2 cell one Concrete, and the level 3 cell nothing.
  ASSERT_EQ(price.PriceItems().size(), 2U);
  EXPECT_EQ(price.PriceItems()[0].resource, "StoneBlock");
  EXPECT_EQ(price.PriceItems()[0].text, "2/5");
  EXPECT_EQ(price.PriceItems()[1].resource, "Concrete");
  EXPECT_EQ(price.PriceItems()[1].text, "1/5");
  EXPECT_TRUE(price.OkButton().clickable);

  const int32_t stone = Stock("Stone");
  PressConfirm();
  EXPECT_EQ(Level({0, 0}), 2);
  EXPECT_EQ(Level({1, 0}), 3);
  // Already at the top level, so it is passed over without blocking the others.
  EXPECT_EQ(Level({2, 0}), 3);
  EXPECT_EQ(Level({3, 0}), 2);
  EXPECT_EQ(Stock("StoneBlock"), 3);
  EXPECT_EQ(Stock("Concrete"), 4);
  EXPECT_EQ(Stock("Stone"), stone) << "an upgrade asks for no stone";
  EXPECT_EQ(Events().back(), "RoadUpgradeComplete");
  // One confirm is one event, even though cells went to two different levels.
  EXPECT_EQ(analytics.Count("RoadUpgradeComplete"), 1);
  EXPECT_FALSE(roads().RoadMode());
  EXPECT_FALSE(roads().UpgradeMode());
  EXPECT_EQ(StoredRoads(), roads().RoadsText());
}

TEST_F(RoadModeScenario, LockedUpgradeIsRefusedWithTheProfileLevelToast) {
  Lay({{0, 0}, {1, 0}, {2, 0}}, {2, 2, 2});
  BuildSmeltery();
  // Enough for road level 2 but not for level 3, which the three level 2 cells would be raised to.
  roads().EnableRoadLevels(4);
  Tap({1, 0});
  FinishSearches();
  EXPECT_TRUE(price.LockLevelVisible());
  EXPECT_EQ(price.LockLevelText(), "8");
  PressConfirm();
  EXPECT_EQ(toasts.Toasts().back().text, "Reach level 8");
  EXPECT_EQ(Level({1, 0}), 2);
  // A refusal leaves the player in road mode with the roads as they were.
  EXPECT_TRUE(roads().RoadMode());
}

TEST_F(RoadModeScenario, AQuickDragShowsOnlyTheLastProposal) {
  editing.ClickRoadMode();
  Tap({0, 0});
  Tap({4, 0});
  // The player drags on while the searches are still running.
  Drag({4, 0}, {{4, 1}, {4, 2}, {5, 3}});
  // One search from the target tap and one for each of the three cells dragged over; none has
  // finished yet.
  EXPECT_EQ(editing.PendingProposals(), 4);
  FinishSearches();
  EXPECT_EQ(editing.PendingProposals(), 0);
  ASSERT_FALSE(roads().PathWithDirection().empty());
  EXPECT_EQ(roads().PathWithDirection().front(), (Cell{5, 3}));
  // The price panel and the highlight must follow the same path as the controller; a result from
  // an earlier search would differ here.
  EXPECT_EQ(price.Path(), roads().PathWithDirection());
  EXPECT_EQ(HighlightTiles(), roads().PathWithDirection().size());
}

TEST_F(RoadModeScenario, AProposalFinishingAfterRoadModeWasLeftShowsNothing) {
  editing.ClickRoadMode();
  Tap({0, 0});
  Tap({4, 0});
  // A second press leaves road mode while the search is still waiting, so its result arrives with
  // nothing to show it on.
  editing.ClickRoadMode();
  FinishSearches();
  EXPECT_FALSE(roads().RoadMode());
  EXPECT_TRUE(roads().PathWithDirection().empty());
  EXPECT_FALSE(price.RootActive());
  EXPECT_EQ(HighlightTiles(), 0U);

  // The next road starts clean.
  editing.ClickRoadMode();
  // A start left over from the abandoned road would turn this tap into a target.
  Tap({10, 0});
  EXPECT_EQ(roads().StartPoint(), (Cell{10, 0}));
  EXPECT_FALSE(roads().TargetPoint());
}

}  // namespace
}  // namespace quorvale::roads
