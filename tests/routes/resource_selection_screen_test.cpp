/*
 * Taps resource items on real building panels and checks what the selection screen does with them:
 * which vehicle choice it opens, what it marks, what it buys and what an advertisement grants. The
 * fixture builds map, roads, buildings and routes around one selection screen and records windows,
 * sounds, pointers and analytics. A tap goes from a panel item into the selection, which holds the
 * resource until a later tap matches it, repeats it or lands on the map. Choosing a vehicle passes
 * control to the route controller, whose calls back reach the same selection through a forwarding
 * adapter.
 */
#include "routes/resource_selection_screen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/build_resources_item.h"
#include "economy/build_resources_panel.h"
#include "economy/map_build_views.h"
#include "route_world.h"
#include "routes/resource_purchase.h"

namespace quorvale::routes::testing {
namespace {

// The route controller's screens with the selection answering its three calls, as the game wires them.
class SelectionScreens final : public RouteScreens {
 public:
  // Both arguments are kept as references and not owned. The fixture declares the selection and
  // the recorder before this adapter, so they are destroyed after it.
  SelectionScreens(ResourceSelectionScreen& selection, RecordingRouteScreens& rest)
      : _selection(selection), _rest(rest) {}
  void CloseVehicleChoice() override { _rest.CloseVehicleChoice(); }
  void OpenVehicleList(std::function<void()> onUpgrade) override { _rest.OpenVehicleList(std::move(onUpgrade)); }
  void SaveScreens() override { _rest.SaveScreens(); }
  void LoadScreens() override { _rest.LoadScreens(); }
  // This call and the next two reach the real selection, so a route started by the controller
  // changes the same marks and selected resource that the tests read. The other calls go to the
  // recorder.
  void ShowRoutes() override { _selection.ShowRoutes(); }
  void OpenRoutes(Harvest& harvest) override { _selection.OpenRoutes(harvest); }
  void SelectDefaultResources() override { _selection.SelectDefaultResources(); }
  void ShowRoadCreation(economy::Build& from, economy::Build& to) override { _rest.ShowRoadCreation(from, to); }
  void OpenGarageShop() override { _rest.OpenGarageShop(); }
  void HighlightPeople() override { _rest.HighlightPeople(); }

