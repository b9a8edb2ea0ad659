#include "roads/road_price.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/headless_tile_map.h"
#include "roads/road_level.h"
#include "scenario/road_mode_fixture.h"

namespace quorvale::roads {
namespace {

using hexmap::Cell;

// Open ground well away from the shipped buildings.
const std::vector<Cell> kRow = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
const std::vector<Cell> kOtherRow = {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}};

class RoadPriceTest : public ::testing::Test, public testing::RoadModeFixture {
 protected:
  struct Line {
    std::string resource;
    int32_t count;
    int32_t stock;
  };
  std::vector<Line> Price(const std::vector<Cell>& path) {
    std::vector<Line> lines;
    for (const auto& item : price.GetRoadPrice(path)) {
      lines.push_back({item->Name(), item->Count(), item->Capacity()});
    }
    return lines;
  }
  // Lets every button tween run to its end.
  void FinishAnimations() {
    for (int i = 0; i < 20; ++i) {
      Frame(0.1F);
    }
  }
};

TEST_F(RoadPriceTest, PricesNewCellsInLevelOneAndUpgradesInTheLevelRaisedTo) {
  AddStockEntry("StoneBlock", 7);
  Lay({{3, 0}, {4, 0}});
  // Three fresh cells and two road cells: only the fresh ones are paid, in "Stone", against its stock.
  auto lines = Price(kRow);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].resource, "Stone");
  EXPECT_EQ(lines[0].count, 3);
  EXPECT_EQ(lines[0].stock, 40);
  EXPECT_EQ(price.CountNewRoads(kRow), 3);

  Lay(kRow, {1, 1, 2, 3, 3});
  roads().SetUpgradeMode(true);
  lines = Price(kRow);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].resource, "StoneBlock");
  EXPECT_EQ(lines[0].count, 2);
  EXPECT_EQ(lines[0].stock, 7);
  EXPECT_EQ(lines[1].resource, "Concrete");
  EXPECT_EQ(lines[1].count, 1);
  EXPECT_EQ(lines[1].stock, 0) << "no such entry in the storage";
  EXPECT_EQ(price.CountUpgradeRoads(2, kRow), 2);
  EXPECT_EQ(price.CountUpgradeRoads(4, kRow), 2) << "level 3 cells would be raised to 4";

  // Nothing left to raise: empty price, and the confirm button cannot be pressed.
  Lay(kRow, {3, 3, 3, 3, 3});
  EXPECT_TRUE(Price(kRow).empty());
  price.Show(kRow);
  EXPECT_FALSE(price.OkButton().clickable);
  EXPECT_EQ(price.OkSprite(), RoadPrice::ConfirmSprite::Upgrade);
  EXPECT_TRUE(price.DeleteButton().visible);
  price.Hide();
  EXPECT_TRUE(price.OkButton().clickable);
}

TEST_F(RoadPriceTest, ShowListsCountOverStockAndStandsOverTheMiddleCell) {
  SetStock("Stone", 2);
  const std::vector<Cell> path(kRow.begin(), kRow.end());
  price.Show(path);
  ASSERT_EQ(price.PriceItems().size(), 1U);
  EXPECT_EQ(price.PriceItems()[0].text, "5/2");
  EXPECT_EQ(price.PriceItems()[0].color, RoadPrice::RED);
  EXPECT_TRUE(price.RootActive());
  EXPECT_TRUE(price.PriceActive());
  EXPECT_FALSE(price.DeleteButton().visible);
  EXPECT_EQ(price.OkSprite(), RoadPrice::ConfirmSprite::Ok);
  const platform::MapPoint middle = map().CellToWorld(ToMapCell(path[2]));
  EXPECT_FLOAT_EQ(price.PricePosition().x, middle.x);
  EXPECT_FLOAT_EQ(price.PricePosition().y, middle.y + 1.5F);

  // The live stock: the figures follow the storage while the panel is up.
  SetStock("Stone", 5);
  EXPECT_EQ(price.PriceItems()[0].text, "5/5");
  EXPECT_EQ(price.PriceItems()[0].color, RoadPrice::WHITE);

  // After the buildings were loaded again the panel follows the new storage records.
  builds().LoadBuilds();
  SetStock("Stone", 4);
  EXPECT_EQ(price.PriceItems()[0].text, "5/4");
}

