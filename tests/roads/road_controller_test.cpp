/*
 * Checks a road network end to end: paths of hex cells go in through the fixture's Confirm,
 * Upgrade and Delete, and the tests read back the road table, the map tiles, the lamps, the
 * signals and the saved record. Searches between two cells are only queued, so the tests that
 * start them call FinishSearches before looking at the result. Time moves by hand as well, through
 * scheduler.Advance and UpdateTrails. Make() swaps in a new controller over the same store and
 * map, which lets a test load what an earlier controller saved.
 */
#include "roads/road_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "economy/build.h"
#include "road_test_support.h"
#include "roads/road_record.h"

namespace quorvale::roads::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RoadControllerTest : public RoadFixture {
 protected:
  // The base constructor has already made the controller. The subscription belongs to that one
  // instance, so a test that calls Make() and still wants to count must connect again.
  RoadControllerTest() {
    updates = roads->RoadUpdated.Connect([this] { ++updated; });
  }

  // Dereferences what Find returns without a check, so the cell must be in the table; use Contains
  // for cells that may be missing.
  const hexmap::Road& At(Cell cell) const { return *roads->RoadNeighbours().Find(cell); }

  int updated = 0;
  Connection updates;
};

TEST_F(RoadControllerTest, DrawingLinksNeighboursBothWaysWithoutDuplicatesAndKeepsLevels) {
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 4);
  Confirm(cells);
  EXPECT_THAT(TableOrder(), ElementsAre(cells[0], cells[1], cells[2], cells[3]));
  EXPECT_THAT(At(cells[1]).Neighbors, ElementsAre(cells[0], cells[2]));
  Upgrade({cells[1]});

  // Over the same cells again, and on across two of them: links are added once, levels stay.
  Confirm(cells);
  // On this path only the link between below and cells[1] is new. It goes to the end of cells[1]'s
  // list, after the two links from the first Confirm, and ElementsAre checks that order.
  const Cell below = HexHelper::GetNeighbor(cells[1], Direction::LEFT_DOWN);
  Confirm({below, cells[1], cells[2]});
  EXPECT_THAT(At(cells[1]).Neighbors, ElementsAre(cells[0], cells[2], below));
  EXPECT_THAT(At(cells[2]).Neighbors, ElementsAre(cells[1], cells[3]));
  EXPECT_EQ(At(cells[1]).Level, 2);
  EXPECT_EQ(At(below).Level, 1);

  // One cell links nothing, so it makes no road.
  Confirm({{9, 9, 0}});
  EXPECT_FALSE(roads->RoadNeighbours().Contains({9, 9, 0}));
  // Four cells from the line plus the one below it.
  EXPECT_EQ(roads->RoadNeighbours().Size(), 5U);
}

// The steps share one controller and run in order: the delete, for example, needs cells[3] from
// the first confirm.
TEST_F(RoadControllerTest, RoadUpdatedIsRaisedWhenRoadsWereAddedOrRemoved) {
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 4);
  struct Step {
    const char* what;
    std::function<void()> run;
    int raised;
  };
  const std::vector<Step> steps = {
      {"confirm", [&] { Confirm(cells); }, 1},
      {"confirm of one cell (the path was not empty)",
       [&] {
         Confirm({{9, 9, 0}});
       },
       1},
      {"confirm of nothing", [&] { Confirm({}); }, 0},
      {"upgrade", [&] { Upgrade(cells); }, 0},
      {"delete of nothing", [&] { Delete({}); }, 0},
      {"delete", [&] { Delete({cells[3]}); }, 1},
      {"save", [&] { roads->SaveRoads(); }, 0},
      {"load", [&] { roads->LoadRoads(); }, 0},
      {"new game", [&] { roads->NewGame(); }, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Reset before each step so that the count is that step's own and not a running total.
    updated = 0;
    step.run();
    EXPECT_EQ(updated, step.raised);
  }
}