 private:
  ResourceSelectionScreen& _selection;
  RecordingRouteScreens& _rest;
};

// An advertisement that is always watched to its end.
class RewardingAds final : public RewardedAds {
 public:
  // The reward runs inside the call, so whatever it grants is in place before the caller gets
  // control back. The callback is invoked without a check and therefore must not be empty. The
  // event name is copied into a string because a view need not outlive the call.
  void ShowAd(std::string_view eventName, std::function<void()> onEarnedReward) override {
    shown.emplace_back(eventName);
    onEarnedReward();
  }
  std::vector<std::string> shown;
};

// The route world's map and vehicles with the real building panels and the selection screen in place of the
// recording stand-ins.
class SelectionTest : public ::testing::Test {
 protected:
  // The order of the steps matters. Level tables and the default map are put into the files before
  // they are loaded, the selection is wired after the controllers exist, and the road is laid last
  // because its table is computed from the loaded buildings.
  SelectionTest() {
    Banks().SetCount(100);
    resources = economy::ResourceManager::FromText(kResources, "selection resources");
    catalogue = economy::BuildCatalogue::FromText(kTemplates, "selection templates", *resources);
    catalogue->SetGlobalResources(&globalsAccess);
    files.Add("Save/BuildLevels/Tower", R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 100},
                                                  {"Resource": {"Name": "Fuel"}, "Count": 20}]})");
    files.Add("Save/BuildLevels/Refinery", R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 10}]})");
    files.Add("Save/BuildLevels/UniversalStorage", R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 10}]})");
    files.Add("Save/BuildLevels/POI", R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 5}]})");
    catalogue->LoadLevelTables(files);
    files.Add(economy::BuildController::DEFAULT_DATA, RouteWorld::DefaultWorld().dump());

    roads =
        std::make_unique<roads::RoadController>(roads::RoadController::Platform{store, map, tasks, frames.scheduler()},
                                                RouteWorld::RoadContent(), roadToasts, [] { return false; });
    // The building controller receives the selection and the panel factory here, which is what
    // connects a tap on a panel item to the screen under test. Its road collaborator is the
    // recorder from the stand, while the real road controller is used by the routes and the
    // selection.
    builds = std::make_unique<economy::BuildController>(
        economy::BuildController::Platform{store, files, terms}, *catalogue,
        economy::BuildControllerCollaborators{stand.roads, map, views, stand.levelUpWindow, stand.descriptionWindows,
                                              selection, stand.input, stand.camera, stand.placementTool,
                                              stand.profileView, profile, stand.services.Get()},
        economy::BuildController::GlobalResources{Global("Electricity"), People(), Banks()}, economy::MapContent{},
        [] { return false; });
    // The road controller is created before the buildings and so receives them by this setter. It
    // has to be set before LayMainRoad loads a road table that was made from those buildings.
    roads->SetBuildController(builds.get());
    inputController = std::make_unique<roads::InputController>(input, camera, frames);
    auto harvests = ParseHarvestCatalogue(VehicleCatalogue(), *resources);
    auto levels = ParseHarvestLevels(kHarvestLevels, *resources);
    hardCurrency.banks = 100;
    routes = std::make_unique<RouteController>(
        RouteController::Platform{store, frames, terms, random},
        RouteController::World{*resources, *builds, *roads, *inputController, People(), game},
        RouteController::Collaborators{services, alerts, routeScreens, hitTest}, std::move(*harvests),
        std::move(*levels));
    purchases = std::make_unique<ResourcePurchase>(*builds);
    game.profileLevel = 1;
    // Wiring comes before LoadBuilds, so the selection already knows its collaborators when the
    // buildings and their panels appear.
    selection.Wire(World());
    builds->LoadBuilds();
    LayMainRoad();
  }

  // Dereferences the five owning pointers, so it can be called only once the constructor has
  // created the buildings, routes, roads, input controller and purchases. The advertisement test
  // calls it again to wire a second screen to the same objects.
  ResourceSelectionScreen::World World() {
    return {vehicleChoice, hud, *builds, *routes, *roads, *inputController, *purchases, &views};
  }

  // Writes the road table under the controller's own save key and then loads it, so the road
  // arrives by the same path as a saved one. The buildings must be loaded first, because
  // MainRoadTable reads them.
  void LayMainRoad() {
    const hexmap::RoadTable table = MainRoadTable(*builds);
    store.SetString(roads::RoadController::SAVE_KEY, hexmap::RoadTableToJson(table));
    roads->LoadRoads();
  }

  // The name must belong to a building on the map, since the result is dereferenced without a
  // check.
  economy::Build& B(std::string_view name) { return *builds->GetBuild(name); }
  // The cast is to a reference, so a view of another type throws std::bad_cast and does not yield
  // a null panel.
  economy::BuildResourcesPanel& P(std::string_view name) {
    return dynamic_cast<economy::BuildResourcesPanel&>(*builds->FindBuildView(name));
  }
  // Searches the inputs or the outputs of the panel by resource name. A missing item marks the
  // test as failed, but ADD_FAILURE does not stop it, so the first output item is returned to keep
  // the reference valid. The search runs anew on each call, which lets tests ask again after the
  // panel has changed.
  economy::BuildResourcesItem& Item(std::string_view build, std::string_view resource, bool input) {
    auto& panel = P(build);
    for (const auto& item : input ? panel.InItems() : panel.OutItems()) {
      if (item->GetResource()->Name() == resource) {
        return *item;
      }
    }
    ADD_FAILURE() << build << " shows no " << resource;
    return *panel.OutItems().front();
  }
  // The player's tap on the item.
  void Tap(std::string_view build, std::string_view resource, bool input) { Item(build, resource, input).OnClick(); }
  economy::GlobalResource& Global(std::string_view name) { return *economy::FindGlobalResource(globals, name); }
  economy::GlobalResource& People() { return Global("People"); }
  economy::GlobalResource& Banks() { return Global("Banks"); }

  // The clock takes milliseconds, hence the factor of 1000 on the start time in seconds. It is
  // manual, so the time a test reads after a grant is the same as the time the grant used.
  platform::testing::ManualClock clock{RouteWorld::START_UNIX_SECONDS * 1000.0};
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  CountingStore store;
  platform::testing::MemoryDataFiles files;
  platform::testing::TableLocalization terms;
  // Declared ahead of the accessor and the view factory because their initialisers already use
  // this list, and members are initialised in order of declaration.
  economy::GlobalResourceList globals = RouteWorld::MakeGlobals();
  WorldGlobals globalsAccess{globals};
  std::unique_ptr<economy::ResourceManager> resources;
  std::unique_ptr<economy::BuildCatalogue> catalogue;
  platform::HeadlessTileMap map;
  RecordingToasts roadToasts;
  quorvale::testing::RecordingCollaborators stand;

  quorvale::testing::FixedPanelProfile profile;
  economy::NoPictureSizes pictures;
  // The factory takes electricity, banks, the profile, the frames and the recorders of the stand
  // while the fixture's members are being initialised, so those have to stay declared above it.
  economy::MapBuildViewFactory views{{terms, frames, frames.tweens(), Global("Electricity"), Banks(), profile,
                                      stand.services.tutorials, stand.services.analytics},
                                     pictures};
  RecordingVehicleChoice vehicleChoice;
  PanelTitleHud hud;
  // One set of services for the panels and the routes, as the game has.
  services::AnalyticsManager& analyticsManager = stand.services.analytics;
  // These references alias the recorders inside the stand, so an event sent by a panel and one
  // sent by a route land in the same list.
  RecordingAnalyticsSink& analytics = stand.services.sink;
  RecordingToasts& toasts = stand.services.toasts;
  RecordingSounds& sounds = stand.services.sounds;
  RecordingTutorials& tutorials = stand.services.tutorials;
  RecordingHardCurrency& hardCurrency = stand.services.hardCurrency;
  services::Services services = stand.services.Get();
  RecordingBorderPointers pointers;
  RecordingRewardedAds noAds;
  RewardingAds rewardingAds;
  ::quorvale::testing::RecordingTerritoryGate territories;
  // The two screens differ only in their advertisement service: this one merely has its requests
  // recorded, the next one earns the reward at once. Only this one is wired in the constructor.
  ResourceSelectionScreen selection{{sounds, pointers, noAds, analyticsManager, territories}};
  ResourceSelectionScreen rewardedSelection{{sounds, pointers, rewardingAds, analyticsManager, territories}};

  RecordingRouteScreens otherScreens;
  SelectionScreens routeScreens{selection, otherScreens};
  platform::PointerState input;
  platform::testing::FakeCamera camera;
  TestGameState game;
  RecordingRouteAlerts alerts;
  RecordingVehicleHitTest hitTest;
  Random random{7};
  // The owning pointers come last so that they are destroyed first, while the store, the recorders
  // and the screens they were given still exist. Moving them up would reverse that.
  std::unique_ptr<roads::RoadController> roads;
  std::unique_ptr<economy::BuildController> builds;
  std::unique_ptr<roads::InputController> inputController;
  std::unique_ptr<RouteController> routes;
  std::unique_ptr<ResourcePurchase> purchases;
};