TEST_F(RoadPriceTest, EmptyPathShowsNothing) {
  price.Show({});
  FinishAnimations();
  EXPECT_FALSE(price.RootActive());
  EXPECT_FALSE(price.shown);
  EXPECT_TRUE(price.PriceItems().empty());
}

TEST_F(RoadPriceTest, LockedLevelShowsItsProfileLevel) {
  AddStockEntry("StoneBlock", 9);
  Lay(kRow, {1, 1, 1, 1, 1});
  roads().SetUpgradeMode(true);
  price.Show(kRow);
  EXPECT_TRUE(price.LockLevelVisible());
  EXPECT_EQ(price.LockLevelText(), "4");
  EXPECT_EQ(price.OkSprite(), RoadPrice::ConfirmSprite::LockLevel);

  roads().EnableRoadLevels(4);
  price.Show(kRow);
  EXPECT_FALSE(price.LockLevelVisible());
  EXPECT_EQ(price.OkSprite(), RoadPrice::ConfirmSprite::Upgrade);
}

TEST_F(RoadPriceTest, ButtonsMoveOutAndBackAndTheRootClosesOnlyWhenStillHidden) {
  price.Show(kRow);
  EXPECT_TRUE(price.shown);
  FinishAnimations();
  EXPECT_EQ(price.OkButton().position, RoadPrice::BUTTON_OK_OUT);
  EXPECT_EQ(price.DeleteButton().position, RoadPrice::BUTTON_DELETE_OUT);
  EXPECT_EQ(price.CancelButton().position, RoadPrice::BUTTON_CANCEL_OUT);

  // The delete button waits 0.1 s before it moves.
  price.Hide();
  Frame(0.05F);
  Frame(0.05F);
  EXPECT_EQ(price.DeleteButton().position, RoadPrice::BUTTON_DELETE_OUT);
  EXPECT_NE(price.OkButton().position, RoadPrice::BUTTON_OK_OUT);

  // Shown again before the hide ended: the panel stays, and the buttons end out.
  price.Show(kRow);
  FinishAnimations();
  EXPECT_TRUE(price.RootActive());
  EXPECT_EQ(price.CancelButton().position, RoadPrice::BUTTON_CANCEL_OUT);

  price.Hide();
  EXPECT_FALSE(price.PriceActive());
  EXPECT_TRUE(price.RootActive()) << "closes when the cancel button is home";
  FinishAnimations();
  EXPECT_FALSE(price.RootActive());
  EXPECT_EQ(price.CancelButton().position, RoadPrice::BUTTON_HOME);
}

