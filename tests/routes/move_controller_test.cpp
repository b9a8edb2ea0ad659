/*
 * Plays vehicles over the roads of a RouteWorld and checks how their movers load, drive, unload
 * and change paths. A test grants a vehicle, starts it between two buildings, advances time with
 * Frame, Play or PlayUntil, and compares the mover's view, cargo and path with the buildings'
 * counts. The cycle is to load at the source, drive, unload at the target and drive back; too
 * little stock or a full target holds the vehicle with a status until a retry succeeds. Times are
 * game seconds, compared with a margin of about one frame.
 */
#include "routes/move_controller.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hexmap/hex_helper.h"
#include "routes/route_world.h"

namespace quorvale::routes {
namespace {

using ::testing::ElementsAre;
using testing::RouteWorld;

// Built from the vehicle's present resource and buildings, so it is to be called while the vehicle
// is on its route.
Route RouteOf(const Harvest& harvest) {
  return Route{harvest.Resource(), harvest.FromBuild(), harvest.ToBuild(), std::nullopt};
}

// Game times at which a record's count changed.
struct CountTimes {
  // The callback keeps a pointer to this object, so the object has to stay where it was built.
  CountTimes(RouteWorld& world, economy::Resource& resource)
      : connection(resource.OnChanged.Connect([this, &world](int) { times.push_back(world.frames.Time()); })) {}
  // Declared above the connection, and therefore built before it and destroyed after it: the
  // callback has a live vector for as long as the connection exists.
  std::vector<double> times;
  Connection connection;
};

// How long the vehicle stood still, one entry per stop, over `seconds` of play.
std::vector<double> Stops(RouteWorld& world, const MoveController& mover, double seconds) {
  std::vector<double> stops;
  double standing = 0.0;
  hexmap::WorldPos last = mover.View().position;
  const float frame = 0.05F;
  for (int i = 0; i < static_cast<int>(seconds / frame); ++i) {
    world.Frame(frame);
    const hexmap::WorldPos now = mover.View().position;
    // Exact comparison is enough, because a standing vehicle keeps the very same position from
    // frame to frame.
    if (now == last) {
      standing += frame;
    } else if (standing > 0.0) {
      // A stop is recorded when the vehicle moves again. One still standing when the time runs out
      // is left out, so callers must play on past the last stop they expect.
      stops.push_back(standing);
      standing = 0.0;
    }
    last = now;
  }
  return stops;
}

TEST(MoveControllerTest, VehiclesLoadAndUnloadThroughTheBuildings) {
  RouteWorld world;
  auto& refinery = world.Get<economy::ProductionBuild>("Refinery");
  refinery.AddResource(world.R("Oil"), 30);
  refinery.AddResource(world.R("Water"), 20);
  // One unit of fuel takes two of oil and one of water. Oil is the limit here: 30 / 2 = 15, though
  // the water would do for 20.
  ASSERT_EQ(world.Out("Refinery", "Fuel").Count(), 15);
  Harvest& harvest = world.Grant("Liquid", 2);
  ASSERT_TRUE(world.Start(harvest, "Refinery", "Storage", "Fuel"));
  MoveController& mover = *world.Mover(harvest);

  // Two frames are enough because a level 2 vehicle does not wait while loading.
  world.Frame();
  world.Frame();
  // Ten units of fuel are made from their ingredients as they are loaded.
  EXPECT_EQ(mover.CountResource(), 10);
  EXPECT_EQ(world.In("Refinery", "Oil").Count(), 10);
  EXPECT_EQ(world.In("Refinery", "Water").Count(), 10);
  // The output is what the remaining ingredients allow: 10 oil make 5 fuel.
  EXPECT_EQ(world.Out("Refinery", "Fuel").Count(), 5);
  EXPECT_EQ(world.In("Storage", "Fuel").Count(), 0);

  ASSERT_TRUE(world.PlayUntil([&] { return world.In("Storage", "Fuel").Count() > 0; }, 20.0));
  EXPECT_EQ(world.In("Storage", "Fuel").Count(), 10);
  EXPECT_EQ(mover.CountResource(), 0);
  EXPECT_EQ(harvest.Status(), HarvestStatus::NORMAL);
}

TEST(MoveControllerTest, TheVehicleWaitsItsLoadingTimeAtEachEndScaledByGameSpeed) {
  struct Case {
    int level;
    float gameSpeed;
    std::vector<double> stops;
  };
  // Level 1 stands for 2 seconds at each end, and doubling the game speed halves that. Level 2
  // does not stand at all, so its list is empty.
  for (const Case& c : {Case{1, 1.0F, {2.0, 2.0}}, Case{1, 2.0F, {1.0, 1.0}}, Case{2, 1.0F, {}}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", game speed " + std::to_string(c.gameSpeed));
    RouteWorld world;
    world.game.gameSpeed = c.gameSpeed;
    Harvest& harvest = world.Grant("Solid", c.level);
    ASSERT_TRUE(world.Start(harvest, "Deposit", "Storage", "Stone"));
    // Loading, the drive there (about 20 units), unloading and part of the way back.
    const auto stops = Stops(world, *world.Mover(harvest), 17.0 / c.gameSpeed);
    // At game speed 1 the 17 seconds hold about 2 of loading, 10 for some 20 units at 2 a second,
    // and 2 of unloading. The rest is the way back, which is needed for the second stop to end and
    // be recorded.
    ASSERT_EQ(stops.size(), c.stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
      EXPECT_NEAR(stops[i], c.stops[i], 0.06) << "stop " << i;
    }
    // For level 2, which records no stops, this is the proof that the vehicle drove and unloaded.
    EXPECT_EQ(world.In("Storage", "Stone").Count(), 10);
  }
}

TEST(MoveControllerTest, AShortSourceHoldsTheVehicleUnderloadedAndItRetriesEveryHalfSecond) {
  RouteWorld world;
  world.Out("Deposit", "Stone").SetCount(5);
  Harvest& harvest = world.Grant();
  ASSERT_TRUE(world.Start(harvest, "Deposit", "Storage", "Stone"));
  MoveController& mover = *world.Mover(harvest);
  // Connected after the stock was set, so the setup itself leaves no entry.
  CountTimes loads(world, world.Out("Deposit", "Stone"));

  // The status appears when the 2 seconds of loading are over, not at the moment the vehicle
  // starts.
  ASSERT_TRUE(world.PlayUntil([&] { return harvest.Status() == HarvestStatus::UNDERLOAD; }, 3.0));
  const double underloadedAt = world.frames.Time();
  EXPECT_NEAR(underloadedAt, 2.0, 0.06);
  EXPECT_EQ(mover.CountResource(), 0);
  EXPECT_EQ(mover.View().icon, MoveController::ICON_UNDERLOAD);
  EXPECT_TRUE(mover.View().iconPulse);
  const hexmap::WorldPos standing = mover.View().position;
  // Covers the retry half a second after the status, which must fail, and ends before the one at a
  // full second.
  world.Play(0.7);
  EXPECT_EQ(mover.View().position, standing);
  EXPECT_TRUE(loads.times.empty()) << "five units are not a load";

  world.Out("Deposit", "Stone").SetCount(40);
  // Setting the stock is itself a change of the count, so its entry is removed before the load is
  // timed.
  loads.times.clear();
  ASSERT_TRUE(world.PlayUntil([&] { return mover.CountResource() > 0; }, 2.0));
  ASSERT_EQ(loads.times.size(), 1U);
  // The second retry after the status changed loads.
  EXPECT_NEAR(loads.times[0], underloadedAt + 1.0, 0.06);
  EXPECT_EQ(mover.CountResource(), 10);
  EXPECT_EQ(world.Out("Deposit", "Stone").Count(), 30);
  EXPECT_EQ(harvest.Status(), HarvestStatus::NORMAL);
  EXPECT_EQ(mover.View().icon, "");
  world.Play(0.5);
  EXPECT_NE(mover.View().position, standing);
}

TEST(MoveControllerTest, APointOfInterestOrAnUnlimitedOutputLoadsWhatItHas) {
  struct Case {
    const char* source;
    const char* resource;
    int stock;
    int loaded;
  };
  // The point of interest hands over its 5 units where the deposit's stone, with the same stock,
  // made a vehicle wait. The deposit's oil is unlimited and gives a full load of 10 from a stock
  // of 0.
  for (const Case& c : {Case{"POI", "Ore", 5, 5}, Case{"Deposit", "Oil", 0, 10}}) {
    SCOPED_TRACE(c.source);
    RouteWorld world;
    world.Out(c.source, c.resource).SetCount(c.stock);
    Harvest& harvest = world.Grant("Loose", 2);
    ASSERT_TRUE(world.Start(harvest, c.source, "UniversalStorage", c.resource));
    world.Frame();
    world.Frame();
    EXPECT_EQ(harvest.Status(), HarvestStatus::NORMAL);
    EXPECT_EQ(world.Mover(harvest)->CountResource(), c.loaded);
  }
}

TEST(MoveControllerTest, AFullTargetHoldsTheLoadOnBoardUntilThereIsRoom) {
  RouteWorld world;
  economy::Resource& stock = world.In("Storage", "Stone");
  // Filled to its capacity of 500, so not one unit can be unloaded on arrival.
  stock.SetCount(stock.Capacity());
  Harvest& harvest = world.Grant("Solid", 2);
  ASSERT_TRUE(world.Start(harvest, "Deposit", "Storage", "Stone"));
  MoveController& mover = *world.Mover(harvest);

  ASSERT_TRUE(world.PlayUntil([&] { return harvest.Status() == HarvestStatus::OVERLOAD; }, 15.0));
  EXPECT_EQ(mover.CountResource(), 10);
  EXPECT_EQ(mover.View().icon, MoveController::ICON_OVERLOAD);
  // The icon was there before the vehicle was selected; the text is read after selecting it.
  world.routes->SelectHarvest(&mover);
  EXPECT_EQ(mover.View().textTerm, "StockIsFull");
  const hexmap::WorldPos standing = mover.View().position;
  // Long enough for several retries, none of which may move the vehicle or lose cargo.
  world.Play(2.0);
  EXPECT_EQ(mover.View().position, standing);
  EXPECT_EQ(mover.CountResource(), 10);
  EXPECT_EQ(stock.Count(), 500);

  // Makes room for 3 of the 10 units on board: 3 are delivered and the other 7 are lost.
  stock.SetCount(497);
  // Slightly longer than the half second between retries, so one falls inside wherever the
  // interval stands.
  world.Play(0.55);
  EXPECT_EQ(stock.Count(), 500);
  EXPECT_EQ(mover.CountResource(), 0) << "what did not fit is dropped";
  EXPECT_EQ(harvest.Status(), HarvestStatus::NORMAL);
  EXPECT_EQ(mover.View().textTerm, "") << "the status text goes with the status";
  EXPECT_TRUE(harvest.IsOnRoute());
}

TEST(MoveControllerTest, APartlyFullTargetTakesWhatFitsAndTheRestIsDropped) {
  RouteWorld world;
  world.In("Storage", "Wood").SetCount(95);
  Harvest& harvest = world.Grant("Solid", 2);
  ASSERT_TRUE(world.Start(harvest, "Deposit", "Storage", "Wood"));
  MoveController& mover = *world.Mover(harvest);
  // With room for 5 of the 10 units the vehicle unloads on arrival instead of waiting. The source
  // still gave up all 10, falling from 500 to 490.
  ASSERT_TRUE(world.PlayUntil([&] { return world.In("Storage", "Wood").Count() > 95; }, 15.0));
  EXPECT_EQ(world.In("Storage", "Wood").Count(), 100);
  EXPECT_EQ(mover.CountResource(), 0);
  EXPECT_EQ(harvest.Status(), HarvestStatus::NORMAL);
  EXPECT_EQ(world.Out("Deposit", "Wood").Count(), 490);
  EXPECT_TRUE(harvest.IsOnRoute()) << "a storage has no requirement to complete";
}

TEST(MoveControllerTest, ADeliveryThatFillsTheRequirementCompletesTheRoute) {
  RouteWorld world;
  // The tower lacks 5 stone, so the first load of 10 fills its requirement.
  world.In("Tower", "Stone").SetCount(95);
  Harvest& first = world.Grant("Solid", 2);
  Harvest& second = world.Grant("Solid", 2);
  ASSERT_TRUE(world.Start(first, "Deposit", "Tower", "Stone"));
  // Keeps the second vehicle a second behind, so that it is still on its way when the first one
  // delivers.
  world.Play(1.0);
  ASSERT_TRUE(world.Start(second, "Deposit", "Tower", "Stone"));
  // Gives the route a speed entry, so that the check for an empty list after completion has
  // something to prove.
  world.routes->IncRouteSpeed(RouteOf(first), 0);
  int completed = 0;
  Connection onComplete = world.routes->RouteComplete.Connect([&completed](const Route&) { ++completed; });

  ASSERT_TRUE(world.PlayUntil([&] { return completed > 0; }, 15.0));
  EXPECT_EQ(world.In("Tower", "Stone").Count(), 100);
  // Completion frees both vehicles of the route, the one that delivered and the one still driving,
  // along with their movers and people.
  EXPECT_FALSE(first.IsOnRoute());
  EXPECT_FALSE(second.IsOnRoute());
  EXPECT_TRUE(world.routes->MoveControllers().empty());
  EXPECT_TRUE(world.routes->RouteSpeeds().empty());
  EXPECT_EQ(world.People().Count(), 0);
  // Another second of play shows that the completion is announced once.
  world.Play(1.0);
  EXPECT_EQ(completed, 1);
}

TEST(MoveControllerTest, DistancePerSecondIsTheProductOfTheSpeeds) {
  struct Case {
    int roadLevel;
    float gameSpeed;
    bool spedUp;
    float unitsPerSecond;
  };
  // The base speed is 2 units a second. Speeding up the route multiplies it by 1.5, and road level
  // 2 and game speed 2 each double it: 2 x 1.5 = 3, 2 x 1.5 x 2 = 6 and 2 x 2 = 4.
  for (const Case& c : {Case{1, 1.0F, true, 3.0F}, Case{2, 1.0F, true, 6.0F}, Case{1, 2.0F, false, 4.0F}}) {
    SCOPED_TRACE("road level " + std::to_string(c.roadLevel) + ", game speed " + std::to_string(c.gameSpeed));
    RouteWorld::Options options;
    options.roadLevel = [level = c.roadLevel](hexmap::Cell) { return level; };
    RouteWorld world(options);
    world.game.gameSpeed = c.gameSpeed;
    Harvest& harvest = world.Grant("Solid", 2);
    ASSERT_TRUE(world.Start(harvest, "Deposit", "Storage", "Stone"));
    if (c.spedUp) {
      ASSERT_TRUE(world.routes->IncRouteSpeed(RouteOf(harvest), 0));
      EXPECT_EQ(world.routes->GetRouteSpeed(harvest), 1.5F);
    }
    MoveController& mover = *world.Mover(harvest);
    // Measuring starts on the straight stretch of road, where the change in x is the distance
    // driven.
    ASSERT_TRUE(world.PlayUntil([&] { return mover.View().position.x > 2.0F; }, 5.0));
    const float x = mover.View().position.x;
    world.Play(1.0);
    EXPECT_NEAR(mover.View().position.x - x, c.unitsPerSecond, 1e-3);
    EXPECT_NEAR(mover.View().position.y, 2.25F, 0.01F) << "along the road row";
  }
}

TEST(MoveControllerTest, TheSpriteFollowsTheDrivingDirectionThroughAllSix) {
  RouteWorld world;
  Harvest& harvest = world.Grant("Solid", 1);
  ASSERT_TRUE(world.Start(harvest, "Deposit", "Tower", "Stone"));
  MoveController& mover = *world.Mover(harvest);
  // Placed at the deposit's entrance as if it had just driven in.
  std::vector<int> directions{mover.View().direction};
  // One round trip.
  for (int i = 0; i < 400; ++i) {
    world.Frame();
    // Just the changes are noted, so a direction kept for many frames is listed once.
    if (mover.View().direction != directions.back()) {
      directions.push_back(mover.View().direction);
    }
    EXPECT_EQ(mover.View().sprite, "Solid/" + std::to_string(mover.View().direction) + ".png");
  }
  // Out of the deposit down to the road, right along it, up into the tower (whose road lies right below), down
  // again, left and up into the deposit.
  EXPECT_THAT(directions, ElementsAre(0, 3, 1, 5, 2, 4, 0));
}

TEST(MoveControllerTest, AResumedVehicleStartsEmptyAtAnInnerWaypointHeadingBack) {
  // Alternate road levels every three cells, so the path has many waypoints.
  RouteWorld::Options options;
  // Cells 0 to 2 give 1 + 10 % 2 = 1, and cells 3 to 5 give 1 + 11 % 2 = 2. Adding 30 keeps the
  // sum from going negative for x down to -30, where integer division would round towards zero and
  // upset the pattern.
  options.roadLevel = [](hexmap::Cell cell) { return 1 + ((cell.x + 30) / 3) % 2; };
  options.seed = 11;
  std::vector<int> indices;
  {
    RouteWorld world(options);
    std::set<int> seen;
    int count = 0;
    for (int i = 0; i < 40; ++i) {
      Harvest& harvest = world.Grant();
      // Vehicles on a route take up people, so the capacity is raised to let all forty start.
      world.People().SetCapacity(100);
      // The final false asks for the resumed start under test, in which the vehicle is placed
      // along the way instead of at the source.
      ASSERT_TRUE(world.Start(harvest, "Deposit", "POI", "Ore", false));
      const MoveController& mover = *world.Mover(harvest);
      count = static_cast<int>(mover.Path().size());
      indices.push_back(mover.PathIndex());
      seen.insert(mover.PathIndex());
      EXPECT_GE(mover.PathIndex(), 1);
      // Both ends of the path are excluded, so there is a waypoint on either side of the start.
      EXPECT_LE(mover.PathIndex(), count - 2);
      EXPECT_TRUE(mover.Return());
      EXPECT_EQ(mover.CountResource(), 0);
      EXPECT_EQ(mover.View().position, mover.Path()[static_cast<std::size_t>(mover.PathIndex())]);
    }
    ASSERT_GT(count, 8);
    EXPECT_EQ(static_cast<int>(seen.size()), count - 2) << "every inner waypoint is a possible start";

    // The first drives towards the waypoint before its start.
    MoveController& first = *world.Mover(*world.routes->GetHarvests()[0]);
    const int start = first.PathIndex();
    world.Frame();
    // The index names the waypoint being driven to, and it counts down on the way back. A start is
    // at least 1, so the step to start - 1 stays in range.
    EXPECT_EQ(first.PathIndex(), start - 1);
    EXPECT_EQ(first.CountResource(), 0);
  }
  // Built from the same options and therefore the same seed. The vehicles must be granted and
  // started in the same order to meet the same starts.
  RouteWorld again(options);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    Harvest& harvest = again.Grant();
    again.People().SetCapacity(100);
    ASSERT_TRUE(again.Start(harvest, "Deposit", "POI", "Ore", false));
    EXPECT_EQ(again.Mover(harvest)->PathIndex(), indices[i]) << "the same seed, the same starts";
  }
}

// Starts each test with a loaded vehicle already on the road between Deposit and Tower, and keeps
// a copy of its path from before the roads change.
class MoveRoadChangeTest : public ::testing::Test {
 protected:
  MoveRoadChangeTest() {
    harvest = &world.Grant("Solid", 2);
    // Non-fatal checks are used because the fatal ones return from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(world.Start(*harvest, "Deposit", "Tower", "Stone"));
    mover = world.Mover(*harvest);
    // Loaded and on the long stretch of road.
    EXPECT_TRUE(world.PlayUntil([this] { return mover->View().position.x > 5.0F; }, 5.0));
    original = mover->Path();
  }