TEST_F(RoadControllerTest, UpgradeRaisesLevelsUpToThreeAndSkipsOtherCells) {
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 4);
  Confirm(cells);
  Upgrade({cells[1], cells[2]});
  Upgrade({cells[2]});
  // The upgrade below shows the cap only if this cell is already at the top level.
  ASSERT_EQ(At(cells[2]).Level, 3);

  // One call meets every case: level 1 goes to 2, level 2 goes to 3, level 3 stays, and the cell
  // without a road is not turned into one.
  Upgrade({cells[0], cells[1], cells[2], {20, 20, 0}});
  EXPECT_EQ(At(cells[0]).Level, 2);
  EXPECT_EQ(At(cells[1]).Level, 3);
  EXPECT_EQ(At(cells[2]).Level, 3);
  EXPECT_FALSE(roads->RoadNeighbours().Contains({20, 20, 0}));
}

// Two upgrades bring the line to level 3, which gives it the lamps that the delete must take away
// again.
TEST_F(RoadControllerTest, DeleteRemovesCellsTheirLinksTilesAndLampsAndClearsTheEditingState) {
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 5);
  Confirm(cells);
  Upgrade(cells);
  Upgrade(cells);
  ASSERT_TRUE(roads->Lamps().contains(cells[2]));
  int cleared = 0;
  auto connection = roads->StateCleared.Connect([&] { ++cleared; });
  // Both points are set beforehand so that the empty checks after the delete prove they were
  // cleared.
  roads->StoreStartPoint(cells[1]);
  roads->StoreTargetPoint(cells[3]);

  // The last cell has no road and is passed over. Each end of the line had its single neighbour
  // among the deleted cells, so both remain in the table with no links.
  Delete({cells[1], cells[2], cells[3], {30, 30, 0}});
  EXPECT_THAT(TableOrder(), ElementsAre(cells[0], cells[4]));
  EXPECT_THAT(At(cells[0]).Neighbors, IsEmpty());
  EXPECT_THAT(At(cells[4]).Neighbors, IsEmpty());
  EXPECT_EQ(Image(cells[2]), "");
  EXPECT_THAT(roads->Lamps(), IsEmpty());
  // Once for the whole delete, not once for each of the four cells in the path.
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(roads->StartPoint());
  EXPECT_FALSE(roads->TargetPoint());
  EXPECT_THAT(roads->PathWithDirection(), IsEmpty());
  // Without buildings nothing is anyone's road and there is no toast.
  EXPECT_THAT(toasts.terms, IsEmpty());
  EXPECT_THAT(toasts.messages, IsEmpty());
}

TEST_F(RoadControllerTest, RoadLevelsFallBackOnLevelOneAndFollowTheProfileLevel) {
  EXPECT_EQ(roads->GetRoadLevel(2).Level, 2);
  EXPECT_EQ(roads->GetRoadLevel(7).Level, 1);
  EXPECT_EQ(roads->GetRoadLevel(0).Level, 1);
  // The name takes the place of {file} in the level's folder pattern, here "l3/{file}.png".
  EXPECT_EQ(roads->GetRoadLevel(3).GetTileFile("010010_"), "l3/010010_.png");
  // Profile levels 1, 4 and 7 unlock the three levels.
  for (auto [profileLevel, enabled] : {std::pair{1, 1}, std::pair{6, 2}, std::pair{7, 3}, std::pair{0, 0}}) {
    // Level 6 is one short of the third threshold, so two are enabled; 7 reaches it. Ending with 0
    // after 7 shows that levels are also switched off again.
    roads->EnableRoadLevels(profileLevel);
    int count = 0;
    for (const RoadLevel& level : roads->RoadLevels()) {
      count += level.Enabled ? 1 : 0;
    }
    EXPECT_EQ(count, enabled) << "profile level " << profileLevel;
  }
}