TEST_F(RoadPriceTest, PaysOnlyWhenEveryPriceIsInStock) {
  // Enough: the count leaves the storage, the road is laid, reported and saved.
  EXPECT_EQ(Answer(price.Confirm(kRow)), "done");
  EXPECT_EQ(Stock("Stone"), 35);
  EXPECT_TRUE(toasts.Toasts().empty());
  for (const Cell cell : kRow) {
    EXPECT_TRUE(roads().RoadNeighbours().Contains(cell));
  }
  EXPECT_EQ(RoadEvents(), (std::vector<services::AnalyticsEvent>{{"RoadCreated", {{"RoadLength", "5"}}}}));
  EXPECT_EQ(game.store().GetString(RoadController::SAVE_KEY, ""), roads().RoadsText());

  // Short by three: told, camera sent to the storage, reported, nothing taken or laid.
  SetStock("Stone", 2);
  EXPECT_EQ(Answer(price.Confirm(kOtherRow)), "NotEnoughResources Stone:3");
  EXPECT_EQ(Stock("Stone"), 2);
  EXPECT_FALSE(roads().RoadNeighbours().Contains(kOtherRow[2]));
  ASSERT_EQ(toasts.Toasts().size(), 1U);
  EXPECT_EQ(toasts.Toasts()[0].text, "Not enough: 3 stone");
  EXPECT_EQ(toasts.Toasts()[0].position, services::ToastPosition::Center);
  EXPECT_DOUBLE_EQ(toasts.Toasts()[0].expiresAt - game.frames.Time(), 2.0) << "shown for two seconds";
  ASSERT_EQ(RoadEvents().size(), 2U);
  EXPECT_EQ(RoadEvents()[1],
            (services::AnalyticsEvent{"RoadCreationNotEnoughtResources", {{"NotEnoughtResources", "3"}}}));
  for (int i = 0; i < 20; ++i) {
    Frame(0.1F);
  }
  const hexmap::WorldPos storageAt = builds().GetBuild("Storage")->PositionWorld();
  EXPECT_NEAR(camera.panTarget[0], storageAt.x, 1e-4);
  EXPECT_NEAR(camera.panTarget[1], storageAt.y, 1e-4);
  EXPECT_GT(camera.panTargets.size(), 2U) << "moved over several frames, not in one jump";
}

TEST_F(RoadPriceTest, UpgradeRefusalsComeBeforeTheStockAndTakeNothing) {
  Lay(kRow, {1, 2, 2, 2, 2});
  roads().SetUpgradeMode(true);
  AddStockEntry("StoneBlock", 50);
  AddStockEntry("Concrete", 50);

  // Locked level 2 (profile level 4): refused at once.
  EXPECT_EQ(Answer(price.Confirm(kRow)), "ImproveResearchCenter");
  ASSERT_EQ(toasts.Toasts().size(), 1U);
  EXPECT_EQ(toasts.Toasts()[0].text, "Reach level 4");
  EXPECT_EQ(Events(), std::vector<std::string>{"RoadUpgradeImproveResearchCenter"});

  // Level 2 open, level 3 (profile level 8) still locked: the level-2 cells are what is refused.
  roads().EnableRoadLevels(4);
  EXPECT_EQ(Answer(price.Confirm(kRow)), "ImproveResearchCenter");
  EXPECT_EQ(toasts.Toasts().back().text, "Reach level 8");
  EXPECT_EQ(Stock("StoneBlock"), 50);
  EXPECT_EQ(Stock("Concrete"), 50);

  // All open but no "Concrete" entry in the storage at all.
  roads().EnableRoadLevels(8);
  storage().SetInResources({});
  AddStockEntry("StoneBlock", 50);
  EXPECT_EQ(Answer(price.Confirm(kRow)), "NotInStorage Concrete:4");
  EXPECT_EQ(toasts.Toasts().back().text, "No room in the storage");
  EXPECT_EQ(Stock("StoneBlock"), 50);

  AddStockEntry("Concrete", 1);
  EXPECT_EQ(Answer(price.Confirm(kRow)), "NotEnoughResources Concrete:3");
  EXPECT_EQ(toasts.Toasts().back().text, "Not enough: 3 concrete");
  EXPECT_EQ(RoadEvents().back(), (services::AnalyticsEvent{"RoadUpgradeNotEnoughtResources", {}}));
  EXPECT_EQ(analytics.Count("RoadUpgradeComplete"), 0);
  EXPECT_EQ(Level(kRow[1]), 2) << "nothing raised before it is paid";

  AddStockEntry("Concrete", 4);
  EXPECT_EQ(Answer(price.Confirm(kRow)), "done");
  EXPECT_EQ(Stock("StoneBlock"), 49);
  EXPECT_EQ(Stock("Concrete"), 0);
  EXPECT_EQ(Level(kRow[0]), 2);
  EXPECT_EQ(Level(kRow[1]), 3);
  EXPECT_EQ(Events().back(), "RoadUpgradeComplete");

  // An upgrade of nothing takes nothing and reports nothing.
  EXPECT_EQ(Answer(commands.UpgradeRoad({})), "done");
  EXPECT_EQ(analytics.Count("RoadUpgradeComplete"), 1);
}