// A route runs from the building that gives the resource to the one that takes it, whichever is
// tapped first. Tapping Tower's Stone input and then Deposit's Stone output still yields Deposit
// to Tower.
TEST_F(SelectionTest, MatchingTapOnAnotherBuildingOpensTheVehicleChoiceFromSourceToTarget) {
  struct Case {
    std::string firstBuild;
    bool firstInput;
    std::string secondBuild;
    std::string resource;
    std::string from;
    std::string to;
  };
  const std::vector<Case> cases = {
      {"Deposit", false, "Tower", "Stone", "Deposit", "Tower"},
      {"Tower", true, "Deposit", "Stone", "Deposit", "Tower"},
      {"Refinery", false, "Storage", "Fuel", "Refinery", "Storage"},
      {"Storage", true, "Refinery", "Fuel", "Refinery", "Storage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstBuild + " " + c.resource);
    // The recorders keep adding up across the cases, so they are emptied before each one to make
    // the expected counts of one hold.
    vehicleChoice.shown.clear();
    analytics.events.clear();
    Tap(c.firstBuild, c.resource, c.firstInput);
    ASSERT_NE(selection.SelectedResource(), nullptr);
    Tap(c.secondBuild, c.resource, !c.firstInput);
    ASSERT_EQ(vehicleChoice.shown.size(), 1U);
    EXPECT_EQ(vehicleChoice.shown[0].resource, c.resource);
    EXPECT_EQ(vehicleChoice.shown[0].from, &B(c.from));
    EXPECT_EQ(vehicleChoice.shown[0].to, &B(c.to));
    ASSERT_EQ(analytics.Count("RoutesOpen"), 1);
    // The analytics event follows the order of the taps and not the direction of the route. In the
    // second case BuildFrom is Tower and BuildTo is Deposit, although the vehicle choice gets
    // Deposit as the source.
    EXPECT_EQ(analytics.events.back().params,
              (Params{{"Resource", c.resource}, {"BuildFrom", c.firstBuild}, {"BuildTo", c.secondBuild}}));
    EXPECT_EQ(pointers.Count(), 0);
    selection.SelectDefaultResources();
  }
}

TEST_F(SelectionTest, FirstTapMarksTheCounterpartsAndTheRecipe) {
  Tap("Deposit", "Stone", false);
  EXPECT_TRUE(hud.IsActive());
  EXPECT_TRUE(P("Deposit").TitleVisible());
  EXPECT_TRUE(Item("Deposit", "Stone", false).Visible());
  EXPECT_FALSE(Item("Deposit", "Stone", false).Pulse());
  EXPECT_FALSE(Item("Deposit", "Wood", false).Visible());
  for (const char* other : {"Tower", "Storage"}) {
    EXPECT_TRUE(Item(other, "Stone", true).Visible()) << other;
    EXPECT_TRUE(Item(other, "Stone", true).Pulse()) << other;
  }
  // Every candidate, then the tapped item itself.
  auto pointed = [this](economy::BuildResourcesItem& item) {
    return std::find(pointers.items.begin(), pointers.items.end(), &item) != pointers.items.end();
  };
  EXPECT_TRUE(pointed(Item("Tower", "Stone", true)));
  EXPECT_TRUE(pointed(Item("Storage", "Stone", true)));
  EXPECT_FALSE(pointed(Item("Deposit", "Wood", false)));
  ASSERT_FALSE(pointers.items.empty());
  EXPECT_EQ(pointers.items.back(), &Item("Deposit", "Stone", false));
  EXPECT_EQ(sounds.played.back(), services::SoundId::BuildResourceClick);

  // Repeating the tap clears the Stone selection, so the Fuel tap below begins a new selection and
  // is not weighed against Stone.
  Tap("Deposit", "Stone", false);
  Tap("Refinery", "Fuel", false);
  EXPECT_EQ(selection.SelectedResource()->Name(), "Fuel");
  EXPECT_FALSE(P("Deposit").TitleVisible());
  EXPECT_TRUE(P("Refinery").TitleVisible());
  // Selecting an output with a recipe marks two directions at once. The Refinery shows its Oil and
  // Water inputs with their amounts, the Deposit outputs that supply them pulse, and Storage
  // pulses as a place that takes Fuel.
  EXPECT_EQ(Item("Refinery", "Oil", true).Text(), "0/2");
  EXPECT_EQ(Item("Refinery", "Water", true).Text(), "0/1");
  EXPECT_TRUE(Item("Deposit", "Oil", false).Pulse());
  EXPECT_TRUE(Item("Deposit", "Water", false).Pulse());
  EXPECT_FALSE(Item("Deposit", "Stone", false).Visible());
  EXPECT_TRUE(Item("Storage", "Fuel", true).Pulse());
}

TEST_F(SelectionTest, TappingTheSelectedResourceAgainOrTheMapRestoresTheRestingDisplay) {
  Tap("Deposit", "Stone", false);
  // A different resource on the same building cannot form a route with the first one, so the tap
  // moves the selection to Wood. Only the repeated Wood tap clears it, and it answers with the
  // Click sound.
  Tap("Deposit", "Wood", false);
  EXPECT_EQ(selection.SelectedResource()->Name(), "Wood");
  Tap("Deposit", "Wood", false);
  EXPECT_EQ(selection.SelectedResource(), nullptr);
  EXPECT_FALSE(hud.IsActive());
  EXPECT_FALSE(P("Deposit").TitleVisible());
  EXPECT_EQ(sounds.played.back(), services::SoundId::Click);
  EXPECT_TRUE(Item("Deposit", "Stone", false).Visible());
  EXPECT_TRUE(Item("Tower", "Stone", true).Visible());
  EXPECT_FALSE(Item("Tower", "Stone", true).Pulse());
  EXPECT_EQ(pointers.Count(), 0);

  Tap("Deposit", "Stone", false);
  // The pointer state is read frame by frame, so the press and the release each need a step of
  // their own to be seen as a tap.
  input.Press({10, 10});
  frames.Step(0.05F);
  input.Release();
  frames.Step(0.05F);
  EXPECT_EQ(selection.SelectedResource(), nullptr);
  EXPECT_FALSE(hud.IsActive());
}

TEST_F(SelectionTest, TapsAreIgnoredWhileInputIsOffOrOverAClosedTerritory) {
  inputController->SetEnabled(false);
  Tap("Deposit", "Stone", false);
  EXPECT_EQ(selection.SelectedResource(), nullptr);
  // Input is switched on again before the territory is closed, so each refusal is caused by one
  // condition alone. An ignored tap also makes no sound.
  inputController->SetEnabled(true);
  territories.open = false;
  Tap("Deposit", "Stone", false);
  EXPECT_EQ(selection.SelectedResource(), nullptr);
  EXPECT_TRUE(sounds.played.empty());
}

TEST_F(SelectionTest, ChoosingAVehicleStartsTheRouteAndMarksIt) {
  routes->AddHarvest(Harvest::NAME_SOLID, 1);
  Harvest& truck = *routes->GetHarvests().back();
  Tap("Deposit", "Stone", false);
  Tap("Tower", "Stone", true);
  ASSERT_EQ(vehicleChoice.shown.size(), 1U);
  // A choice opened from panel items has no vehicle to scroll to, so a null is recorded. Opened
  // from a vehicle's route further down, it records that vehicle.
  EXPECT_EQ(vehicleChoice.routeScrolls, std::vector<Harvest*>{nullptr});
  // The action is the callback the selection handed to the vehicle choice. Running it starts the
  // route and also ends the selection, which is why the heads-up display is off and the items
  // carry a route mark afterwards.
  vehicleChoice.shown[0].action(truck);
  EXPECT_EQ(truck.FromBuild(), &B("Deposit"));
  EXPECT_EQ(truck.ToBuild(), &B("Tower"));
  EXPECT_EQ(sounds.played.back(), services::SoundId::RouteCreate);
  EXPECT_EQ(selection.SelectedResource(), nullptr);
  EXPECT_FALSE(hud.IsActive());
  EXPECT_TRUE(Item("Deposit", "Stone", false).HasRoute());
  EXPECT_TRUE(Item("Tower", "Stone", true).HasRoute());
  EXPECT_FALSE(Item("Deposit", "Wood", false).HasRoute());

  // The route view of the vehicle opens its vehicle choice on the same route.
  routeScreens.OpenRoutes(truck);
  ASSERT_EQ(vehicleChoice.shown.size(), 2U);
  EXPECT_EQ(vehicleChoice.shown[1].from, &B("Deposit"));
  EXPECT_EQ(vehicleChoice.routeScrolls.back(), &truck);
}

TEST_F(SelectionTest, RunningProductRoutesShowTheirIngredientsAtRest) {
  routes->AddHarvest(Harvest::NAME_LIQUID, 1);
  Harvest& tanker = *routes->GetHarvests().back();
  Tap("Refinery", "Fuel", false);
  Tap("Storage", "Fuel", true);
  vehicleChoice.shown[0].action(tanker);
  ASSERT_EQ(tanker.FromBuild(), &B("Refinery"));
  // The selection is over by now, yet the inputs of the Refinery stay visible because a vehicle is
  // carrying its Fuel.
  EXPECT_TRUE(Item("Refinery", "Oil", true).Visible());
  EXPECT_EQ(Item("Refinery", "Oil", true).Text(), "0/2");
  EXPECT_EQ(Item("Refinery", "Water", true).Text(), "0/1");
}

TEST_F(SelectionTest, UniversalStorageTakesAResourceIntoAProvisionalSlot) {
  auto& universal = dynamic_cast<economy::UniversalStorageBuild&>(B("UniversalStorage"));
  // The storage's open slot is listed among the output items under the name AnyResource, hence the
  // false, even though the storage ends up as the target of the route.
  Tap("UniversalStorage", "AnyResource", false);
  EXPECT_TRUE(Item("Deposit", "Stone", false).Pulse());
  EXPECT_TRUE(Item("Deposit", "Wood", false).Pulse());
  EXPECT_TRUE(Item("Refinery", "Fuel", false).Pulse());
  Tap("Deposit", "Wood", false);
  ASSERT_EQ(vehicleChoice.shown.size(), 1U);
  EXPECT_EQ(vehicleChoice.shown[0].from, &B("Deposit"));
  EXPECT_EQ(vehicleChoice.shown[0].to, &universal);
  // The chosen resource is entered as a provisional input of the storage before a vehicle is
  // picked, so the panel has a Wood item to show.
  ASSERT_TRUE(universal.TempResource().has_value());
  EXPECT_EQ(*universal.TempResource(), "Wood");
  EXPECT_TRUE(Item("UniversalStorage", "Wood", true).Visible());

  // Walking away without a vehicle empties the slot again.
  selection.SelectDefaultResources();
  EXPECT_FALSE(universal.TempResource().has_value());
  EXPECT_EQ(economy::Build::FindResource(universal.InResources(), "Wood"), nullptr);

  // Selecting an output elsewhere first offers the storage a slot for it.
  Tap("Deposit", "Water", false);
  ASSERT_TRUE(universal.TempResource().has_value());
  EXPECT_EQ(*universal.TempResource(), "Water");
  EXPECT_TRUE(Item("UniversalStorage", "Water", true).Pulse());
}

TEST_F(SelectionTest, BuyingARequirementWithBanks) {
  struct Case {
    std::string what;
    int32_t banks;
    int32_t count;
    int32_t banksAfter;
    int32_t countAfter;
  };
  // The panel offers the purchase from profile level 5.
  profile.level = 5;
  auto& paid = stand.services.hardCurrency;
  // A full load needs 40 - 12 = 28 units at 2.5 each, which makes 70. With 100 banks the purchase
  // goes through and leaves 30, while 69 is one short and changes nothing.
  for (const Case& c : {Case{"enough", 100, 12, 30, 40}, Case{"too few", 69, 12, 69, 12}}) {
    SCOPED_TRACE(c.what);
    // Each case sets capacity, count and price itself, because the first one leaves the building
    // full with 40 units.
    economy::Resource& stone = *B("Tower").FindInResource(*resources->Get("Stone"));
    stone.SetCapacity(40);
    stone.SetCount(c.count);
    stone.SetBuyPrice(2.5F);
    paid.banks = c.banks;
    stand.services.sink.events.clear();
    Tap("Deposit", "Stone", false);
    economy::BuildResourcesPanel& tower = P("Tower");
    tower.Select(stone, true, 0, false);
    ASSERT_TRUE(tower.Offer().visible);
    // The first tap asks for confirmation, the second buys.
    tower.BuyResource();
    tower.BuyResource();
    EXPECT_EQ(paid.banks, c.banksAfter);
    EXPECT_EQ(stone.Count(), c.countAfter);
    const bool bought = c.countAfter == 40;
    EXPECT_EQ(stand.services.sink.Count("SpendHard"), bought ? 1U : 0U);
    EXPECT_EQ(selection.SelectedResource() == nullptr, bought);
    if (bought) {
      // Value is the price of 70 and Amount is the balance of 30 left after paying, not the 28
      // units bought.
      EXPECT_EQ(stand.services.sink.events.back().params,
                (std::vector<std::pair<std::string, std::string>>{{"Placement", "buy"},
                                                                  {"Item_build", "Tower"},
                                                                  {"Item_resource", "Stone"},
                                                                  {"Level", "5"},
                                                                  {"Value", "70"},
                                                                  {"Amount", "30"},
                                                                  {"session_id", "0"}}));
    }
    // A refused purchase leaves Stone selected, so the selection is cleared here before another
    // case taps the same item.
    selection.SelectDefaultResources();
  }
}

TEST_F(SelectionTest, AdvertisementGrantsOnlyWithAReward) {
  economy::Resource& stone = *B("Tower").FindInResource(*resources->Get("Stone"));
  selection.BuyAdResource(B("Tower"), stone);
  selection.BuyResourceInfinity(B("Tower"), stone);
  // Both offers only send a request, each under its own event name. Without the reward callback
  // the count and the infinity date stay at zero.
  ASSERT_EQ(noAds.requested.size(), 2U);
  EXPECT_EQ(noAds.requested[0].eventName, "buyResource");
  EXPECT_EQ(noAds.requested[1].eventName, "infResource");
  EXPECT_EQ(stone.Count(), 0);
  EXPECT_EQ(stone.InfinityDate(), 0);

  rewardedSelection.Wire(World());
  rewardedSelection.BuyResourceInfinity(B("Tower"), stone);
  const int32_t now = common::Epoch::Current();
  // The record is looked up again after the grant, so the checks read what the building holds now.
  // The reward sets an end date INFINITY_SECONDS ahead, fills the resource to its capacity and
  // notes the time of the grant on the building controller.
  economy::Resource& after = *B("Tower").FindInResource(*resources->Get("Stone"));
  EXPECT_EQ(after.InfinityDate(), now + ResourceSelectionScreen::INFINITY_SECONDS);
  EXPECT_EQ(after.Count(), after.Capacity());
  EXPECT_EQ(builds->LastDateAdInf(), now);
}

}  // namespace
}  // namespace quorvale::routes::testing
