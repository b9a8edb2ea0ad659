/*
 * Checks the route controller on a small complete world: granting vehicles, starting and ending
 * routes, buying speed-ups, storing and resuming a game, and selecting a vehicle by tap. A started
 * route ties a vehicle to a resource and two buildings, creates a mover for it and occupies
 * people, and ending the route undoes these steps. Speed-ups belong to the route and not to the
 * vehicle, so they live in a separate list. Most tests build their own RouteWorld, while the
 * round-trip test passes one store through several worlds in turn.
 */
#include "routes/route_controller.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "routes/route_world.h"
#include "routes/vehicle_hit_test.h"

namespace quorvale::routes {
namespace {

using testing::CountingStore;
using ::testing::ElementsAre;
using testing::Json;
using testing::RouteWorld;

// Keeps the order of the list, so the comparisons below also check the order in which vehicles
// were granted or loaded.
std::vector<std::string> Names(const HarvestList& harvests) {
  std::vector<std::string> names;
  for (const auto& harvest : harvests) {
    names.push_back(harvest->Name());
  }
  return names;
}

// Describes the route by the vehicle's present resource and buildings. Take it while the vehicle
// is on its route, because ending the route clears the building pointers.
Route RouteOf(const Harvest& harvest) {
  return Route{harvest.Resource(), harvest.FromBuild(), harvest.ToBuild(), std::nullopt};
}

TEST(RouteControllerGrantTest, ByNameAndByTypeCloneTheCatalogueRecordAndSave) {
  RouteWorld world;
  std::vector<std::string> added;
  Connection onAdded = world.routes->OnHarvestAdded.Connect([&added](Harvest& h) { added.push_back(h.Name()); });

  // The second argument is the tier and not a number of vehicles, so the three calls add three
  // vehicles in total. Tier 2 of "All" brings its own sprite and two colonists.
  world.routes->AddHarvest("All", 2);
  // A type grant takes the record of that type with one colonist: "Liquid", not the colonist-free "LiquidAuto".
  world.routes->AddHarvest(economy::ResourceType::LIQUID, 1);
  world.routes->AddHarvest(economy::ResourceType::SOLID, 2);

  EXPECT_THAT(added, ElementsAre("All", "Liquid", "Solid"));
  const HarvestList& harvests = world.routes->GetHarvests();
  ASSERT_EQ(harvests.size(), 3U);
  EXPECT_EQ(harvests[0]->Tier(), 2);
  EXPECT_EQ(harvests[0]->Colonists(), 2);
  EXPECT_EQ(harvests[0]->Sprite(), "All/icon2.png");
  EXPECT_EQ(harvests[1]->Colonists(), 1);
  EXPECT_FALSE(harvests[2]->IsOnRoute());
  // Every owned vehicle reads the controller's one level table.
  EXPECT_EQ(harvests[2]->HarvestLevels(), &world.routes->HarvestLevelsIOS());
  EXPECT_EQ(world.routes->AllHarvests()[1]->Tier(), 1) << "the catalogue record keeps its tier";
  EXPECT_EQ(world.analytics.Count("HarvestAdded"), 3);
  // Granting saves by itself: the test does not call SaveHarvests, yet the store already holds the
  // current text.
  EXPECT_EQ(world.store.GetString("harvests"), world.routes->HarvestsText());
  EXPECT_EQ(world.routes->GetHarvestsByType(economy::ResourceType::ALL).size(), 1U);
}

TEST(RouteControllerGrantTest, AnUnknownNameOrATierTheVehicleLacksAddsAndSavesNothing) {
  struct Case {
    const char* vehicle;
    int32_t tier;
  };
  // Tiers 0, 3 and -4 lie outside those of "Liquid", and "Hovercraft" is not in the catalogue.
  // Each case gets a new world, so its counts start at zero.
  for (const Case& c : {Case{"Hovercraft", 1}, Case{"Liquid", 0}, Case{"Liquid", 3}, Case{"Liquid", -4}}) {
    SCOPED_TRACE(std::string(c.vehicle) + " of tier " + std::to_string(c.tier));
    RouteWorld world;
    int added = 0;
    Connection onAdded = world.routes->OnHarvestAdded.Connect([&added](Harvest&) { ++added; });
    world.routes->AddHarvest(c.vehicle, c.tier);
    EXPECT_TRUE(world.routes->GetHarvests().empty());
    EXPECT_EQ(added, 0);
    EXPECT_EQ(world.store.Writes("harvests"), 0);
    EXPECT_EQ(world.analytics.Count("HarvestAdded"), 0);
  }
}

TEST(RouteControllerStartTest, ThePeopleCheckCountsTheVehiclesColonists) {
  struct Case {
    const char* vehicle;
    int peopleCount;
    bool starts;
  };
  // With 10 places, a vehicle with one colonist fits at 9 occupied (9 + 1 = 10) but not at 10.
  // "LiquidAuto" needs no colonist and so starts even when the places are full.
  for (const Case& c : {Case{"Solid", 9, true}, Case{"Solid", 10, false}, Case{"LiquidAuto", 10, true}}) {
    SCOPED_TRACE(std::string(c.vehicle) + " with " + std::to_string(c.peopleCount) + " of 10 people occupied");
    RouteWorld world;
    world.People().SetCount(c.peopleCount);
    Harvest& harvest = world.Grant(c.vehicle);
    EXPECT_EQ(world.Start(harvest, "Deposit", "Tower", "Stone"), c.starts);
    EXPECT_EQ(harvest.IsOnRoute(), c.starts);
    EXPECT_EQ(world.Mover(harvest) != nullptr, c.starts);
    // People are occupied only by a successful start, and by as many as the vehicle has colonists.
    EXPECT_EQ(world.People().Count(), c.peopleCount + (c.starts ? harvest.Colonists() : 0));
    EXPECT_EQ(world.analytics.Count("RouteStart"), c.starts ? 1 : 0);
    EXPECT_EQ(world.toasts.terms.empty(), c.starts);
  }
}

TEST(RouteControllerStartTest, RefusedForPeopleTheVehicleStaysFreeAndTheTutorialStepShowsOnce) {
  RouteWorld world;
  world.People().SetCount(10);
  Harvest& first = world.Grant();
  Harvest& second = world.Grant();
  EXPECT_FALSE(world.Start(first, "Deposit", "Tower", "Stone"));
  // The second refusal repeats the toast, the highlight and the analytics event. The tutorial step
  // and the closing of the vehicle choice that goes with it happen only on the first.
  EXPECT_FALSE(world.Start(second, "Deposit", "Storage", "Stone"));

  using Toast = quorvale::testing::RecordingToasts::Message;
  EXPECT_THAT(world.toasts.terms, ElementsAre(Toast{"NotEnoughPeople", services::ToastPosition::Bottom, 3.0F},
                                              Toast{"NotEnoughPeople", services::ToastPosition::Bottom, 3.0F}));
  EXPECT_EQ(world.screens.peopleHighlights, 2);
  EXPECT_EQ(world.analytics.Count("RouteNotEnoughtPeople"), 2);
  EXPECT_EQ(world.tutorial.colonistsFullShows, 1);
  EXPECT_EQ(world.screens.vehicleChoiceCloses, 1);
  EXPECT_FALSE(first.IsOnRoute());
  EXPECT_EQ(first.FromBuild(), nullptr);
  EXPECT_TRUE(world.routes->MoveControllers().empty());
  EXPECT_EQ(world.People().Count(), 10);
}

TEST(RouteControllerStartTest, WithoutARoadTheAlertOffersRoadCreationAndThePeopleAreGivenBack) {
  RouteWorld::Options noRoads;
  noRoads.roads = false;
  RouteWorld world(noRoads);
  Harvest& harvest = world.Grant();
  int routeChanges = 0;
  Connection changes = harvest.OnRouteChange.Connect([&routeChanges] { ++routeChanges; });

  // The start sets the route and occupies the people before it turns out that no road connects the
  // buildings, so it has to undo both. This is why two route changes are seen and the people count
  // is back at 0.
  EXPECT_FALSE(world.Start(harvest, "Deposit", "Tower", "Stone"));

  EXPECT_FALSE(harvest.IsOnRoute());
  EXPECT_EQ(harvest.FromBuild(), nullptr);
  EXPECT_EQ(harvest.ToBuild(), nullptr);
  EXPECT_EQ(routeChanges, 2) << "set on the start, cleared once on the failure";
  EXPECT_EQ(world.People().Count(), 0);
  EXPECT_TRUE(world.routes->MoveControllers().empty());
  EXPECT_EQ(world.analytics.Count("RouteNotFound"), 1);
  EXPECT_EQ(world.analytics.Count("RouteStart"), 0);
  ASSERT_EQ(world.alerts.open.size(), 1U);
  EXPECT_EQ(world.alerts.open[0].title, "Confirmation");
  EXPECT_EQ(world.alerts.open[0].text, "RouteNotFound");
  EXPECT_EQ(world.alerts.open[0].button, "RouteNotFoundOk");
  EXPECT_TRUE(world.screens.roadCreations.empty());

  // Road creation opens only when the player presses the button of the alert. It receives the two
  // buildings in the direction of the failed route, although the vehicle has already lost them.
  ASSERT_TRUE(world.alerts.Press());
  EXPECT_EQ(world.screens.vehicleChoiceCloses, 1);
  ASSERT_EQ(world.screens.roadCreations.size(), 1U);
  EXPECT_EQ(world.screens.roadCreations[0].first, &world.B("Deposit"));
  EXPECT_EQ(world.screens.roadCreations[0].second, &world.B("Tower"));
}

TEST(RouteControllerStartTest, AStartedRouteCarriesTheCatalogueResourceAndShowsTheRoutes) {
  RouteWorld world;
  Harvest& harvest = world.Grant();
  // The player picks the resource on a building's panel: the building's own record.
  world.routes->StartRoute(harvest, world.B("Deposit"), world.B("Tower"), world.Out("Deposit", "Stone"), true, nullptr);
  ASSERT_TRUE(harvest.IsOnRoute());
  // The building's record and the catalogue's record are different objects with the same name. The
  // route keeps the catalogue one, so comparing resources by pointer works across buildings.
  EXPECT_EQ(harvest.Resource(), &world.R("Stone"));
  EXPECT_EQ(world.screens.showRoutes, 1);
  // A resumed route does not reopen the route marks.
  Harvest& resumed = world.Grant();
  world.Start(resumed, "Deposit", "Tower", "Stone", false);
  EXPECT_EQ(world.screens.showRoutes, 1);
  EXPECT_EQ(world.routes->MoveControllers().size(), 2U);
}

TEST(RouteControllerRouteTest, DeleteRouteGivesThePeopleBackAndKeepsTheSpeedUp) {
  RouteWorld world;
  Harvest& harvest = world.Grant();
  ASSERT_TRUE(world.Start(harvest, "Deposit", "Tower", "Stone"));
  // A payment of 0 still counts as a speed-up and takes the route from 1.0 to 1.5, the factor
  // checked at the end of the test.
  world.routes->IncRouteSpeed(RouteOf(harvest), 0);
  // Fetched before the deletion, because the vehicle has no mover afterwards. From then on the
  // pointer is only compared by address and must not be dereferenced.
  MoveController* mover = world.Mover(harvest);
  std::vector<MoveController*> deleted;
  Connection onDeleted =
      world.routes->OnDeleteHarvest.Connect([&deleted](MoveController& m) { deleted.push_back(&m); });

  EXPECT_TRUE(world.routes->DeleteRoute(harvest));

  EXPECT_THAT(deleted, ElementsAre(mover));
  EXPECT_FALSE(harvest.IsOnRoute());
  EXPECT_EQ(world.People().Count(), 0);
  EXPECT_TRUE(world.routes->MoveControllers().empty());
  // The speed-up stays with the route after its last vehicle has left, so a vehicle that starts
  // there again drives at 1.5 straight away.
  EXPECT_EQ(world.routes->RouteSpeeds().size(), 1U);
  EXPECT_FALSE(world.routes->DeleteRoute(harvest)) << "a free vehicle has no movement to take off";
  // The freed vehicle drives again.
  EXPECT_TRUE(world.Start(harvest, "Deposit", "Tower", "Stone"));
  EXPECT_EQ(world.Mover(harvest)->RouteSpeedFactor(), 1.5F);
}

TEST(RouteControllerRouteTest, DeletingADrivingVehicleTakesItOffTheRoadFirst) {
  RouteWorld world;
  Harvest& harvest = world.Grant();
  ASSERT_TRUE(world.Start(harvest, "Deposit", "Tower", "Stone"));
  world.Play(1.0);
  // Delete removes the vehicle itself as well as its route, so the harvest reference must not be
  // used below this call.
  world.routes->Delete(harvest);
  EXPECT_TRUE(world.routes->GetHarvests().empty());
  EXPECT_TRUE(world.routes->MoveControllers().empty());
  EXPECT_EQ(world.People().Count(), 0);
  // Runs further frames after the vehicle is gone, which would reach a mover still registered for
  // updates.
  world.Play(1.0);
}

TEST(RouteControllerRouteTest, ABuildingLeavingTheMapStopsTheRoutesThatTouchIt) {
  RouteWorld world;
  Harvest& driving = world.Grant();
  Harvest& parked = world.Grant();
  Harvest& elsewhere = world.Grant();
  ASSERT_TRUE(world.Start(driving, "Deposit", "Tower", "Stone"));
  ASSERT_TRUE(world.Start(elsewhere, "Deposit", "Storage", "Stone"));
  // A stored route whose vehicle is not on the map (not resumed yet) points at the building too.
  parked.SetFromBuild(&world.B("Deposit"));
  parked.SetToBuild(&world.B("Tower"));
  parked.SetResource(&world.R("Stone"));
  world.Play(1.0);

  world.builds->DeleteBuild(world.B("Tower"), false);

  EXPECT_FALSE(driving.IsOnRoute());
  EXPECT_FALSE(parked.IsOnRoute());
  EXPECT_EQ(world.Mover(driving), nullptr);
  EXPECT_TRUE(elsewhere.IsOnRoute()) << "a route between other buildings drives on";
  // Only the vehicle bound for Storage still occupies people. The parked one never took any, so
  // freeing it must not lower the count.
  EXPECT_EQ(world.People().Count(), elsewhere.Colonists());
  // Frames after the building went touch nothing of it (the sanitizer build would see it).
  world.Play(5.0);
}

TEST(RouteControllerRouteTest, CompletingARouteTakesEveryVehicleOfItOffAndRemovesItsSpeedUpOnce) {
  RouteWorld world;
  std::vector<Harvest*> onRoute;
  for (int i = 0; i < 3; ++i) {
    onRoute.push_back(&world.Grant());
    ASSERT_TRUE(world.Start(*onRoute.back(), "Deposit", "Tower", "Stone"));
  }
  // Same buildings, another resource: another route.
  Harvest& other = world.Grant("Liquid");
  // This vehicle shares both buildings with the other three and differs only in its resource, so
  // it shows that the resource is part of what identifies a route.
  ASSERT_TRUE(world.Start(other, "Deposit", "Tower", "Fuel"));
  world.routes->IncRouteSpeed(RouteOf(*onRoute[0]), 0);
  world.routes->IncRouteSpeed(RouteOf(other), 0);
  world.Play(1.0);
  int speedChanges = 0;
  Connection onSpeeds = world.routes->OnRouteSpeedsChanged.Connect([&speedChanges] { ++speedChanges; });
  std::vector<std::string> completed;
  Connection onComplete = world.routes->RouteComplete.Connect([&completed](const Route& route) {
    completed.push_back(route.Resource->Name() + " " + route.FromBuild->Name() + " " + route.ToBuild->Name());
  });
  const int savesBefore = world.store.Writes("harvests");

  // The delivery is finished by the middle of the three vehicles, so the effect cannot depend on
  // its being the first or the last in the list.
  world.routes->FinishColonyDelivery(*onRoute[1], *world.Mover(*onRoute[1]));

  for (Harvest* harvest : onRoute) {
    EXPECT_FALSE(harvest->IsOnRoute());
    EXPECT_EQ(world.Mover(*harvest), nullptr);
  }
  EXPECT_TRUE(other.IsOnRoute());
  ASSERT_EQ(world.routes->MoveControllers().size(), 1U);
  // Four vehicles with one colonist each were driving, and the three on the finished route give
  // theirs back, which leaves 1.
  EXPECT_EQ(world.People().Count(), 1);
  ASSERT_EQ(world.routes->RouteSpeeds().size(), 1U);
  EXPECT_EQ(world.routes->RouteSpeeds()[0].ResourceName, "Fuel");
  // The speed-up, the completion signal and the save belong to the route, so each happens once
  // although three vehicles were taken off.
  EXPECT_EQ(speedChanges, 1);
  EXPECT_THAT(completed, ElementsAre("Stone Deposit Tower"));
  EXPECT_EQ(world.store.Writes("harvests"), savesBefore + 1);
  world.Play(1.0);
}

// The route from the deposit to the point of interest runs over 35 road cells.
TEST(RouteControllerSpeedTest, PricesDoubleEveryHalfStepAndTheFirstTwoAreFreeWhileFewRoutesWereSpedUp) {
  struct Case {
    int routeSpeedsCount;
    float speed;
    int price;
  };
  RouteWorld world;
  Harvest& harvest = world.Grant();
  ASSERT_TRUE(world.Start(harvest, "Deposit", "POI", "Ore"));
  const Route route = RouteOf(harvest);
  ASSERT_EQ(world.routes->GetRouteLength(route), 35);
  // From 3 at speed 1.0 the price doubles with each half step: 6 at 1.5, 12 at 2.0 and 24 at 2.5.
  // With 9 routes sped up the prices at 1.0 and 1.5 drop to 0, but at 2.0 it is 12 as before. At
  // 10 the free steps are gone.
  for (const Case& c : {Case{9, 1.0F, 0}, Case{9, 1.5F, 0}, Case{9, 2.0F, 12}, Case{10, 1.0F, 3}, Case{10, 1.5F, 6},
                        Case{10, 2.0F, 12}, Case{10, 2.5F, 24}}) {
    // The count is put into the store and read back, so each case sets it without buying
    // speed-ups.
    world.store.SetInt("routeSpeedsCount", c.routeSpeedsCount);
    world.routes->LoadRouteSpeeds();
    EXPECT_EQ(world.routes->GetRouteSpeedPrice(route, c.speed), c.price)
        << c.routeSpeedsCount << " routes sped up, speed " << c.speed;
  }
  // A route that no vehicle drives has no length, so no price.
  const Route idle{&world.R("Stone"), &world.B("Deposit"), &world.B("Storage"), std::nullopt};
  EXPECT_EQ(world.routes->GetRouteSpeedPrice(idle, 2.5F), 0);
}

TEST(RouteControllerSpeedTest, ABoughtSpeedUpReachesTheVehiclesAndARefusedPaymentChangesNothing) {
  RouteWorld world;
  world.Banks().SetCount(10);
  Harvest& harvest = world.Grant();
  ASSERT_TRUE(world.Start(harvest, "Deposit", "Tower", "Stone"));
  const Route route = RouteOf(harvest);
  ASSERT_EQ(world.routes->RouteSpeedsCount(), 0);

  // The second argument is the price to pay and the result is the speed after the call. Two steps
  // at 4 take the 10 banks down to 2.
  EXPECT_EQ(world.routes->IncRouteSpeed(route, 4), 1.5F);
  EXPECT_EQ(world.routes->IncRouteSpeed(route, 4), 2.0F);
  EXPECT_EQ(world.Banks().Count(), 2);
  EXPECT_EQ(world.routes->RouteSpeedsCount(), 1) << "only the first step of a route counts";
  EXPECT_EQ(world.routes->GetRouteSpeed(harvest), 2.0F);
  EXPECT_EQ(world.Mover(harvest)->RouteSpeedFactor(), 2.0F);
  EXPECT_EQ(world.analytics.Count("SpendHard"), 2);
  EXPECT_THAT(world.analytics.events.back().fields, ::testing::Contains(AnalyticsField{"Item_speed", "2"}));

  // A price of 3 exceeds the remaining 2, so the call returns the unchanged speed of 2.0, takes
  // nothing and sends no event.
  EXPECT_EQ(world.routes->IncRouteSpeed(route, 3), 2.0F);
  EXPECT_EQ(world.Banks().Count(), 2);
  EXPECT_EQ(world.routes->GetRouteSpeed(harvest), 2.0F);
  EXPECT_EQ(world.analytics.Count("SpendHard"), 2);
  // Without a record a refused payment answers the plain speed and adds none.
  Harvest& other = world.Grant();
  ASSERT_TRUE(world.Start(other, "Deposit", "Storage", "Stone"));
  EXPECT_EQ(world.routes->IncRouteSpeed(RouteOf(other), 50), 1.0F);
  EXPECT_EQ(world.routes->RouteSpeeds().size(), 1U);
  EXPECT_EQ(world.routes->RouteSpeedsCount(), 1);
}

TEST(RouteControllerSpeedTest, TwoRecordsForOneRouteAreLoggedAndReadAsNoSpeedUp) {
  RouteWorld world;
  world.store.SetString("routeSpeeds", R"([
    {"ResourceName": "Stone", "FromBuildName": "Deposit", "ToBuildName": "Tower", "Speed": 2.0},
    {"ResourceName": "Stone", "FromBuildName": "Deposit", "ToBuildName": "Tower", "Speed": 2.5}])");
  world.routes->LoadRouteSpeeds();
  // The capture begins after the load, so the logged line comes from reading the speed and not
  // from loading the records. Neither 2.0 nor 2.5 is preferred, and the route counts as not sped
  // up.
  log::Capture capture;
  EXPECT_EQ(world.routes->GetRouteSpeed(world.R("Stone"), world.B("Deposit"), world.B("Tower")), 1.0F);
  EXPECT_FALSE(capture.Lines().empty());
}

// A game with two vehicles on routes (one of them sped up) and one free vehicle, saved with its buildings.
void SaveAGame(RouteWorld& world) {
  Harvest& stone = world.Grant("Solid", 2);
  Harvest& fuel = world.Grant("Liquid");
  world.Grant("Loose");
  // ASSERT_TRUE returns only from this helper and not from the test that called it, and it
  // compiles here because the function returns void.
  ASSERT_TRUE(world.Start(stone, "Deposit", "Tower", "Stone"));
  ASSERT_TRUE(world.Start(fuel, "Refinery", "Storage", "Fuel"));
  world.routes->IncRouteSpeed(RouteOf(fuel), 0);
  world.Play(3.0);
  // The buildings are saved along with the vehicles because stored routes refer to them by
  // position, and a later load has to find them there.
  world.builds->SaveBuilds();
  world.routes->SaveHarvests();
}

// The stored vehicles with each building reduced to its position and each resource to its name: what the reader
// takes back. The rest of a building object is the building's own state.
Json VehicleFields(const std::string& text) {
  Json vehicles = Json::parse(text);
  for (Json& vehicle : vehicles) {
    for (const char* key : {"FromBuild", "ToBuild"}) {
      // Indexing a mutable JSON object inserts a null for a missing key, so an absent field and an
      // explicit null come out the same.
      if (!vehicle[key].is_null()) {
        // The position is copied out before the old building object is replaced, so assigning from
        // a part of the same value works.
        vehicle[key] = vehicle[key]["Position"];
      }
    }
    if (!vehicle["Resource"].is_null()) {
      vehicle["Resource"] = vehicle["Resource"]["Name"];
    }
  }
  return vehicles;
}

TEST(RouteControllerStoreTest, ALoadedGameSavesTheSameTextAndResumesItsRoutes) {
  CountingStore store;
  std::string saved;
  std::string savedSpeeds;
  {
    // The first world lives in its own block and is gone before the next one opens the same store,
    // so what the second world knows comes from the stored texts.
    RouteWorld world(RouteWorld::OnStore(store, false));
    SaveAGame(world);
    saved = store.GetString("harvests");
    savedSpeeds = store.GetString("routeSpeeds");
    EXPECT_EQ(store.GetInt("routeSpeedsCount", -1), 1);
  }
  std::string reloaded;
  {
    RouteWorld world(RouteWorld::OnStore(store, true));
    EXPECT_THAT(Names(world.routes->GetHarvests()), ElementsAre("Solid", "Liquid", "Loose"));
    const Harvest& stone = *world.routes->GetHarvests()[0];
    EXPECT_EQ(stone.Level(), 2);
    EXPECT_EQ(stone.FromBuild(), &world.B("Deposit"));
    EXPECT_EQ(stone.ToBuild(), &world.B("Tower"));
    EXPECT_EQ(stone.Resource(), &world.R("Stone"));
    EXPECT_EQ(stone.Sprite(), "Solid/icon.png") << "tiers come from the catalogue record";
    // Two of the three vehicles were on routes and get a mover again on loading. Each has one
    // colonist, which gives the people count of 2, and the free "Loose" adds nothing.
    EXPECT_EQ(world.routes->MoveControllers().size(), 2U);
    EXPECT_EQ(world.People().Count(), 2);
    EXPECT_EQ(world.routes->GetRouteSpeed(*world.routes->GetHarvests()[1]), 1.5F);
    EXPECT_EQ(world.routes->RouteSpeedsCount(), 1);
    EXPECT_EQ(world.screens.screenLoads, 1);

    const int harvestWrites = store.Writes("harvests");
    world.routes->SaveHarvests();
    reloaded = store.GetString("harvests");
    // Only the reduced fields are compared, since the full building objects inside the text may
    // differ after their first load.
    EXPECT_EQ(VehicleFields(reloaded), VehicleFields(saved));
    EXPECT_EQ(store.GetString("routeSpeeds"), savedSpeeds);
    world.routes->SaveHarvests();
    // The two saves together write once: the first text differs from the stored one in its
    // building details, the second equals the first and is skipped.
    EXPECT_EQ(store.Writes("harvests"), harvestWrites + 1) << "an unchanged list is written once";
    // Stores the buildings in the state they have after a load, which the byte-for-byte comparison
    // below depends on.
    world.builds->SaveBuilds();
  }
  // Once the buildings have been through a load too, a load and a save give the text back byte for byte.
  store.DeleteKey("last_date");
  RouteWorld world(RouteWorld::OnStore(store, true));
  world.routes->SaveHarvests();
  EXPECT_EQ(store.GetString("harvests"), reloaded);
}

TEST(RouteControllerStoreTest, SaveWritesOnlyChangedTextsAndNothingWhileSavingIsDisabled) {
  RouteWorld world;
  world.Grant();
  // Granting has already saved the list, so the two calls below find the same text and add no
  // write.
  const int writes = world.store.Writes("harvests");
  world.routes->SaveHarvests();
  world.routes->SaveHarvests();
  EXPECT_EQ(world.store.Writes("harvests"), writes);
  EXPECT_EQ(world.store.Writes("routeSpeeds"), 1);

  world.game.disableSave = true;
  world.Grant();
  world.routes->SaveHarvests();
  // Saving while disabled must not mark the text as stored. The vehicle granted in the meantime
  // stays in memory and is written by the first save after saving is enabled again.
  EXPECT_EQ(world.store.Writes("harvests"), writes);
  world.game.disableSave = false;
  world.routes->SaveHarvests();
  EXPECT_EQ(world.store.Writes("harvests"), writes + 1);
}

TEST(RouteControllerStoreTest, AGameWithoutASpeedUpCountHasNoFreeSpeedUps) {
  RouteWorld world;
  world.routes->LoadRouteSpeeds();
  // With no count in the store the load answers 10, the value from which the first steps cost
  // banks. A new game starts from 0 instead and writes that to the store.
  EXPECT_EQ(world.routes->RouteSpeedsCount(), 10);
  world.routes->NewGame();
  EXPECT_EQ(world.routes->RouteSpeedsCount(), 0);
  EXPECT_THAT(Names(world.routes->GetHarvests()), ElementsAre("Loose", "Loose", "Solid", "Solid", "Liquid", "Liquid"));
  EXPECT_EQ(world.store.GetInt("routeSpeedsCount", -1), 0);
}

TEST(RouteControllerStoreTest, StoredRoutesResolveTheirBuildingsByPosition) {
  RouteWorld world;
  // Builds a position object in the stored form, so a test can point a route at a building without
  // using its name.
  const auto cell = [](const economy::Build& build) {
    return Json{{"x", build.Position().x}, {"y", build.Position().y}, {"z", 0}};
  };
  Json stored = Json::array();
  // Names in the stored buildings do not matter: the position does.
  stored.push_back({{"Name", "Solid"},
                    {"Level", 1},
                    {"Tier", 1},
                    {"FromBuild", {{"Name", "Elsewhere"}, {"Position", cell(world.B("Deposit"))}}},
                    {"ToBuild", {{"Name", "Storage"}, {"Position", cell(world.B("Tower"))}}},
                    {"Resource", {{"Name", "Wood"}}}});
  // A building that is gone from its place leaves the vehicle free.
  stored.push_back({{"Name", "Loose"},
                    {"FromBuild", {{"Position", {{"x", 90}, {"y", 90}, {"z", 0}}}}},
                    {"ToBuild", {{"Position", cell(world.B("Tower"))}}},
                    {"Resource", {{"Name", "Stone"}}}});
  // An unknown vehicle is left out and its name logged, while the entries around it keep their
  // order. The entry with null fields after it is loaded as a free vehicle.
  stored.push_back({{"Name", "Hovercraft"}});
  stored.push_back({{"Name", "Liquid"}, {"FromBuild", nullptr}, {"ToBuild", nullptr}, {"Resource", nullptr}});
  world.store.SetString("harvests", stored.dump());
  log::Capture capture;
  world.routes->LoadHarvests();

  ASSERT_THAT(Names(world.routes->GetHarvests()), ElementsAre("Solid", "Loose", "Liquid"));
  const Harvest& wood = *world.routes->GetHarvests()[0];
  EXPECT_EQ(wood.FromBuild(), &world.B("Deposit"));
  EXPECT_EQ(wood.ToBuild(), &world.B("Tower"));
  EXPECT_EQ(wood.Resource(), &world.R("Wood"));
  EXPECT_NE(world.Mover(wood), nullptr);
  EXPECT_FALSE(world.routes->GetHarvests()[1]->IsOnRoute());
  // The target does exist at its position, but a route with only one building is not kept, so both
  // ends are cleared.
  EXPECT_EQ(world.routes->GetHarvests()[1]->ToBuild(), nullptr);
  EXPECT_FALSE(world.routes->GetHarvests()[2]->IsOnRoute());
  EXPECT_TRUE(capture.Contains("Hovercraft"));
}

TEST(RouteControllerStoreTest, ResumingWithTooFewPeopleLeavesTheLastVehiclesFree) {
  RouteWorld world;
  const Json deposit = {{"Position", {{"x", world.B("Deposit").Position().x}, {"y", world.B("Deposit").Position().y}}}};
  const Json tower = {{"Position", {{"x", world.B("Tower").Position().x}, {"y", world.B("Tower").Position().y}}}};
  Json stored = Json::array();
  for (const char* name : {"Solid", "Loose", "Liquid"}) {
    // The entries carry neither level nor tier and the positions no z, which shows that a route
    // can resume from these few fields.
    stored.push_back({{"Name", name}, {"FromBuild", deposit}, {"ToBuild", tower}, {"Resource", {{"Name", "Stone"}}}});
  }
  world.store.SetString("harvests", stored.dump());
  // Two places for three vehicles with one colonist each: the routes resume in stored order, so
  // the first two drive and the third stays free with one toast. The capacity has to be set before
  // the load, because loading starts the routes.
  world.People().SetCapacity(2);

  world.routes->LoadHarvests();

  const HarvestList& harvests = world.routes->GetHarvests();
  ASSERT_EQ(harvests.size(), 3U);
  EXPECT_NE(world.Mover(*harvests[0]), nullptr);
  EXPECT_NE(world.Mover(*harvests[1]), nullptr);
  EXPECT_FALSE(harvests[2]->IsOnRoute());
  EXPECT_EQ(world.People().Count(), 2);
  EXPECT_EQ(world.toasts.terms.size(), 1U);
}

TEST(RouteControllerStoreTest, UnreadableRecordsAreLoggedAndReadAsDefaults) {
  RouteWorld world;
  // Text that does not parse gives the starting fleet of a new game, and a speed-up record that is
  // an object where a list is expected gives an empty list.
  world.store.SetString("harvests", "{not json");
  world.store.SetString("routeSpeeds", R"({"Speed": 2})");
  log::Capture capture;
  world.routes->LoadHarvests();
  EXPECT_FALSE(capture.Lines().empty());
  EXPECT_TRUE(capture.Contains("harvests"));
  EXPECT_THAT(Names(world.routes->GetHarvests()), ElementsAre("Loose", "Loose", "Solid", "Solid", "Liquid", "Liquid"));
  EXPECT_TRUE(world.routes->RouteSpeeds().empty());

  // Entries of the wrong shape are skipped, the rest kept.
  world.store.SetString("harvests", R"([7, {"Name": 3}, {"Name": "Solid", "Level": "high"}])");
  world.store.SetString("routeSpeeds",
                        R"([1, {"ResourceName": "Stone", "FromBuildName": "Deposit", "ToBuildName": "Tower",
                            "Speed": 2.5}])");
  // Lines from the first load are discarded, so the count below covers this load alone.
  capture.Clear();
  // Loading the vehicles also loads the speed-ups, so the good speed record appears without a
  // separate call.
  world.routes->LoadHarvests();
  EXPECT_GE(capture.Lines().size(), 3U);
  ASSERT_THAT(Names(world.routes->GetHarvests()), ElementsAre("Solid"));
  EXPECT_EQ(world.routes->GetHarvests()[0]->Level(), 1);
  ASSERT_EQ(world.routes->RouteSpeeds().size(), 1U);
  EXPECT_EQ(world.routes->RouteSpeeds()[0].Speed, 2.5F);
}