TEST_F(RoadPriceTest, LevelsPaidInOneResourceAreCheckedTogether) {
  // Authored content may pay two levels in the same resource; then the stock must cover both counts at once.
  constexpr std::string_view kSharedLevels = R"({
    "obstacleTile": "o.png", "highlightTile": "h.png", "highlightColor": [1, 1, 1, 1],
    "levels": [
      {"level": 1, "folder": "a/{file}", "resource": "Stone", "profileLevel": 1},
      {"level": 2, "folder": "b/{file}", "resource": "Wood", "profileLevel": 1},
      {"level": 3, "folder": "c/{file}", "resource": "Wood", "profileLevel": 1}
    ]
  })";
  std::string error;
  auto content = ParseRoadContent(kSharedLevels, game.installer->resourceManager(), &error);
  ASSERT_TRUE(content) << error;
  platform::HeadlessTileMap otherMap;
  quorvale::testing::RecordingToasts roadToasts;
  RoadController shared({game.store(), otherMap, game.taskRunner, game.frames.scheduler()}, std::move(*content),
                        roadToasts, [] { return true; });
  shared.EnableRoadLevels(1);
  for (std::size_t i = 0; i + 1 < kRow.size(); ++i) {
    shared.AddNeighbours(kRow[i], kRow[i + 1]);
    shared.AddNeighbours(kRow[i + 1], kRow[i]);
  }
  shared.SetPathWithDirection({kRow[2], kRow[3], kRow[4]});
  shared.UpgradeRoad();  // levels 1, 1, 2, 2, 2
  shared.SetUpgradeMode(true);
  RoadCommands sharedCommands(shared, builds(), bundle.analytics);
  RoadPrice sharedPrice(shared, sharedCommands, builds(), otherMap, terms, game.frames.tweens(), camera, toasts);

  // Two cells to level 2 and three to level 3, both paid in "Wood": five in all, and what is missing is counted
  // once for the resource, not once per level.
  struct Case {
    int32_t stock;
    int32_t missing;
  };
  for (const Case c : {Case{4, 1}, Case{1, 4}, Case{0, 5}}) {
    SCOPED_TRACE(c.stock);
    SetStock("Wood", c.stock);
    EXPECT_EQ(Answer(sharedPrice.Confirm(kRow)), "NotEnoughResources Wood:" + std::to_string(c.missing));
    EXPECT_EQ(Stock("Wood"), c.stock);
    EXPECT_EQ(toasts.Toasts().back().text, "Not enough: " + std::to_string(c.missing) + " wood");
  }
  SetStock("Wood", 5);
  EXPECT_EQ(Answer(sharedPrice.Confirm(kRow)), "done");
  EXPECT_EQ(Stock("Wood"), 0);
  EXPECT_EQ(shared.RoadNeighbours().Find(kRow[0])->Level, 2);
  EXPECT_EQ(shared.RoadNeighbours().Find(kRow[4])->Level, 3);
}

TEST(LowerTitleTest, LowersLatinAndCyrillicCapitals) {
  EXPECT_EQ(LowerTitle("Stone Block"), "stone block");
  EXPECT_EQ(LowerTitle("Камень ЁЖИК"), "камень ёжик");
  EXPECT_EQ(LowerTitle("ПРСЯ"), "прся");
  EXPECT_EQ(LowerTitle("already 12"), "already 12");
}

}  // namespace
}  // namespace quorvale::roads
