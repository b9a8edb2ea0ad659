/*
 * Checks the per-minute record of units produced, consumed and delivered, kept for each building
 * and each route. The first tests feed ProductionStats directly with chosen times, covering the
 * hour's window, the spreading of time away and the stored text. The last two run a RouteWorld and
 * compare the statistics with stock changes counted independently, first over an hour of play and
 * then across a restart with a catch-up. Loads count as produced and consumed at the source,
 * unloads as delivered at the target.
 */
#include "routes/production_stats.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/epoch.h"
#include "economy/production_build.h"
#include "routes/route_controller.h"
#include "routes/route_world.h"

namespace quorvale::routes {
namespace {

using Kind = ProductionStats::Kind;
using testing::RouteWorld;

// Being a multiple of 60, it makes offsets 0 to 59 share one minute, and 3600 starts exactly the
// sixtieth minute after it.
constexpr int64_t T0 = 1'800'000'000;  // on a minute's start

// The hour is the minute asked for plus the 59 before it. A query at 3600 covers minutes 1 to 60,
// so the 5 units of minute 0 are out and only 7 remain. Reports may come out of order: minute 0
// still counts after minute 10, but not after minute 240, when the three-hour ring has moved past
// it.
TEST(ProductionStatsTest, TheHourSumsTheLastSixtyMinutesOfTheRing) {
  struct Add {
    int64_t secondsAfterT0;
    int32_t units;
  };
  struct Case {
    const char* what;
    std::vector<Add> adds;
    int64_t querySecondsAfterT0;
    int32_t hour;
  };
  const std::vector<Case> cases = {
      {"two loads in one minute", {{0, 5}, {59, 7}}, 30, 12},
      {"the minute an hour back has left the hour", {{0, 5}, {3600, 7}}, 3600, 7},
      {"fifty-nine minutes back is still in it", {{60, 5}, {3599, 7}}, 3599, 12},
      {"a load older than the ring is dropped when it moves on", {{0, 5}, {4 * 3600, 1}}, 4 * 3600, 1},
      {"a late report of an earlier minute still counts", {{600, 4}, {0, 3}}, 600, 7},
      {"a report older than the ring is dropped", {{4 * 3600, 2}, {0, 9}}, 4 * 3600, 2},
      {"an hour asked for later than anything recorded", {{0, 5}}, 2 * 3600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProductionStats stats;
    for (const Add& add : c.adds) {
      stats.RecordUnload("Stone", "Deposit", "Storage", add.units, T0 + add.secondsAfterT0);
    }
    EXPECT_EQ(stats.BuildPerHour("Storage", Kind::Delivered, T0 + c.querySecondsAfterT0), c.hour);
    EXPECT_EQ(stats.RoutePerHour({"Stone", "Deposit", "Storage"}, Kind::Delivered, T0 + c.querySecondsAfterT0), c.hour);
    // An unload credits the target and the route, so the source must show no deliveries of its
    // own.
    EXPECT_EQ(stats.BuildPerHour("Deposit", Kind::Delivered, T0 + c.querySecondsAfterT0), 0);
  }
}

// The units are divided over the minutes and the remainder goes to the earliest ones: 25 over 10
// is 2 each with 5 left over. The end time is exclusive, so T0 + 600 adds no eleventh minute.
TEST(ProductionStatsTest, TimeAwayIsSpreadOverItsMinutesAndCutAtTheRing) {
  ProductionStats stats;
  // 10 minutes away, 25 units: the first five minutes carry 3, the others 2.
  stats.RecordAway("Stone", "Deposit", "Storage", 25, 0, 25, T0, T0 + 600);
  const std::vector<float> history = stats.BuildHistory("Storage", Kind::Delivered, T0 + 599, 10);
  EXPECT_EQ(history, (std::vector<float>{3, 3, 3, 3, 3, 2, 2, 2, 2, 2}));
  EXPECT_EQ(stats.BuildPerHour("Deposit", Kind::Produced, T0 + 599), 25);

  // A day away keeps only the ring's three hours of it, evenly.
  ProductionStats day;
  // 1440 units over 1440 minutes is one a minute. Those older than the ring are dropped, not
  // squeezed into what remains, so the last hour holds 60 and not more.
  day.RecordAway("Stone", "Deposit", "Storage", 1440, 0, 1440, T0, T0 + 86400);
  EXPECT_EQ(day.BuildPerHour("Storage", Kind::Delivered, T0 + 86399), 60);
  const std::vector<float> all = day.BuildHistory("Storage", Kind::Delivered, T0 + 86399, 240);
  // 240 minutes are asked for but the ring holds 180, so the 60 older ones read as zero.
  EXPECT_EQ(std::accumulate(all.begin(), all.end(), 0.0F), 180.0F);
}

// A load of 10 fuel uses 20 units of ingredients and 8 are unloaded two minutes later, so the
// three kinds hold different amounts and a mix-up between them would show.
TEST(ProductionStatsTest, TheStoredTextReadsBackAndAMalformedOneChangesNothing) {
  ProductionStats stats;
  stats.RecordLoad("Fuel", "Refinery", "Storage", 10, 20, T0);
  stats.RecordUnload("Fuel", "Refinery", "Storage", 8, T0 + 120);
  const std::string text = stats.ToText();

  ProductionStats read;
  ASSERT_TRUE(read.ReadText(text));
  // Comparing the text written again covers every stored minute, not just the two sums below.
  EXPECT_EQ(read.ToText(), text);
  EXPECT_EQ(read.BuildPerHour("Refinery", Kind::Consumed, T0 + 120), 20);
  EXPECT_EQ(read.RoutePerHour({"Fuel", "Refinery", "Storage"}, Kind::Delivered, T0 + 120), 8);

  // These fail at different depths: no JSON object at all, a wrong type, missing fields, a minute
  // row of three numbers instead of four, a negative amount, a route without its ends, and text
  // cut short. The last is one above the lowest int64 value, from which the ring's length cannot
  // be subtracted without overflow.
  for (const char* bad : {"", "[]", "{\"Builds\": 3}", "{\"Builds\": [{\"Name\": \"A\"}]}",
                          "{\"Builds\": [{\"Name\": \"A\", \"Last\": 5, \"Minutes\": [[5, 1, 2]]}]}",
                          "{\"Builds\": [{\"Name\": \"A\", \"Last\": 5, \"Minutes\": [[5, -1, 0, 0]]}]}",
                          "{\"Routes\": [{\"Resource\": \"R\", \"Last\": 5, \"Minutes\": []}]}", "{\"Builds\": [",
                          "{\"Builds\": [{\"Name\": \"A\", \"Last\": -9223372036854775807, \"Minutes\": []}]}"}) {
    SCOPED_TRACE(bad);
    // Good data is read first so that a reader which clears or half fills the object before
    // finding the error is caught.
    ProductionStats kept;
    ASSERT_TRUE(kept.ReadText(text));
    EXPECT_FALSE(kept.ReadText(bad));
    EXPECT_EQ(kept.ToText(), text);
  }
}

// The units the store sees arrive and leave, counted apart from the statistics.
struct Flow {
  int32_t produced = 0;
  int32_t delivered = 0;
  int32_t consumed = 0;
};

// Compares the statistics with what the stocks show. Capacities and stocks are set far above an
// hour's haul, so no route ends early by a full target or an empty source.
TEST(ProductionStatsTest, AnHourOfPlayCountsWhatTheVehiclesMoved) {
  RouteWorld world;
  economy::Resource& stone = world.Out("Deposit", "Stone");
  stone.SetCapacity(100000);
  stone.SetCount(100000);
  world.In("Storage", "Stone").SetCapacity(100000);
  world.In("Storage", "Fuel").SetCapacity(100000);
  auto& refinery = world.Get<economy::ProductionBuild>("Refinery");
  world.In("Refinery", "Oil").SetCapacity(100000);
  world.In("Refinery", "Water").SetCapacity(100000);
  refinery.AddResource(world.R("Oil"), 2000);
  refinery.AddResource(world.R("Water"), 1000);

  const auto total = [&world](std::string_view build, bool input) {
    int32_t sum = 0;
    const auto& list = input ? world.B(build).InResources() : world.B(build).OutResources();
    for (const auto& resource : list) {
      sum += resource->Count();
    }
    return sum;
  };
  // The starting counts are taken after the stocks are filled and before the first Start, so the
  // differences hold only what the vehicles moved.
  const int32_t stoneBefore = stone.Count();
  const int32_t storageStoneBefore = world.In("Storage", "Stone").Count();
  const int32_t storageFuelBefore = world.In("Storage", "Fuel").Count();
  const int32_t refineryInputsBefore = total("Refinery", true);

  ASSERT_TRUE(world.Start(world.Grant(Harvest::NAME_SOLID), "Deposit", "Storage", "Stone"));
  ASSERT_TRUE(world.Start(world.Grant(Harvest::NAME_SOLID), "Deposit", "Storage", "Stone"));
  ASSERT_TRUE(world.Start(world.Grant(Harvest::NAME_LIQUID), "Refinery", "Storage", "Fuel"));
  // Within one hour of the first minute, so every load counts in the hour asked for.
  world.Play(3590.0, 0.1F);
  const int64_t now = common::Epoch::Current();

  // What vehicles still carry has left the source but not reached the target.
  int32_t carriedStone = 0;
  int32_t carriedFuel = 0;
  // Only stone and fuel are on the road here, so whatever is not stone counts as fuel.
  for (const auto& mover : world.routes->MoveControllers()) {
    (mover->GetHarvest().Resource()->Name() == "Stone" ? carriedStone : carriedFuel) += mover->CountResource();
  }
  // Stone is raw, so the drop in the deposit's stock is what was produced and nothing is consumed.
  const Flow stoneFlow{stoneBefore - stone.Count(), world.In("Storage", "Stone").Count() - storageStoneBefore, 0};
  // The refinery's fuel count follows its ingredients and cannot tell what was loaded, so
  // production is taken as delivered plus still carried.
  const Flow fuelFlow{world.In("Storage", "Fuel").Count() - storageFuelBefore + carriedFuel,
                      world.In("Storage", "Fuel").Count() - storageFuelBefore,
                      refineryInputsBefore - total("Refinery", true)};
  // Without real traffic the comparisons below would pass on zeros.
  ASSERT_GT(stoneFlow.delivered, 100);
  ASSERT_GT(fuelFlow.delivered, 20);
  EXPECT_EQ(stoneFlow.produced, stoneFlow.delivered + carriedStone);

  const ProductionStats& stats = world.routes->Stats();
  const ProductionStats::RouteKey stoneRoute{"Stone", "Deposit", "Storage"};
  const ProductionStats::RouteKey fuelRoute{"Fuel", "Refinery", "Storage"};
  EXPECT_EQ(stats.RoutePerHour(stoneRoute, Kind::Produced, now), stoneFlow.produced);
  EXPECT_EQ(stats.RoutePerHour(stoneRoute, Kind::Delivered, now), stoneFlow.delivered);
  EXPECT_EQ(stats.RoutePerHour(fuelRoute, Kind::Produced, now), fuelFlow.produced);
  EXPECT_EQ(stats.RoutePerHour(fuelRoute, Kind::Delivered, now), fuelFlow.delivered);
  EXPECT_EQ(stats.RoutePerHour(fuelRoute, Kind::Consumed, now), fuelFlow.consumed);
  EXPECT_EQ(stats.BuildPerHour("Deposit", Kind::Produced, now), stoneFlow.produced);
  EXPECT_EQ(stats.BuildPerHour("Refinery", Kind::Consumed, now), fuelFlow.consumed);
  // A building sums over its routes and resources, here two stone vehicles and one fuel vehicle.
  EXPECT_EQ(stats.BuildPerHour("Storage", Kind::Delivered, now), stoneFlow.delivered + fuelFlow.delivered);
  // Fuel is made of two oil and one water.
  EXPECT_EQ(fuelFlow.consumed, fuelFlow.produced * 3);
}

// Ten minutes are played and saved, then a second world opens on the same store half an hour
// later. The statistics must survive the restart and gain the catch-up's deliveries.
TEST(ProductionStatsTest, TheCatchUpAddsItsDeliveriesToTheRecordKeptOverARestart) {
  // Declared outside the inner block because it must outlive the first world and serve the second.
  testing::CountingStore store;
  int32_t playedHour = 0;
  int32_t stockAtLeaving = 0;
  int64_t leftAt = 0;
  {
    RouteWorld world(RouteWorld::OnStore(store, false));
    ASSERT_TRUE(world.Start(world.Grant(Harvest::NAME_SOLID), "Deposit", "Storage", "Stone"));
    world.Play(600.0, 0.1F);
    leftAt = common::Epoch::Current();
    playedHour = world.routes->Stats().BuildPerHour("Storage", Kind::Delivered, leftAt);
    ASSERT_GT(playedHour, 0);
    stockAtLeaving = world.In("Storage", "Stone").Count();
    world.routes->SaveHarvests();
    world.builds->SaveBuilds();
    // Marks the moment of leaving; the catch-up measures the half hour from here.
    world.store.SetInt("last_date", static_cast<int32_t>(leftAt));
  }
  // Half an hour later the game starts again from the store and catches up.
  RouteWorld::Options options = RouteWorld::OnStore(store, true);
  options.startSeconds = static_cast<double>(leftAt + 1800);
  RouteWorld again(options);
  const int64_t now = common::Epoch::Current();
  // The buildings were saved too, so the gain over the stock at leaving is exactly what the
  // catch-up delivered.
  const int32_t caughtUp = again.In("Storage", "Stone").Count() - stockAtLeaving;
  ASSERT_GT(caughtUp, 0);

  const ProductionStats& stats = again.routes->Stats();
  // The hour holds the half hour away and the ten minutes played before it.
  EXPECT_EQ(stats.BuildPerHour("Storage", Kind::Delivered, now), caughtUp + playedHour);
  // The time away is spread over its minutes, not heaped on the minute of the return.
  const std::vector<float> away = stats.BuildHistory("Storage", Kind::Delivered, now, 30);
  // The thirty minutes asked for include the current one, which has only just begun and holds
  // nothing, so 29 of them carry units.
  EXPECT_EQ(std::count_if(away.begin(), away.end(), [](float units) { return units > 0.0F; }), 29);
  // An even spread gives a minute the whole quotient and at most one unit of the remainder.
  EXPECT_LE(*std::max_element(away.begin(), away.end()), static_cast<float>(caughtUp / 30 + 1));
}

}  // namespace
}  // namespace quorvale::routes