  // A loop below the road from (2, 3) back up to (5, 3), the refinery's road cell.
  std::vector<hexmap::Cell> Detour() const {
    using hexmap::Direction;
    using hexmap::HexHelper;
    // Starts on the road cell (2, 3) and walks from neighbour to neighbour, so the cells are
    // connected by construction. The check at the end confirms that the steps lead back to the
    // road.
    std::vector<hexmap::Cell> cells{{2, 3, 0}};
    for (Direction step : {Direction::LEFT_DOWN, Direction::RIGHT_DOWN, Direction::RIGHT, Direction::RIGHT,
                           Direction::RIGHT, Direction::LEFT_UP, Direction::RIGHT_UP}) {
      cells.push_back(HexHelper::GetNeighbor(cells.back(), step));
    }
    EXPECT_EQ(cells.back(), (hexmap::Cell{5, 3, 0}));
    return cells;
  }
  // The two road cells between the ends of the detour. The ends themselves stay, so the detour
  // remains joined to the road after the cut.
  const std::vector<hexmap::Cell> cut{{3, 3, 0}, {4, 3, 0}};

  RouteWorld world;
  Harvest* harvest = nullptr;
  MoveController* mover = nullptr;
  std::vector<hexmap::WorldPos> original;
};

TEST_F(MoveRoadChangeTest, ANewRoadTakesEffectAtTheNextStop) {
  world.LayRoad(Detour());
  EXPECT_EQ(mover->NewPath(), original) << "the straight road is still the shortest";
  // With the straight way gone, the detour becomes the shortest path and is held as the pending
  // one.
  world.DeleteRoad(cut);
  const std::vector<hexmap::WorldPos> rerouted = mover->NewPath();
  ASSERT_NE(rerouted, original);
  // The road row lies at about y 2.25, so a point below 1 can belong just to the detour.
  EXPECT_TRUE(std::any_of(rerouted.begin(), rerouted.end(), [](hexmap::WorldPos p) { return p.y < 1.0F; }));
  EXPECT_EQ(mover->Path(), original);
  const float roadTime = harvest->RoadTime();

  // The vehicle finishes this leg on the old path, over the deleted cells, and takes the pending
  // path when it reaches the tower.
  ASSERT_TRUE(world.PlayUntil([&] { return world.In("Tower", "Stone").Count() > 0; }, 15.0));
  EXPECT_EQ(mover->Path(), rerouted);
  EXPECT_GT(harvest->RoadTime(), roadTime);
  // The detour takes 7 steps from (2, 3) to (5, 3) where the road took 3, which turns a length of
  // 16 into 20.
  EXPECT_EQ(mover->PathLength(), 20);
  // It comes back to the deposit over the detour.
  ASSERT_TRUE(world.PlayUntil([&] { return mover->View().position.y < 1.0F; }, 15.0));
}

TEST_F(MoveRoadChangeTest, ARoadChangeThatReturnsToTheCurrentPathDropsThePendingOne) {
  world.LayRoad(Detour());
  world.DeleteRoad(cut);
  ASSERT_NE(mover->NewPath(), original);
  // Laying the cut cells again makes the original path the shortest before the vehicle has
  // stopped, so the detour must never be driven.
  world.LayRoad({{2, 3, 0}, {3, 3, 0}, {4, 3, 0}, {5, 3, 0}});
  EXPECT_EQ(mover->NewPath(), original);
  EXPECT_EQ(mover->PathLength(), 16);
  ASSERT_TRUE(world.PlayUntil([&] { return world.In("Tower", "Stone").Count() > 0; }, 15.0));
  EXPECT_EQ(mover->Path(), original);
}

TEST_F(MoveRoadChangeTest, ADeletedRoadLeavesTheVehicleOnItsCurrentPath) {
  world.DeleteRoad(cut);
  // There is no other way to the tower, so no new path replaces the current one and the vehicle
  // goes on delivering over the missing cells.
  EXPECT_EQ(mover->NewPath(), original);
  ASSERT_TRUE(world.PlayUntil([&] { return world.In("Tower", "Stone").Count() > 0; }, 15.0));
  EXPECT_EQ(world.In("Tower", "Stone").Count(), 10);
  EXPECT_EQ(mover->Path(), original);
  EXPECT_TRUE(harvest->IsOnRoute());
  // A new route over the cut road finds no path.
  Harvest& other = world.Grant();
  EXPECT_FALSE(world.Start(other, "Deposit", "Tower", "Stone"));
}

TEST(MoveControllerTest, APausedGameHoldsEveryVehicle) {
  RouteWorld world;
  Harvest& harvest = world.Grant("Solid", 2);
  ASSERT_TRUE(world.Start(harvest, "Deposit", "Tower", "Stone"));
  MoveController& mover = *world.Mover(harvest);
  // Brings the vehicle onto the straight road, so that the distance after the pause can be read
  // from x alone.
  world.Play(1.0);
  const hexmap::WorldPos at = mover.View().position;
  world.game.pause = true;
  world.Play(2.0);
  EXPECT_EQ(mover.View().position, at);
  world.game.pause = false;
  world.Play(1.0);
  // One second at 2 units a second. The two paused seconds are not caught up, or the distance
  // would be larger.
  EXPECT_NEAR(mover.View().position.x - at.x, 2.0F, 1e-3);
}

}  // namespace
}  // namespace quorvale::routes