class RouteControllerTapTest : public ::testing::Test {
 protected:
  RouteControllerTapTest() {
    harvest = &world.Grant();
    // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed start is
    // only reported here.
    EXPECT_TRUE(world.Start(*harvest, "Deposit", "Tower", "Stone"));
    // The recorder answers with this mover wherever the tap lands, so these tests depend on
    // whether the controller asks and not on where the vehicle is.
    world.hitTest.hit = world.Mover(*harvest);
  }
  // The press and the release each get a frame, because the pointer is read once per frame and a
  // change within one frame could not be told apart.
  void Tap() {
    world.input.Press({3.0F, 4.0F});
    world.Frame();
    world.input.Release();
    world.Frame();
  }

  RouteWorld world;
  Harvest* harvest = nullptr;
};

TEST_F(RouteControllerTapTest, ATapOnAVehicleSelectsIt) {
  Tap();
  EXPECT_THAT(world.hitTest.asked, ElementsAre(platform::ScreenPoint{3.0F, 4.0F}));
  EXPECT_EQ(world.routes->SelectedHarvest(), world.Mover(*harvest));
  EXPECT_THAT(world.screens.openedRoutes, ElementsAre(harvest));
  EXPECT_EQ(world.analytics.Count("HarvestClick"), 1);
  EXPECT_EQ(world.screens.clicks, 1);
  EXPECT_TRUE(world.Mover(*harvest)->View().outline);

  // Taking the selected vehicle off its route forgets the selection.
  world.routes->DeleteRoute(*harvest);
  EXPECT_FALSE(world.routes->IsHarvestSelected());
}

