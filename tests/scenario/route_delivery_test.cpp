/*
 * Plays small RouteWorld scenarios and checks the exact stock counts, vehicle loads and route
 * states they end in. In each one, Grant hands out vehicles and Start sends them between named
 * buildings. Play or PlayUntil then advances the time, and the counts are read from the In and Out
 * slots and from the movers. The reload scenario uses one store for two worlds in turn, so the
 * first world must save and be destroyed before the second is built.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/epoch.h"
#include "routes/route_world.h"

namespace quorvale::routes {
namespace {

using testing::CountingStore;
using testing::RouteWorld;

// Every status a vehicle went through, in order, without repeats.
struct StatusLog {
  // The handler keeps this, so a log must stay where it was constructed for as long as it is
  // connected.
  explicit StatusLog(Harvest& harvest)
      : connection(harvest.OnStatusChanged.Connect([this](HarvestStatus status) { statuses.push_back(status); })) {}
  std::vector<HarvestStatus> statuses;
  // Declared after statuses, so the vector exists before the handler can run and is destroyed only
  // after the connection.
  Connection connection;
};

TEST(RouteDeliveryScenario, RawGoodsFillATowerWhileAShortSourceAndAFullStorageHoldTheirVehicles) {
  RouteWorld world;
  world.Out("Deposit", "Stone").SetCount(25);
  world.In("Storage", "Wood").SetCount(85);
  Harvest& stone = world.Grant();
  Harvest& wood = world.Grant();
  ASSERT_TRUE(world.Start(stone, "Deposit", "Tower", "Stone"));
  ASSERT_TRUE(world.Start(wood, "Deposit", "Storage", "Wood"));
  // Connected after Start, so a status raised while the route starts is not in the log.
  StatusLog stoneLog(stone);
  StatusLog woodLog(wood);
  int completed = 0;
  Connection onComplete = world.routes->RouteComplete.Connect([&completed](const Route&) { ++completed; });

  // Two loads of stone, then the deposit holds five: the vehicle waits at the deposit.
  ASSERT_TRUE(world.PlayUntil([&] { return stone.Status() == HarvestStatus::UNDERLOAD; }, 60.0));
  // 25 less two loads of 10 leaves 5, too few for a third load.
  EXPECT_EQ(world.Out("Deposit", "Stone").Count(), 5);
  ASSERT_TRUE(world.PlayUntil([&] { return world.In("Tower", "Stone").Count() == 20; }, 20.0));
  // Wood: 85 takes one load whole and half of the next; then the storage is full and the third stays on board.
  ASSERT_TRUE(world.PlayUntil([&] { return wood.Status() == HarvestStatus::OVERLOAD; }, 60.0));
  EXPECT_EQ(world.In("Storage", "Wood").Count(), 100);
  // Three loads of 10 left the deposit: 15 units fitted the storage (85 to 100) and 10 are on
  // board. The 5 that did not fit are in neither count.
  EXPECT_EQ(world.Mover(wood)->CountResource(), 10);
  EXPECT_EQ(world.Out("Deposit", "Wood").Count(), 470);

  // Stock arrives: the stone vehicle carries on until the tower's stone requirement is full.
  world.Out("Deposit", "Stone").SetCount(500);
  ASSERT_TRUE(world.PlayUntil([&] { return completed == 1; }, 300.0));
  EXPECT_EQ(world.In("Tower", "Stone").Count(), 100);
  // The tower already held 20 of its 100, so exactly 80 come out of the new stock; SetCount
  // replaced the 5 left over.
  EXPECT_EQ(world.Out("Deposit", "Stone").Count(), 500 - 80);
  EXPECT_FALSE(stone.IsOnRoute());
  EXPECT_THAT(stoneLog.statuses, ::testing::ElementsAre(HarvestStatus::UNDERLOAD, HarvestStatus::NORMAL));
  EXPECT_EQ(woodLog.statuses, std::vector<HarvestStatus>{HarvestStatus::OVERLOAD});
  EXPECT_TRUE(wood.IsOnRoute()) << "a full storage keeps its route";
  // The stone route has ended, so only the wood route still accounts for a person.
  EXPECT_EQ(world.People().Count(), 1);
}

TEST(RouteDeliveryScenario, AProductionChainConservesEveryUnit) {
  RouteWorld world;
  economy::Resource& oil = world.Out("Deposit", "Oil");
  // Without a limit the deposit's count could not show how much oil was taken.
  oil.SetInfinity(false);
  oil.SetCapacity(1000);
  oil.SetCount(1000);
  // 1000 oil makes at most 500 fuel, so the storage cannot fill up and drop units from the
  // balance.
  world.In("Storage", "Fuel").SetCapacity(1000);
  std::vector<Harvest*> oilRun{&world.Grant("Liquid"), &world.Grant("Liquid")};
  Harvest& water = world.Grant("Liquid");
  Harvest& fuel = world.Grant("Liquid");
  for (Harvest* harvest : oilRun) {
    ASSERT_TRUE(world.Start(*harvest, "Deposit", "Refinery", "Oil"));
  }
  ASSERT_TRUE(world.Start(water, "Deposit", "Refinery", "Water"));
  ASSERT_TRUE(world.Start(fuel, "Refinery", "Storage", "Fuel"));
  const auto onBoard = [&world](const Harvest& harvest) { return world.Mover(harvest)->CountResource(); };

  for (int minute = 1; minute <= 3; ++minute) {
    world.Play(60.0);
    SCOPED_TRACE("after " + std::to_string(minute) + " minutes");
    // Fuel counts as made once it has left the refinery. The refinery's own fuel output is left
    // out because its oil and water are still counted as inputs.
    const int fuelMade = world.In("Storage", "Fuel").Count() + onBoard(fuel);
    const int oilOnBoard = onBoard(*oilRun[0]) + onBoard(*oilRun[1]);
    // Each unit of fuel uses two oil and one water, hence the factor 2 here and none in the water
    // balance below.
    EXPECT_EQ(1000 - oil.Count(), world.In("Refinery", "Oil").Count() + 2 * fuelMade + oilOnBoard);
    EXPECT_EQ(1000 - world.Out("Deposit", "Water").Count(),
              world.In("Refinery", "Water").Count() + fuelMade + onBoard(water));
    // The output shows what the inputs could make now, rounded down: 7 oil and 5 water give min(3,
    // 5) = 3.
    EXPECT_EQ(world.Out("Refinery", "Fuel").Count(),
              std::min(world.In("Refinery", "Oil").Count() / 2, world.In("Refinery", "Water").Count()));
    // Keeps the balances from passing on a chain that never produced.
    EXPECT_GT(fuelMade, 0);
  }
}

TEST(RouteDeliveryScenario, ASavedGameReloadsWithItsVehiclesDrivingAndCreditsTheTimeAway) {
  CountingStore store;
  int savedAt = 0;
  {
    RouteWorld world(RouteWorld::OnStore(store, false));
    Harvest& stone = world.Grant("Solid", 2);
    // Stays idle, so the reload must also bring back a vehicle without a route.
    world.Grant("Loose");
    ASSERT_TRUE(world.Start(stone, "Deposit", "UniversalStorage", "Stone"));
    world.Play(30.0);
    ASSERT_GT(world.In("UniversalStorage", "Stone").Count(), 0);
    // What the periodic save writes.
    savedAt = common::Epoch::Current();
    store.SetInt("last_date", savedAt);
    world.builds->SaveBuilds();
    world.routes->SaveHarvests();
  }
  RouteWorld::Options later = RouteWorld::OnStore(store, true);
  // Back ten minutes after the save.
  later.startSeconds = savedAt + 600.0;
  RouteWorld world(later);

  ASSERT_EQ(world.routes->GetHarvests().size(), 2U);
  const Harvest& stone = *world.routes->GetHarvests()[0];
  ASSERT_TRUE(stone.IsOnRoute());
  // Compares addresses: the reloaded route must point at the new world's own building, not at a
  // copy.
  EXPECT_EQ(stone.ToBuild(), &world.B("UniversalStorage"));
  EXPECT_FALSE(world.routes->GetHarvests()[1]->IsOnRoute());
  ASSERT_NE(world.Mover(stone), nullptr);
  EXPECT_EQ(world.People().Count(), 1);
  // The slot was credited while away and clamped to its 50.
  EXPECT_EQ(world.In("UniversalStorage", "Stone").Count(), 50);
  EXPECT_EQ(store.GetInt("last_date", 0), savedAt + 600);

  // The slot is full after the credit, so it is emptied first; otherwise the wait below would end
  // at once without a delivery.
  world.In("UniversalStorage", "Stone").SetCount(0);
  world.Out("UniversalStorage", "Stone").SetCount(0);
  ASSERT_TRUE(world.PlayUntil([&] { return world.In("UniversalStorage", "Stone").Count() > 0; }, 40.0));
  EXPECT_EQ(world.In("UniversalStorage", "Stone").Count(), 10);
}

}  // namespace
}  // namespace quorvale::routes
