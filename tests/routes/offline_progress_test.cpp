/*
 * Checks what CalcPauseRoutes does for the time the game was closed: the span between the stored
 * "last_date" and the present is turned into round trips that move stock from source to target. A
 * case builds a RouteWorld, puts vehicles on routes with Park or Start, stores the leaving date
 * with LeftAgo, runs the pass and compares the counts left in the buildings. The date has to be
 * stored before the pass runs, since without it the pass moves nothing. Deliveries may overfill an
 * input during the pass; the clamp at the end brings it back to capacity, so the expected counts
 * are those after the clamp.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "common/epoch.h"
#include "routes/route_controller.h"
#include "routes/route_world.h"

namespace quorvale::routes {
namespace {

using ::testing::ElementsAre;
using testing::RouteWorld;

// The vehicles are parked on their routes (no movement, as in a stored game before it resumes) with a fixed leg time.
Harvest& Park(RouteWorld& world, std::string_view from, std::string_view to, std::string_view resource,
              float roadTime = 30.0F, std::string_view vehicle = Harvest::NAME_SOLID) {
  // With the default leg of 30 seconds a round trip takes 60, so an hour away gives 60 trips at
  // normal speed.
  Harvest& harvest = world.Grant(vehicle);
  harvest.SetFromBuild(&world.B(from));
  harvest.SetToBuild(&world.B(to));
  harvest.SetResource(&world.R(resource));
  harvest.SetRoadTime(roadTime);
  return harvest;
}
// The game was left `elapsed` seconds ago.
void LeftAgo(RouteWorld& world, int elapsed) {
  world.store.SetInt("last_date", common::Epoch::Current() - elapsed);
}
// The route is read from the vehicle, so it must be parked first. One step lifts the route speed
// to 1.5, as the trip cases below rely on.
void SpeedUp(RouteWorld& world, const Harvest& harvest) {
  world.routes->IncRouteSpeed(Route{harvest.Resource(), harvest.FromBuild(), harvest.ToBuild(), std::nullopt}, 0);
}
// Reads the input slot unless told otherwise; pass false for what a building offers to vehicles.
int Count(RouteWorld& world, std::string_view build, std::string_view resource, bool input = true) {
  return input ? world.In(build, resource).Count() : world.Out(build, resource).Count();
}

// No "last_date" is stored here, so there is no span to credit, yet the clamp still runs: 150
// stone falls to the tower's 100 and 70 to the universal storage's 50.
TEST(OfflineProgressTest, TheFirstStartMovesNothingStampsTheDateAndClampsTheInputs) {
  RouteWorld world;
  Harvest& harvest = Park(world, "Deposit", "Tower", "Stone");
  world.In("Tower", "Stone").SetCount(150);
  world.In("UniversalStorage", "Stone").SetCount(70);
  world.In("Storage", "Stone").SetCount(600);

  world.routes->CalcPauseRoutes();

  // An exact match, which holds only because the clock does not move on between the stamp and this
  // read.
  EXPECT_EQ(world.store.GetInt("last_date", 0), common::Epoch::Current());
  EXPECT_EQ(Count(world, "Deposit", "Stone", false), 1000);
  EXPECT_TRUE(harvest.IsOnRoute());
  EXPECT_EQ(Count(world, "Tower", "Stone"), 100);
  EXPECT_EQ(Count(world, "UniversalStorage", "Stone"), 50);
  EXPECT_EQ(Count(world, "UniversalStorage", "Stone", false), 50) << "the slot's output mirrors its input";
  EXPECT_EQ(Count(world, "Storage", "Stone"), 600) << "the central storage is never clamped";
}

// Trips are the length of the absence times route speed and game speed, divided by twice the leg
// time and rounded down. At game speed 2, 3600 * 2 / 60 is 120 trips, or 1200 units, cut to the
// 1000 in stock; at 0.5 it is 30 trips and 300 units. 59 seconds fall short of one 60-second round
// trip. A leg time of zero must yield no trips rather than a division by zero.
TEST(OfflineProgressTest, TripsAreWholeRoundTripsScaledByRouteAndGameSpeed) {
  struct Case {
    int elapsed;
    float roadTime;
    bool spedUp;
    float gameSpeed;
    int stock;
    int taken;
  };
  // 3600 s, 30 s a leg, route speed 1.5: 90 trips of 10.
  for (const Case& c : {Case{3600, 30.0F, true, 1.0F, 1000, 900}, Case{3600, 30.0F, true, 1.0F, 500, 500},
                        Case{-3600, 30.0F, true, 1.0F, 1000, 900}, Case{3600, 30.0F, false, 2.0F, 1000, 1000},
                        Case{3600, 30.0F, false, 0.5F, 1000, 300}, Case{59, 30.0F, false, 1.0F, 1000, 0},
                        Case{3600, 0.0F, true, 1.0F, 1000, 0}}) {
    SCOPED_TRACE("elapsed " + std::to_string(c.elapsed) + ", road time " + std::to_string(c.roadTime));
    RouteWorld world;
    world.game.gameSpeed = c.gameSpeed;
    world.Out("Deposit", "Stone").SetCount(c.stock);
    // A target with room for everything: the universal storage takes without limit until the clamp.
    Harvest& harvest = Park(world, "Deposit", "UniversalStorage", "Stone", c.roadTime);
    if (c.spedUp) {
      SpeedUp(world, harvest);
    }
    // A negative value stores a date in the future. The case with -3600 expects the same 900 units
    // as 3600, so the size of the gap counts and not its sign.
    LeftAgo(world, c.elapsed);
    world.routes->CalcPauseRoutes();
    EXPECT_EQ(Count(world, "Deposit", "Stone", false), c.stock - c.taken);
    // The source loses everything that was taken, while the target keeps at most its capacity of
    // 50 after the clamp.
    EXPECT_EQ(Count(world, "UniversalStorage", "Stone"), std::min(c.taken, 50));
    EXPECT_TRUE(harvest.IsOnRoute());
  }
}

// Completion is judged even when no trip fits in: ten seconds at speed 1.5 cover only a quarter of
// a round trip. A full input ends the stone route and an empty point of interest ends the ore
// route.
TEST(OfflineProgressTest, WithoutATripFullTargetsAndEmptyPointsOfInterestStillComplete) {
  RouteWorld world;
  world.In("Tower", "Stone").SetCount(100);
  world.Out("POI", "Ore").SetCount(0);
  Harvest& full = Park(world, "Deposit", "Tower", "Stone");
  Harvest& dry = Park(world, "POI", "Tower", "Ore", 30.0F, Harvest::NAME_LOOSE);
  // A point of interest's reward into a building that does not take it is lost before any completion rule.
  Harvest& lost = Park(world, "POI", "Storage", "Ore", 30.0F, Harvest::NAME_LOOSE);
  Harvest& open = Park(world, "Deposit", "Tower", "Wood");
  SpeedUp(world, full);
  LeftAgo(world, 10);
  int completed = 0;
  Connection onComplete = world.routes->RouteComplete.Connect([&completed](const Route&) { ++completed; });

  world.routes->CalcPauseRoutes();

  EXPECT_FALSE(full.IsOnRoute());
  EXPECT_FALSE(dry.IsOnRoute());
  EXPECT_TRUE(open.IsOnRoute()) << "the tower takes no wood";
  EXPECT_TRUE(lost.IsOnRoute());
  // Completing the route also drops its speed entry, so a later route with the same ends does not
  // inherit it.
  EXPECT_TRUE(world.routes->RouteSpeeds().empty());
  // Routes completed by the pass do not raise RouteComplete, unlike what a listener might expect
  // from the name.
  EXPECT_EQ(completed, 0);
}

// Uses Start instead of Park, so the vehicle has a move controller that the pass must remove along
// with the route. The tower has room for just 5 more stone, which the 600 seconds fill.
TEST(OfflineProgressTest, ACompletedDrivingRouteIsTakenOffTheRoad) {
  RouteWorld world;
  world.In("Tower", "Stone").SetCount(95);
  Harvest& harvest = world.Grant();
  ASSERT_TRUE(world.Start(harvest, "Deposit", "Tower", "Stone"));
  LeftAgo(world, 600);
  world.routes->CalcPauseRoutes();
  EXPECT_FALSE(harvest.IsOnRoute());
  EXPECT_TRUE(world.routes->MoveControllers().empty());
  EXPECT_EQ(world.People().Count(), 0);
  EXPECT_EQ(Count(world, "Tower", "Stone"), 100);
  // There is nothing to compare here: a second of play must simply run after the vehicle was
  // removed in the middle of its drive.
  world.Play(1.0);
}

// Fuel takes two oil and one water, plastic one oil, so 60 oil can become 30 fuel or 60 plastic
// but not both. Plastic is parked first to show that the order of parking does not decide who is
// served first.
TEST(OfflineProgressTest, ProductsSharingAnIngredientSplitWhatTheFactoryCanMake) {
  RouteWorld world;
  auto& refinery = world.Get<economy::ProductionBuild>("Refinery");
  refinery.AddResource(world.R("Oil"), 60);
  refinery.AddResource(world.R("Water"), 100);
  ASSERT_EQ(Count(world, "Refinery", "Fuel", false), 30);
  ASSERT_EQ(Count(world, "Refinery", "Plastic", false), 60);
  Park(world, "Refinery", "Storage", "Plastic");
  Park(world, "Refinery", "Storage", "Fuel", 30.0F, Harvest::NAME_LIQUID);
  LeftAgo(world, 3600);

  world.routes->CalcPauseRoutes();

  // Fuel comes first in the catalogue: half of its 30, then plastic from the 30 oil left.
  EXPECT_EQ(Count(world, "Storage", "Fuel"), 15);
  EXPECT_EQ(Count(world, "Storage", "Plastic"), 30);
  EXPECT_EQ(Count(world, "Refinery", "Oil"), 0);
  // The 15 fuel used 15 of the 100 water; plastic needs none.
  EXPECT_EQ(Count(world, "Refinery", "Water"), 85);
  EXPECT_EQ(Count(world, "Refinery", "Fuel", false), 0);
}

// An unlimited supply still running now leaves the stock untouched at 100. One that ended during
// the absence takes its 600 units from the stock, 700 down to 100. One that ended a second before
// leaving is bound by the stock, so all 300 go.
TEST(OfflineProgressTest, ABoughtUnlimitedSupplyRunningWhenTheGameWasLeftCapsOnlyByTrips) {
  struct Case {
    int endsAfterLeaving;
    int stock;
    int left;
  };
  // 60 trips of 10 in the hour; the storage takes 500 of them.
  for (const Case& c : {Case{7200, 100, 100}, Case{1800, 700, 100}, Case{-1, 300, 0}}) {
    SCOPED_TRACE("supply ends " + std::to_string(c.endsAfterLeaving) + " s after leaving");
    RouteWorld world;
    economy::Resource& stone = world.Out("Deposit", "Stone");
    stone.SetCount(c.stock);
    LeftAgo(world, 3600);
    // The end of the supply is counted from the stored date, so this must follow LeftAgo.
    stone.SetInfinityDate(world.store.GetInt("last_date", 0) + c.endsAfterLeaving);
    Park(world, "Deposit", "Storage", "Stone");
    world.routes->CalcPauseRoutes();
    EXPECT_EQ(stone.Count(), c.left);
    // What left the deposit arrives, up to 500. In the first case the stock did not drop, so the
    // 500 is added by hand.
    EXPECT_EQ(Count(world, "Storage", "Stone"),
              std::min(500, c.stock - c.left + (c.endsAfterLeaving > 3600 ? 500 : 0)));
  }
}

// The storage holds 100 fuel. Starting from 95, 5 of the 20 fit and 15 are refunded as 30 oil and
// 15 water, which joins the 10 water never used to make 25.
TEST(OfflineProgressTest, AFullCentralStorageRefundsWhatItCannotTake) {
  struct Case {
    int storageFuel;
    int oil;
    int water;
  };
  // 20 fuel are made from 40 oil and 20 water; the refund turns what did not fit back into its ingredients.
  for (const Case& c : {Case{100, 40, 30}, Case{95, 30, 25}, Case{0, 0, 10}}) {
    SCOPED_TRACE("storage fuel " + std::to_string(c.storageFuel));
    RouteWorld world;
    auto& refinery = world.Get<economy::ProductionBuild>("Refinery");
    refinery.AddResource(world.R("Oil"), 40);
    refinery.AddResource(world.R("Water"), 30);
    world.In("Storage", "Fuel").SetCount(c.storageFuel);
    Park(world, "Refinery", "Storage", "Fuel", 30.0F, Harvest::NAME_LIQUID);
    LeftAgo(world, 3600);
    world.routes->CalcPauseRoutes();
    EXPECT_EQ(Count(world, "Storage", "Fuel"), std::min(100, c.storageFuel + 20));
    EXPECT_EQ(Count(world, "Refinery", "Oil"), c.oil);
    EXPECT_EQ(Count(world, "Refinery", "Water"), c.water);
    // The fuel on offer is worked out again from the refunded ingredients: 30 oil and 25 water
    // allow 15.
    EXPECT_EQ(Count(world, "Refinery", "Fuel", false), std::min(c.oil / 2, c.water));
  }
}

// The refund depends on the source: a universal storage gets its 40 back in both of its mirrored
// slots, while a deposit gets nothing back.
TEST(OfflineProgressTest, AFullCentralStorageGivesAUniversalStorageItsStockBackAndRawGoodsAreLost) {
  RouteWorld world;
  world.In("Storage", "Stone").SetCount(500);
  world.In("UniversalStorage", "Stone").SetCount(40);
  // Input and output are set alike, because a universal storage's output mirrors its input.
  world.Out("UniversalStorage", "Stone").SetCount(40);
  Park(world, "UniversalStorage", "Storage", "Stone");
  Park(world, "Deposit", "Storage", "Stone");
  LeftAgo(world, 3600);

  world.routes->CalcPauseRoutes();

  EXPECT_EQ(Count(world, "UniversalStorage", "Stone"), 40);
  EXPECT_EQ(Count(world, "UniversalStorage", "Stone", false), 40);
  EXPECT_EQ(Count(world, "Deposit", "Stone", false), 400) << "60 trips of stone went nowhere";
  EXPECT_EQ(Count(world, "Storage", "Stone"), 500);
}

// Each refinery turns 15 oil into 15 plastic. The overflow is judged on the final total, not route
// by route, so each route gets the full 10 back and ends with 10 oil.
TEST(OfflineProgressTest, TwoFactoriesOverfillingOneBuildingEachGetTheOverflowBackAsIngredients) {
  RouteWorld world;
  world.Get<economy::ProductionBuild>("Refinery").AddResource(world.R("Oil"), 15);
  world.Get<economy::ProductionBuild>("Refinery2").AddResource(world.R("Oil"), 15);
  world.Get<economy::ProductionBuild>("Workshop").AddResource(world.R("Plastic"), 80);
  Park(world, "Refinery", "Workshop", "Plastic");
  Park(world, "Refinery2", "Workshop", "Plastic");
  LeftAgo(world, 3600);

  world.routes->CalcPauseRoutes();

  // 80 + 15 + 15 is 10 over the capacity of 100: both routes refund those 10, then the input is clamped.
  EXPECT_EQ(Count(world, "Refinery", "Oil"), 10);
  EXPECT_EQ(Count(world, "Refinery2", "Oil"), 10);
  EXPECT_EQ(Count(world, "Workshop", "Plastic"), 100);
  EXPECT_EQ(Count(world, "Workshop", "Crate", false), 50);
  EXPECT_EQ(Count(world, "Refinery", "Plastic", false), 10);
}

// Ten trips take 100 wood although the refinery has no slot for it. Nothing is refunded, and the
// route stays open because there is no input that could be full.
TEST(OfflineProgressTest, ATargetWithoutTheInputLosesWhatWasTaken) {
  RouteWorld world;
  Harvest& harvest = Park(world, "Deposit", "Refinery", "Wood");
  LeftAgo(world, 600);
  world.routes->CalcPauseRoutes();
  EXPECT_EQ(Count(world, "Deposit", "Wood", false), 400);
  EXPECT_EQ(world.B("Refinery").FindInResource(world.R("Wood")), nullptr);
  EXPECT_TRUE(harvest.IsOnRoute());
}

// Pins the order that the pass leaves in GetHarvests. "All" and the loose stone vehicle both have
// key 0; "All" was granted first and must come out last.
TEST(OfflineProgressTest, ThePassLeavesTheVehiclesInDescendingKeyOrderWithTiesReversed) {
  RouteWorld world;
  world.Grant("All");
  Park(world, "Deposit", "Tower", "Fuel", 30.0F, "Liquid");
  Park(world, "Deposit", "Storage", "Stone");
  Park(world, "Deposit", "Tower", "Stone", 30.0F, "Loose");
  Park(world, "Deposit", "UniversalStorage", "Stone", 30.0F, "LiquidAuto");
  // One second is too short for any trip, so the stocks stay as they are and only the sorting
  // shows.
  LeftAgo(world, 1);

  world.routes->CalcPauseRoutes();

  std::vector<std::string> order;
  for (const auto& harvest : world.routes->GetHarvests()) {
    // The free vehicle has no resource, so its name stands alone.
    order.push_back(harvest->Name() + (harvest->Resource() ? " " + harvest->Resource()->Name() : ""));
  }
  // Keys: free 0, fuel to the tower 40, stone to the storage 2, stone to the tower 0, stone to the universal storage 1.
  EXPECT_THAT(order, ElementsAre("Liquid Fuel", "Solid Stone", "LiquidAuto Stone", "Loose Stone", "All"));
}

TEST(OfflineProgressTest, AnErrorInThePassIsLoggedTheInputsAreStillClampedAndTheDateIsKept) {
  RouteWorld world;
  Park(world, "Deposit", "UniversalStorage", "Stone");
  world.In("Tower", "Stone").SetCount(150);
  LeftAgo(world, 600);
  const int lastDate = world.store.GetInt("last_date", 0);
  // Set only after the date was stored and read back, so the test's own calls are not refused. The
  // pass can still read the date, as the ten trips below show; it fails when writing the new one.
  world.store.failingKey = "last_date";
  log::Capture capture;

  world.routes->CalcPauseRoutes();

  EXPECT_TRUE(capture.Contains("CalcPauseRoutes"));
  EXPECT_TRUE(capture.Contains("the store refuses last_date"));
  // Must be cleared before the date is read again for the comparison.
  world.store.failingKey.clear();
  EXPECT_EQ(world.store.GetInt("last_date", 0), lastDate);
  // What the pass did before the error stands; the clamp ran after it.
  EXPECT_EQ(Count(world, "Deposit", "Stone", false), 900);
  // Ten trips brought 100 stone, and the clamp cut them to 50 despite the error.
  EXPECT_EQ(Count(world, "UniversalStorage", "Stone"), 50);
  EXPECT_EQ(Count(world, "Tower", "Stone"), 100);
}

TEST(OfflineProgressTest, AFailingClampIsLoggedAndDoesNotEndTheLoad) {
  RouteWorld world;
  // LeftAgo asks for the current time, so it has to run while there is still a clock.
  LeftAgo(world, 600);
  log::Capture capture;
  // Without a clock the pass fails at its first read of the time and the clamp when a factory recounts its
  // products (an unlimited supply asks the time).
  common::Epoch::RemoveClock();
  EXPECT_NO_THROW(world.routes->CalcPauseRoutes());
  // The clock goes back before anything else in the world may ask for the time.
  common::Epoch::UseClock(world.clock);
  EXPECT_TRUE(capture.Contains("clamping the inputs failed"));
}

// Routes and buildings are saved first, then the leaving date is set, and LoadHarvests runs the
// catch-up itself.
TEST(OfflineProgressTest, LoadingCreditsTheTimeAwayBeforeTheRoutesResume) {
  RouteWorld world;
  Harvest& harvest = Park(world, "Deposit", "UniversalStorage", "Stone");
  world.routes->SaveHarvests();
  world.builds->SaveBuilds();
  LeftAgo(world, 300);
  world.routes->LoadHarvests();
  // Five round trips of 10 from the stored leg time, then the vehicle drives again.
  EXPECT_EQ(Count(world, "Deposit", "Stone", false), 950);
  // An assertion, because the next line indexes the list. One entry also shows that loading
  // replaces the vehicles instead of adding to them.
  ASSERT_EQ(world.routes->GetHarvests().size(), 1U);
  EXPECT_NE(world.Mover(*world.routes->GetHarvests()[0]), nullptr);
  EXPECT_EQ(world.store.GetInt("last_date", 0), common::Epoch::Current());
  (void)harvest;
}

}  // namespace
}  // namespace quorvale::routes