TEST_F(RouteControllerTapTest, NoSelectionWhileInputIsOffInRoadModeOrOverAPanel) {
  struct Case {
    const char* what;
    bool inputEnabled;
    bool roadMode;
    bool panelFocus;
  };
  // Each case breaks one condition and leaves the other two in order, so a selection would show
  // which check is missing.
  for (const Case& c : {Case{"input disabled", false, false, false}, Case{"road mode", true, true, false},
                        Case{"over a panel", true, false, true}}) {
    SCOPED_TRACE(c.what);
    world.inputController->SetEnabled(c.inputEnabled);
    world.roads->StoreRoadMode(c.roadMode);
    world.input.interfaceFocus = c.panelFocus;
    Tap();
    EXPECT_FALSE(world.routes->IsHarvestSelected());
    // The hit test is not even asked, which means the conditions are checked before the search for
    // a vehicle.
    EXPECT_TRUE(world.hitTest.asked.empty());
  }
  // With the three conditions restored the same tap selects the vehicle, so the refusals above
  // were due to the conditions and not to the setup.
  world.inputController->SetEnabled(true);
  world.roads->StoreRoadMode(false);
  world.input.interfaceFocus = false;
  Tap();
  EXPECT_TRUE(world.routes->IsHarvestSelected());
}

