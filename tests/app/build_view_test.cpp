#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/build_hit_test.h"
#include "app/build_picture.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/level_build.h"
#include "game/wiring/game_installer.h"
#include "platform/runtime/headless_tile_map.h"
#include "testing/headless_game.h"

namespace quorvale::app {
namespace {

using hexmap::Cell;

// A building placed as the default world places them: three cells in a row, the entrance on the left one.
std::unique_ptr<economy::Build> Placed(std::unique_ptr<economy::Build> build, Cell left,
                                       const platform::HeadlessTileMap& map) {
  build->SetPositions({left, {left.x + 1, left.y, 0}, {left.x + 2, left.y, 0}});
  build->SetEntrancePosition(left);
  const Cell centre{left.x + 1, left.y, 0};
  const platform::MapPoint world = map.CellToWorld({centre.x, centre.y, 0});
  build->SetPosition(centre, {world.x, world.y, 0});
  return build;
}

TEST(BuildHitTestTest, FindsTheBuildingWhoseCellsHoldThePoint) {
  platform::HeadlessTileMap map;
  std::vector<std::unique_ptr<economy::Build>> builds;
  builds.push_back(Placed(std::make_unique<economy::Build>(), {-57, -100, 0}, map));
  builds.back()->SetName("CentralControl");
  builds.push_back(Placed(std::make_unique<economy::Build>(), {-57, -101, 0}, map));  // the odd row above
  builds.back()->SetName("Storage");

  struct Case {
    float x, y;
    const char* expected;
  };
  const Case cases[] = {
      {-56.0F, -75.0F, "CentralControl"},          // anchor cell
      {-57.0F, -75.0F, "CentralControl"},          // entrance, no longer a covered cell but under the picture
      {-55.0F + 0.45F, -75.0F, "CentralControl"},  // inside the rightmost cell, near its edge
      {-54.0F, -75.0F, nullptr},                   // the next cell along
      {-56.0F + 0.5F, -75.75F, "Storage"},         // odd rows sit half a hex right
      {-57.0F + 0.5F - 1.0F, -75.75F, nullptr},    // left of the upper building
      {-56.0F, -74.25F, nullptr},                  // the row below the central control
  };
  for (const Case& c : cases) {
    const economy::Build* found = BuildAt(builds, map, c.x, c.y);
    if (c.expected == nullptr) {
      EXPECT_EQ(found, nullptr) << c.x << "," << c.y << " found " << (found ? found->Name() : "");
    } else {
      ASSERT_NE(found, nullptr) << c.x << "," << c.y;
      EXPECT_EQ(found->Name(), c.expected) << c.x << "," << c.y;
    }
  }
  EXPECT_EQ(BuildAt({}, map, -56.0F, -75.0F), nullptr);
}

TEST(BuildPictureTest, PicturesAndLabelsFollowTheConstructionAndLevel) {
  economy::LevelBuild build;
  build.SetSprite("art/builds/smeltery.svg");
  build.SetBaseSprite("art/builds/smeltery_base.svg");
  build.SetTitle("Build/Smeltery");
  build.SetDescription("BuildDescr/Smeltery");
  build.SetBaseBuildLevel(1);
  build.SetLevel(1);
  EXPECT_EQ(BuildPicture(build), "art/builds/smeltery_base.svg");
  EXPECT_EQ(BuildLabelTerm(build), TERM_BUILDING_FOUNDATION);

  build.SetLevel(2);
  EXPECT_EQ(BuildPicture(build), "art/builds/smeltery.svg");
  EXPECT_EQ(BuildLabelTerm(build), "Build/Smeltery");

  build.SetLevelSprites({{2, "art/builds/smeltery_large.svg"}, {3, ""}});
  EXPECT_EQ(BuildPicture(build), "art/builds/smeltery_large.svg");
  build.SetLevel(3);
  EXPECT_EQ(BuildPicture(build), "art/builds/smeltery.svg") << "an empty level picture is no picture";

  for (const char* blank : {"", "  ", "\t\n"}) {
    build.SetDescription(blank);
    EXPECT_EQ(BuildLabelTerm(build), std::nullopt) << "a building without a description has no label";
  }
  economy::Build plain;
  plain.SetSprite("art/builds/storage.svg");
  plain.SetTitle("Build/Storage");
  plain.SetDescription("BuildDescr/Storage");
  EXPECT_EQ(BuildPicture(plain), "art/builds/storage.svg");
  EXPECT_EQ(BuildLabelTerm(plain), "Build/Storage");
}

}  // namespace
}  // namespace quorvale::app

namespace quorvale::app {
namespace {

TEST(BuildHitTestTest, EveryBuildingOfTheShippedWorldIsFoundUnderItsPicture) {
  tests::HeadlessGame game;
  game.Start();
  const auto& builds = game.installer->buildController().Builds();
  ASSERT_FALSE(builds.empty());
  for (const auto& build : builds) {
    const hexmap::WorldPos at = build->PositionWorld();
    EXPECT_EQ(BuildAt(builds, game.installer->tileMap(), at.x, at.y), build.get()) << build->Name();
  }
}

}  // namespace
}  // namespace quorvale::app