TEST_F(RoadControllerTest, ObstaclesComeFromTheAuthoredLayerAndFromBuildingsAndRoadsGoAroundThem) {
  // The rocks are placed before Make() because the new controller takes its first obstacles from
  // the layer as it finds it.
  map.SetTile(MapLayer::Obstacle, {1, 0, 0}, {"rock.png", {}});
  map.SetTile(MapLayer::Obstacle, {-3, 4, 0}, {"rock.png", {}});
  Make();
  updates = roads->RoadUpdated.Connect([this] { ++updated; });
  EXPECT_TRUE(roads->Obstacles().Contains({1, 0, 0}));
  EXPECT_TRUE(roads->Obstacles().Contains({-3, 4, 0}));
  EXPECT_EQ(roads->Obstacles().Size(), 2U);

  roads->AddObstacle({2, 0, 0});
  EXPECT_EQ(Image({2, 0, 0}, MapLayer::Obstacle), "obstacle.png");
  // The straight row from x = 0 to x = 3 is blocked at 1 and 2, so the path has to leave it.
  roads->CreateRoad({0, 0, 0}, {3, 0, 0});
  // The search runs in the background; nothing changes before its result is applied.
  EXPECT_TRUE(roads->RoadNeighbours().Empty());
  FinishSearches();
  EXPECT_EQ(updated, 1);
  for (const auto& [cell, road] : roads->RoadNeighbours()) {
    EXPECT_FALSE(roads->Obstacles().Contains(cell)) << cell.x << "," << cell.y;
  }
  EXPECT_TRUE(roads->RoadNeighbours().Contains({0, 0, 0}));
  EXPECT_TRUE(roads->RoadNeighbours().Contains({3, 0, 0}));
  // Building an access road charges nothing and saves nothing.
  EXPECT_FALSE(store.HasKey("roads"));

  roads->RemoveObstacle({2, 0, 0});
  EXPECT_EQ(Image({2, 0, 0}, MapLayer::Obstacle), "");
  EXPECT_FALSE(roads->Obstacles().Contains({2, 0, 0}));
}

TEST_F(RoadControllerTest, DeletingBetweenTwoCellsSearchesDeletesAndSaves) {
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 5);
  Confirm(cells);
  // The search finds the three cells from cells[0] to cells[2], both ends included, and leaves the
  // last two. Nothing is removed until the result is applied.
  roads->DeleteRoad(cells[0], cells[2]);
  EXPECT_EQ(roads->RoadNeighbours().Size(), 5U);
  FinishSearches();
  EXPECT_THAT(TableOrder(), ElementsAre(cells[3], cells[4]));
  EXPECT_EQ(store.GetString("roads"), roads->RoadsText());
}

TEST_F(RoadControllerTest, SearchesFinishingAfterTheControllerIsGoneChangeNothing) {
  roads->CreateRoad({0, 0, 0}, {4, 0, 0});
  // The task runner belongs to the fixture and outlives the controller, so the queued search and
  // its continuation still run and must not reach the destroyed object.
  roads.reset();
  FinishSearches();
  EXPECT_FALSE(store.HasKey("roads"));
}

TEST_F(RoadControllerTest, LoadTurnsLevelZeroIntoOneAndARepeatedCellReplacesTheEarlierEntry) {
  store.SetString("roads",
                  R"([{"Key":{"x":1,"y":0,"z":0},"Value":{"Neighbors":[{"x":2,"y":0,"z":0}],"Level":0,"Tie":true}},)"
                  R"({"Key":{"x":2,"y":0,"z":0},"Value":{"Neighbors":[{"x":1,"y":0,"z":0}],"Level":3}},)"
                  R"({"Key":{"x":1,"y":0,"z":0},"Value":{"Neighbors":[{"x":2,"y":0,"z":0}],"Level":2}}])");
  roads->LoadRoads();
  // Cell 1,0,0 is listed twice; the later entry supplies the level but the cell keeps its place
  // before 2,0,0.
  EXPECT_THAT(TableOrder(), ElementsAre(Cell{1, 0, 0}, Cell{2, 0, 0}));
  EXPECT_EQ(At({1, 0, 0}).Level, 2);
  EXPECT_EQ(At({2, 0, 0}).Level, 3);
  EXPECT_EQ(Image({1, 0, 0}), "l2/010000.png");

  // The zero in the first record was hidden by the later entry for the same cell, so a record with
  // a single zero level shows it becoming 1.
  store.SetString("roads", R"([{"Key":{"x":5,"y":5,"z":0},"Value":{"Neighbors":[{"x":6,"y":5,"z":0}],"Level":0}}])");
  Make();
  roads->LoadRoads();
  EXPECT_EQ(At({5, 5, 0}).Level, 1);
}

