/*
 * Runs the whole game headless and checks how roads, buildings, storage and the saved record fit
 * together. Each test starts a game on a preference store owned by the fixture, then works
 * directly on the road and building controllers. Road searches finish in a later frame, so a test
 * has to step the game after asking for a road and before looking at it. Because the store
 * outlives a game, a second game can be started on what the first one saved.
 */
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/string_compressor.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "game/wiring/scene_screens.h"
#include "hexmap/hex_helper.h"
#include "roads/road_controller.h"
#include "testing/headless_game.h"
#include "testing/server_copy.h"

namespace quorvale::tests {
namespace {

using hexmap::HexHelper;

class RoadWorldTest : public ::testing::Test {
 protected:
  std::unique_ptr<HeadlessGame> Play(game::NetworkManager* network = nullptr) {
    HeadlessGame::Options options;
    // The game only gets a pointer, so the store has to outlive it; as a fixture member it also
    // carries saved roads from one Play to the next.
    options.store = &store;
    options.networkManager = network;
    auto game = std::make_unique<HeadlessGame>(std::move(options));
    game->Start();
    // The access roads' searches land in the next frame.
    game->Step();
    return game;
  }

  platform::testing::MemoryPreferenceStore store;
};

TEST_F(RoadWorldTest, EveryBuildingGetsItsAccessRoadAndItsCellsBlockRoads) {
  auto game = Play();
  const auto& roads = game->installer->roadController();
  const auto& builds = game->installer->buildController();
  ASSERT_FALSE(builds.Builds().empty());
  for (const auto& build : builds.Builds()) {
    SCOPED_TRACE(build->Name());
    // The cell in front of the building must be a road and link to the entrance, while the cells
    // the building stands on are obstacles and never roads.
    const auto* road = roads.RoadNeighbours().Find(build->RoadPosition());
    ASSERT_NE(road, nullptr);
    EXPECT_THAT(road->Neighbors, ::testing::Contains(build->EntrancePosition()));
    for (const auto cell : build->Positions()) {
      EXPECT_TRUE(roads.Obstacles().Contains(cell));
      EXPECT_FALSE(roads.RoadNeighbours().Contains(cell));
    }
  }
}

TEST_F(RoadWorldTest, DeletingAStretchKeepsTheBuildingsRoadCellsAndRefundsStoneForTheRest) {
  auto game = Play();
  auto& roads = game->installer->roadController();
  auto& builds = game->installer->buildController();
  const economy::Build& house = *builds.GetBuild("House");
  const economy::Build& storage = *builds.GetStorage();
  // Each building has its own access road by now, but nothing joins the two yet.
  EXPECT_FALSE(roads.HasRoad(house, storage));
  roads.CreateRoad(house.RoadPosition(), storage.RoadPosition());
  game->Step();
  ASSERT_TRUE(roads.HasRoad(house, storage));
  const auto positions = roads.RoadBuilds(house, storage);
  EXPECT_EQ(positions.front(), builds.GetWorldPos(house.EntrancePosition()));
  EXPECT_EQ(positions.back(), builds.GetWorldPos(storage.EntrancePosition()));

  // Runs from entrance to entrance, so it contains the entrance and road cell of both buildings:
  // the four cells expected at least below.
  const auto stretch =
      HexHelper::RoadPathFinding(house.EntrancePosition(), storage.EntrancePosition(), roads.RoadNeighbours());
  ASSERT_GT(stretch.size(), 4U);
  // The two buildings' entrances and road cells stay, and so does any other building's the stretch runs past.
  int buildingCells = 0;
  // Counted over the stretch instead of fixed at four, since it may pass other buildings' cells.
  for (const auto cell : stretch) {
    buildingCells += builds.IsBuildRoad(cell) ? 1 : 0;
  }
  ASSERT_GE(buildingCells, 4);
  // Read after the road was created, so only the deletion's refund is measured. Ten cells with
  // four kept would add six.
  const int stoneBefore = builds.GetStorage()->GetResource("Stone")->Count();
  // DeleteRoad takes no cells of its own; it works on the path set here.
  roads.SetPathWithDirection(stretch);
  roads.DeleteRoad();
  for (const auto cell : stretch) {
    EXPECT_EQ(roads.RoadNeighbours().Contains(cell), builds.IsBuildRoad(cell)) << cell.x << "," << cell.y;
  }
  EXPECT_EQ(builds.GetStorage()->GetResource("Stone")->Count(),
            stoneBefore + static_cast<int>(stretch.size()) - buildingCells);
  const auto& toasts = game->installer->screens().toasts.Toasts();
  ASSERT_EQ(toasts.size(), 1U);
  EXPECT_EQ(toasts[0].text, game->localization.Get("DeleteBuildingRoad"));
  EXPECT_EQ(toasts[0].position, services::ToastPosition::Bottom);
  EXPECT_DOUBLE_EQ(toasts[0].expiresAt - game->frames.Time(), 3.0) << "shown for three seconds";
  // The access roads are whole again.
  EXPECT_THAT(roads.RoadNeighbours().Find(house.RoadPosition())->Neighbors,
              ::testing::ElementsAre(house.EntrancePosition()));
}

TEST_F(RoadWorldTest, RemovingABuildingWithItsRoadDeletesAndSavesTheRoad) {
  auto game = Play();
  auto& roads = game->installer->roadController();
  auto& builds = game->installer->buildController();
  economy::Build& house = *builds.GetBuild("House");
  const auto entrance = house.EntrancePosition();
  const auto roadPosition = house.RoadPosition();
  // Copied along with the entrance and road cell, because the house must not be read after
  // DeleteBuild.
  const auto cells = house.Positions();
  builds.DeleteBuild(house, true);
  // The obstacles are freed at once, so they are checked before the next frame; the road cells are
  // checked after it.
  for (const auto cell : cells) {
    EXPECT_FALSE(roads.Obstacles().Contains(cell));
  }
  game->Step();
  EXPECT_FALSE(roads.RoadNeighbours().Contains(entrance));
  EXPECT_FALSE(roads.RoadNeighbours().Contains(roadPosition));
  EXPECT_EQ(store.GetString("roads"), roads.RoadsText());
}

TEST_F(RoadWorldTest, ARecordWrittenByTheGameLoadsBackToTheSameTextAndTravelsInTheUpload) {
  // Declared outside the block so that it survives the first game, which is destroyed before the
  // second one starts.
  std::string written;
  {
    auto game = Play();
    auto& roads = game->installer->roadController();
    auto& builds = game->installer->buildController();
    roads.CreateRoad(builds.GetBuild("House")->RoadPosition(), builds.GetStorage()->RoadPosition());
    roads.CreateRoad(builds.GetBuild("CentralControl")->RoadPosition(), builds.GetBuild("Garage")->RoadPosition());
    game->Step();
    const auto stretch = HexHelper::FindRoadStartEnd(builds.GetStorage()->RoadPosition(),
                                                     builds.GetStorage()->RoadPosition(), roads.RoadNeighbours());
    roads.SetPathWithDirection(HexHelper::RoadPathFinding(stretch.front(), stretch.back(), roads.RoadNeighbours()));
    // Raises the cells of that path, so the saved text holds levels above the first and the round
    // trip covers them too.
    roads.UpgradeRoad();
    roads.SaveRoads();
    written = store.GetString("roads");
    game->Raise(platform::AppEvent::Quitting);
  }
  // An empty record would load back equal to itself and prove nothing.
  ASSERT_NE(written, "[]");

  // Declared before the game that points to it, so it is destroyed after that game.
  ServerCopy network;
  auto game = Play(&network);
  auto& roads = game->installer->roadController();
  EXPECT_EQ(roads.RoadsText(), written);
  const int flushes = store.FlushCount();
  roads.SaveRoads();
  // Saving roads that have not changed must not flush the store again.
  EXPECT_EQ(store.FlushCount(), flushes);
  game->Raise(platform::AppEvent::Quitting);
  EXPECT_EQ(store.GetString("roads"), written);
  // Filled only when an upload took place, so it is checked before being dereferenced. The roads
  // travel compressed and are unpacked for the comparison.
  ASSERT_TRUE(network.uploaded);
  EXPECT_EQ(common::StringCompressor::DecompressString(game->compression, network.uploaded->roads), written);
}

}  // namespace
}  // namespace quorvale::tests