TEST_F(RouteControllerTapTest, TheMapHitTestFindsTheVehicleUnderThePointer) {
  platform::testing::FakeCamera camera;
  camera.pixelsPerUnit = 40.0F;
  camera.origin = {-2.0F, -1.0F, 0.0F};
  NearestVehicleHitTest hits(camera);
  EXPECT_EQ(hits.HitVehicle({0.0F, 0.0F}), nullptr) << "without the route controller nothing is hit";
  // The hit test is created without the controller and takes it afterwards. Until then a query
  // finds nothing and does not fail.
  hits.SetRouteController(world.routes.get());
  Harvest& second = world.Grant();
  // The second vehicle starts from another building, so the two are apart on the map and the
  // nearest one is clear.
  ASSERT_TRUE(world.Start(second, "Tower", "Storage", "Stone"));
  world.Play(1.0);

  for (Harvest* vehicle : {harvest, &second}) {
    const hexmap::WorldPos at = world.Mover(*vehicle)->View().position;
    // An offset of 0.2 on both axes is about 0.28 units, or 11 pixels at 40 pixels to a unit, and
    // still hits. The full unit tested below is 40 pixels away and misses.
    EXPECT_EQ(hits.HitVehicle(camera.WorldToScreen({at.x + 0.2F, at.y - 0.2F, 0.0F})), world.Mover(*vehicle));
  }
  const hexmap::WorldPos at = world.Mover(second)->View().position;
  EXPECT_EQ(hits.HitVehicle(camera.WorldToScreen({at.x + 1.0F, at.y, 0.0F})), nullptr);
}

}  // namespace
}  // namespace quorvale::routes