TEST_F(RoadControllerTest, RecordRoundTripsAndIsWrittenOnlyWhenItChanged) {
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 5);
  Confirm(cells);
  Upgrade({cells[1], cells[2]});
  // Deleting from the middle and then adding a branch means the saved order comes from a table
  // that has had a removal.
  Delete({cells[1]});
  Confirm({cells[4], HexHelper::GetNeighbor(cells[4], Direction::RIGHT_UP)});
  roads->SaveRoads();
  const std::string written = store.GetString("roads");
  const int flushes = store.FlushCount();
  roads->SaveRoads();
  EXPECT_EQ(store.FlushCount(), flushes);

  // The new controller wrote nothing itself, so it can skip the save below only if loading tells
  // it what the store already holds.
  Make();
  roads->LoadRoads();
  EXPECT_EQ(roads->RoadsText(), written);
  roads->SaveRoads();
  EXPECT_EQ(store.FlushCount(), flushes) << "an unchanged load is not written back";

  saveDisabled = true;
  Confirm({{10, 10, 0}, {11, 10, 0}});
  roads->SaveRoads();
  EXPECT_EQ(store.GetString("roads"), written);
  saveDisabled = false;
  // The blocked save must not count as done: if it did, the roads would look unchanged here and
  // nothing would be written.
  roads->SaveRoads();
  EXPECT_NE(store.GetString("roads"), written);
}

TEST(RoadRecordTextTest, WritesWhatTheRecordWriterWrites) {
  hexmap::RoadTable table;
  EXPECT_EQ(RoadRecordText(table), hexmap::RoadTableToJson(table));
  table.Insert({-7, 12, 0}, {{{-6, 12, 0}, {-8, 12, 0}}, 2, true, false});
  // Covers both ends of the int range. The smallest value is written as a subtraction because
  // 2147483648 does not fit an int before the minus is applied.
  table.Insert({2147483647, -2147483647 - 1, 5}, {{}, -3, false, true});
  table.Insert({0, 0, 0}, {{{1, 0, 0}}, 0, false, false});
  // Removing the first entry and then inserting another checks that both writers agree on the
  // order after a removal.
  table.Remove({-7, 12, 0});
  table.Insert({40, -40, 0}, {{{41, -40, 0}, {40, -39, 0}, {39, -40, 0}}, 3, false, false});
  EXPECT_EQ(RoadRecordText(table), hexmap::RoadTableToJson(table));
}

TEST_F(RoadControllerTest, MalformedRecordsAreLoggedAndReadAsNoRoads) {
  const std::vector<std::string> records = {
      "",
      "not json",
      "{\"Key\":1}",
      "[1, \"two\", null]",
      R"([{"Key":{"x":"a"},"Value":{}}])",
      R"([{"Key":{"x":1,"y":1},"Value":{"Neighbors":"none","Level":"high","Tie":3}}])",
      std::string(200, '[') + std::string(200, ']'),
  };
  for (const auto& record : records) {
    SCOPED_TRACE(record.substr(0, 40));
    log::Capture capture;
    Make();
    roads->NewGame();
    // Must come after NewGame, which leaves an empty record in the store and would overwrite this
    // one.
    store.SetString("roads", record);
    roads->LoadRoads();
    EXPECT_FALSE(capture.Lines().empty());
    // Only the one readable cell of the last-but-one record survives, with its defaults.
    for (const auto& [cell, road] : roads->RoadNeighbours()) {
      // The missing z reads as 0, the text given as level ends up as 1 and the text given as
      // neighbours as an empty list.
      EXPECT_EQ(cell, (Cell{1, 1, 0}));
      EXPECT_EQ(road.Level, 1);
      EXPECT_THAT(road.Neighbors, IsEmpty());
    }
  }
  // A missing record is no roads, without complaint.
  log::Capture capture;
  store.DeleteKey("roads");
  Make();
  roads->LoadRoads();
  EXPECT_TRUE(roads->RoadNeighbours().Empty());
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(RoadControllerTest, NewGameLeavesNoRoadTileNoLampAndAnEmptyRecord) {
  const auto cells = Line({0, 0, 0}, Direction::RIGHT, 5);
  Confirm(cells);
  Upgrade(cells);
  Upgrade(cells);
  // Saved first so that the record holds roads and the "[]" below shows it was replaced.
  roads->SaveRoads();
  ASSERT_FALSE(roads->Lamps().empty());
  roads->NewGame();
  EXPECT_EQ(map.TileCount(MapLayer::Road), 0U);
  EXPECT_THAT(roads->Lamps(), IsEmpty());
  EXPECT_TRUE(roads->RoadNeighbours().Empty());
  EXPECT_EQ(store.GetString("roads"), "[]");
}

TEST_F(RoadControllerTest, HasRoadAndRoadBuildsFollowTheRoadFromTheFirstEntranceToTheSecond) {
  economy::Build from;
  economy::Build to;
  from.SetEntrancePosition({0, 0, 0});
  to.SetEntrancePosition({3, 1, 0});
  EXPECT_FALSE(roads->HasRoad(from, to));
  EXPECT_THAT(roads->RoadBuilds(from, to), IsEmpty());

  // Two bends make the order of the positions matter, not just their number.
  const std::vector<Cell> path = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 1, 0}};
  Confirm(path);
  EXPECT_TRUE(roads->HasRoad(from, to));
  const auto positions = roads->RoadBuilds(from, to);
  ASSERT_EQ(positions.size(), path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(positions[i], ToWorldPos(map.CellToWorld(ToMapCell(path[i])))) << i;
  }
  EXPECT_EQ(roads->RoadBuilds(to, from).front(), positions.back());
}

TEST_F(RoadControllerTest, RoutePreviewSendsATrailNowAndEveryFourSecondsUntilHidden) {
  const std::vector<hexmap::WorldPos> route = {{0, 0, 0}, {1, 0, 0}, {1.5F, 0.75F, 0}};
  roads->ShowRoute(route);
  const RoutePreview& preview = roads->Preview();
  EXPECT_TRUE(preview.visible);
  ASSERT_EQ(preview.points.size(), 3U);
  EXPECT_EQ(preview.points[2], (hexmap::WorldPos{1.5F, 0.75F, -0.1F}));
  ASSERT_EQ(preview.trails.size(), 1U);
  EXPECT_EQ(preview.trails[0].position, (hexmap::WorldPos{0, 0, -0.1F}));
  // The times add up to 3.9, 4.1 and 8.1 seconds, so the trails sent at 4 and 8 seconds bring the
  // count to three. None finishes meanwhile, as UpdateTrails is not called.
  scheduler.Advance(3.9F);
  EXPECT_EQ(preview.trails.size(), 1U);
  scheduler.Advance(0.2F);
  scheduler.Advance(4.0F);
  EXPECT_EQ(preview.trails.size(), 3U);

  roads->HideRoute(route);
  EXPECT_FALSE(preview.visible);
  EXPECT_THAT(preview.trails, IsEmpty());
  // Long enough for two more trails if hiding had left the timer running.
  scheduler.Advance(10.0F);
  EXPECT_THAT(preview.trails, IsEmpty());
}

TEST(RouteTrailTest, ATrailRunsItsPointsInTurnAndGoesFiveSecondsAfterTheLast) {
  RouteTrail trail{{{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, {0, 0, 0}};
  // Half a second covers 2.5 units, a speed of 5 units per second.
  trail.Update(0.5F);
  EXPECT_EQ(trail.position, (hexmap::WorldPos{2.5F, 0, 0}));
  // Reaching a point takes the next one; the step does not carry over the corner.
  trail.Update(0.6F);
  // 0.6 seconds would cover 3 units, but only 2.5 were left to the corner; the other 0.5 is
  // dropped.
  EXPECT_EQ(trail.position, (hexmap::WorldPos{5, 0, 0}));
  trail.Update(1.0F);
  EXPECT_EQ(trail.position, (hexmap::WorldPos{5, 5, 0}));
  trail.Update(4.9F);
  EXPECT_FALSE(trail.Destroyed());
  trail.Update(0.2F);
  EXPECT_TRUE(trail.Destroyed());
}

TEST_F(RoadControllerTest, ThePreviewsTrailsMoveEachFrameAndTheFinishedOnesGo) {
  roads->ShowRoute({{0, 0, 0}, {1, 0, 0}});
  const RoutePreview& preview = roads->Preview();
  roads->UpdateTrails(0.1F);
  ASSERT_EQ(preview.trails.size(), 1U);
  EXPECT_FLOAT_EQ(preview.trails[0].position.x, 0.5F);
  // The trail needs 0.2 seconds for its one unit and then lingers for 5, well within these 6
  // seconds. The scheduler stands still, so no new trail replaces it.
  for (int i = 0; i < 60; ++i) {
    roads->UpdateTrails(0.1F);
  }
  EXPECT_THAT(preview.trails, IsEmpty());
  EXPECT_TRUE(preview.visible);
}

}  // namespace
}  // namespace quorvale::roads::testing
