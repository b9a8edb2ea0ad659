/*
 * Runs the building description window inside a headless game and checks its pages, texts, prices
 * and commands against the buildings, the banks and the localized terms. The fixture prepares each
 * world through a shared in-memory store: a first game writes the default buildings, their JSON is
 * changed, and the game under test loads the result. A game has to quit before its buildings are
 * read from the store, and the store has to outlive the games that use it. The tests open the
 * window on a building, read what it shows, and for the universal storage also pay for slots and
 * empty them.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/fill.h"
#include "common/stored_keys.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/house_build.h"
#include "economy/poi_build.h"
#include "economy/resource_manager.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "game/save/game_controller.h"
#include "game/wiring/building_screens.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/game_services.h"
#include "platform/testing/memory_preference_store.h"
#include "progression/build_description_window.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "shell/alert_dialog.h"
#include "shell/alert_manager.h"
#include "testing/headless_game.h"

namespace quorvale::tests {
namespace {

using progression::BuildDescriptionWindow;

// The shipped world grown to a colony of level 3, where the universal storage, the power station, the research
// centre and the point of interest stand; `edit` changes the stored buildings before the game that is tested loads
// them.
class BuildDescriptionTest : public ::testing::Test {
 protected:
  // Starts up to three games one after the other on the same store. The first writes the default
  // buildings, whose central control is then set to level 3 in the JSON. With an `edit`, a second
  // game runs so that the buildings of that level are written too, and the edit is applied to its
  // text. The last game is the one the test keeps.
  void Launch(const std::function<void(nlohmann::json&)>& edit = {}) {
    {
      // The block ends this game before its text is read; quitting is what makes it save the
      // buildings.
      HeadlessGame first(Options());
      first.Start();
      first.Raise(platform::AppEvent::Quitting);
    }
    auto builds = nlohmann::json::parse(store->GetString(std::string(keys::BUILDS)));
    for (auto& build : builds) {
      if (build["Name"] == "CentralControl") {
        build["Level"] = 3;
      }
    }
    store->SetString(std::string(keys::BUILDS), builds.dump());
    // Without an edit the second game can be left out, as the game under test places the buildings
    // of level 3 itself. An edit needs them in the JSON already: the universal storage, for one,
    // would not be found there.
    if (edit) {
      // The grown colony's buildings are stored once the colony has placed them.
      {
        HeadlessGame grown(Options());
        grown.Start();
        grown.Raise(platform::AppEvent::Quitting);
      }
      builds = nlohmann::json::parse(store->GetString(std::string(keys::BUILDS)));
      edit(builds);
      store->SetString(std::string(keys::BUILDS), builds.dump());
    }
    game = std::make_unique<HeadlessGame>(Options());
    game->Start();
  }

  // A working universal storage with these slot capacities open; the rest of its eight slots at 50.
  void LaunchWithStorage(std::vector<int> open) {
    Launch([open](nlohmann::json& builds) {
      for (auto& build : builds) {
        if (build["Name"] != "UniversalStorage") {
          continue;
        }
        std::vector<int> capacity = open;
        // The capacities cover all eight slots while only the first ones are open: {50, 100} is
        // stored as 50, 100 and six times 50, with CurrentSlots 2.
        capacity.resize(8, 50);
        // Level 1 takes the storage out of construction, during which the window lists no slots.
        build["Level"] = 1;
        build["CurrentSlots"] = open.size();
        build["SlotCapacity"] = capacity;
        build["InResources"] = nlohmann::json::array();
        // One null for each open slot, not for all eight: a null is a slot that holds no resource
        // yet. Incoming and outgoing lists have to match in length, so the second is a copy of the
        // first.
        for (std::size_t i = 0; i < open.size(); ++i) {
          build["InResources"].push_back(nullptr);
        }
        build["OutResources"] = build["InResources"];
      }
    });
  }

  // Each game gets the fixture's store as a plain pointer. Ownership stays with the fixture, which
  // is how one game finds what the one before it saved.
  HeadlessGame::Options Options() {
    HeadlessGame::Options options;
    options.store = store.get();
    return options;
  }

  BuildDescriptionWindow& Window() { return game->installer->buildingScreens().descriptionWindow; }
  economy::Build& Build(std::string_view name) {
    economy::Build* build = game->installer->buildController().GetBuild(name);
    EXPECT_NE(build, nullptr) << name;
    return *build;
  }
  economy::UniversalStorageBuild& Storage() {
    // A cast to a reference throws when the building is of another kind, so a wrong world ends the
    // test here instead of going on with a null.
    return dynamic_cast<economy::UniversalStorageBuild&>(Build("UniversalStorage"));
  }
  economy::GlobalResource& Banks() {
    return *game->controller().FindGlobalResource(economy::GlobalResource::NAME_BANKS);
  }
  std::string Term(std::string_view term) { return game->localization.Get(term); }
  std::size_t OpenAlerts() { return game->installer->services().alerts.OpenDialogs().size(); }

  // Declared before `game` and therefore destroyed after it: the game keeps a pointer into this
  // store until its own end.
  std::unique_ptr<platform::testing::MemoryPreferenceStore> store =
      std::make_unique<platform::testing::MemoryPreferenceStore>();
  std::unique_ptr<HeadlessGame> game;
};

// One game serves all the rows, so the window is also shown to change completely from one kind of
// building to the next, with nothing of the former page left over.
TEST_F(BuildDescriptionTest, EachKindShowsItsOwnPage) {
  Launch();
  struct Case {
    std::string build;
    bool levelShown;
    bool soonShown;
    float height;
    bool storagePage;
    bool uniStoragePage;
    bool poiPage;
    // The term the now-text opens with; empty for none.
    std::string_view now;
  };
  const std::vector<Case> cases{
      {"CentralControl", true, true, BuildDescriptionWindow::PANEL_HEIGHT, false, false, false,
       BuildDescriptionWindow::TERM_CENTRAL_CONTROL_NOW},
      {"StorageLevel", true, true, BuildDescriptionWindow::PANEL_HEIGHT, false, false, false,
       BuildDescriptionWindow::TERM_STORAGE_LEVEL_NOW},
      {"House", true, true, BuildDescriptionWindow::PANEL_HEIGHT, false, false, false,
       BuildDescriptionWindow::TERM_HOUSE_NOW},
      {"PowerStation", true, true, BuildDescriptionWindow::PANEL_HEIGHT, false, false, false,
       BuildDescriptionWindow::TERM_POWER_STATION_NOW},
      {"Garage", true, true, BuildDescriptionWindow::PANEL_HEIGHT, false, false, false,
       BuildDescriptionWindow::TERM_GARAGE_NOW},
      {"ResearchCenter", true, false, BuildDescriptionWindow::PANEL_HEIGHT_SHORT, false, false, false, ""},
      {"Storage", false, false, BuildDescriptionWindow::PANEL_HEIGHT_SHORT, true, false, false, ""},
      {"MiningIron", false, false, BuildDescriptionWindow::PANEL_HEIGHT_SHORT, false, false, false, ""},
      {"Smeltery", false, false, BuildDescriptionWindow::PANEL_HEIGHT_SHORT, false, false, false, ""},
      // Still in construction: its slots wait for the end of it.
      {"UniversalStorage", true, true, BuildDescriptionWindow::PANEL_HEIGHT_SHORT, false, false, false, ""},
      {"POI", true, true, BuildDescriptionWindow::PANEL_HEIGHT, false, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    // Opened through the controller rather than on the window itself, which covers the connection
    // between the two as well.
    game->installer->buildController().OpenBuildDescriptionWindow(Build(c.build));
    ASSERT_TRUE(Window().IsOpen());
    EXPECT_EQ(Window().GetBuild(), &Build(c.build));
    EXPECT_EQ(Window().TitleText(), Term(Build(c.build).Title()));
    EXPECT_EQ(Window().LevelShown(), c.levelShown);
    EXPECT_EQ(Window().SoonShown(), c.soonShown);
    EXPECT_EQ(Window().PanelHeight(), c.height);
    EXPECT_EQ(Window().StorageShown(), c.storagePage);
    EXPECT_EQ(Window().UniStorageShown(), c.uniStoragePage);
    EXPECT_EQ(Window().PoiShown(), c.poiPage);
    if (c.now.empty()) {
      EXPECT_EQ(Window().DescriptionNow(), "");
    } else {
      // The window fills the placeholders of the term, so only the text before the first brace can
      // be compared. A term without a brace is compared whole, since find then gives npos.
      const std::string opening = Term(c.now).substr(0, Term(c.now).find('{'));
      // rfind with position 0 can match only at the very start, which makes this a "begins with"
      // check.
      EXPECT_EQ(Window().DescriptionNow().rfind(opening, 0), 0U) << Window().DescriptionNow();
    }
    // A point of interest below its last level shows no picture; every other building its large one.
    EXPECT_EQ(Window().Image(), c.poiPage ? "" : Build(c.build).SpriteDescription());
    Window().Close();
    EXPECT_FALSE(Window().IsOpen());
  }
}

TEST_F(BuildDescriptionTest, ColonyNowTextsEndWithTheElectricityTheyUse) {
  Launch();
  auto& house = dynamic_cast<economy::HouseBuild&>(Build("House"));
  const std::string minus = Term(BuildDescriptionWindow::TERM_MINUS_ELECTRICITY);
  // The two levels cover both forms of the number: level 0 uses nothing and reads "0" without a
  // sign, level 3 reads "-3".
  for (int level : {0, 3}) {
    SCOPED_TRACE(level);
    house.SetLevel(level);
    Window().Open(house);
    const std::string line = common::Fill(minus, "{electicityMinus}", level == 0 ? "0" : "-3");
    const std::string& now = Window().DescriptionNow();
    // The sizes are unsigned, so a text shorter than the line would make the subtraction below
    // wrap around; the assertion stops the test first.
    ASSERT_GE(now.size(), line.size());
    EXPECT_EQ(now.substr(now.size() - line.size()), line);
    Window().Close();
  }
}

TEST_F(BuildDescriptionTest, CentralStorageListsComponentsRoadMaterialsAndThePlus) {
  Launch();
  Window().Open(Build("Storage"));
  const auto& items = Window().StorageItems();
  // The list has a fixed order that the indices below rely on: the component slots, then the road
  // slots, then the plus as the last item.
  ASSERT_EQ(items.size(),
            BuildDescriptionWindow::STORAGE_COMPONENT_SLOTS + BuildDescriptionWindow::STORAGE_ROAD_SLOTS + 1);
  // A new game holds no component yet: four locks.
  for (std::size_t i = 0; i < BuildDescriptionWindow::STORAGE_COMPONENT_SLOTS; ++i) {
    EXPECT_TRUE(items[i].locked) << i;
  }
  const auto& storage = dynamic_cast<const economy::StorageBuild&>(Build("Storage"));
  const auto roads = storage.GetRoadResources();
  for (std::size_t i = 0; i < BuildDescriptionWindow::STORAGE_ROAD_SLOTS; ++i) {
    const auto& item = items[BuildDescriptionWindow::STORAGE_COMPONENT_SLOTS + i];
    // The storage may have fewer road materials than the page has places; the places left over
    // show a lock.
    if (i < roads.size()) {
      EXPECT_EQ(item.name, roads[i]->Name());
      EXPECT_EQ(item.countText, std::to_string(roads[i]->Count()) + "/" + std::to_string(roads[i]->Capacity()));
    } else {
      EXPECT_TRUE(item.locked);
    }
  }
  EXPECT_TRUE(items.back().plus);
  Window().OpenStorageShop();
  EXPECT_FALSE(Window().IsOpen()) << "the plus closes the window for the shop";
}

// The rows show how the prices run. Extending costs 15 at a capacity of 50, 30 at 100 and 60 at
// 200, and at 250 the button is gone. The next slot costs 20 as the second and 50 as the fourth.
// It is listed after the open ones, so one open slot gives two items, while eight open slots give
// eight.
TEST_F(BuildDescriptionTest, UniversalStorageSlotsArePricedByTheirState) {
  struct Case {
    std::string name;
    std::vector<int> open;
    // Per listed slot: the button's text ("" when hidden) and whether it is the slot to buy.
    std::vector<std::pair<std::string, bool>> buttons;
  };
  // The braces are this test's own placeholder. The localized word is put in later, because no
  // game, and so no localization, exists yet when the table is built.
  const std::string more = "  " + std::string("{extension}");
  const std::vector<Case> cases{
      {"one open slot", {50}, {{"15" + more, false}, {"20", true}}},
      {"three of eight", {50, 100, 250}, {{"15" + more, false}, {"30" + more, false}, {"", false}, {"50", true}}},
      {"all eight",
       {50, 50, 50, 50, 50, 50, 50, 200},
       {{"15" + more, false},
        {"15" + more, false},
        {"15" + more, false},
        {"15" + more, false},
        {"15" + more, false},
        {"15" + more, false},
        {"15" + more, false},
        {"60" + more, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchWithStorage(c.open);
    Window().Open(Storage());
    ASSERT_TRUE(Window().UniStorageShown());
    const auto& items = Window().UniStorageItems();
    ASSERT_EQ(items.size(), c.buttons.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(i);
      // A row with an empty text stays empty here, so the same string also tells whether the
      // button is to be seen.
      const std::string expected =
          common::Fill(c.buttons[i].first, "{extension}", Term(BuildDescriptionWindow::TERM_EXTENSION));
      EXPECT_EQ(items[i].buttonVisible, !expected.empty());
      EXPECT_EQ(items[i].buttonText, expected);
      EXPECT_EQ(items[i].newSlot, c.buttons[i].second);
      // The slot to buy lies one past the end of `open`, so its capacity must not be looked up;
      // the condition keeps the index within the open slots.
      EXPECT_EQ(items[i].countText, c.buttons[i].second ? "" : "0/" + std::to_string(c.open[i]));
      EXPECT_FALSE(items[i].deleteVisible) << "an empty slot has nothing to delete";
    }
    // The game goes first because it still points to the old store. The new store is empty, so the
    // next row grows its world from the start instead of from the slots of this one.
    game.reset();
    store = std::make_unique<platform::testing::MemoryPreferenceStore>();
  }
}

TEST_F(BuildDescriptionTest, SlotsAreBoughtAndExtendedThroughTheBanksGate) {
  LaunchWithStorage({50, 100});
  Window().Open(Storage());
  Banks().SetCount(40);

  // The slot to buy costs 35; the extension of a slot of 100 costs 30.
  ASSERT_TRUE(Window().PaySlot(2).done);
  EXPECT_EQ(Storage().CurrentSlots(), 3);
  EXPECT_EQ(Banks().Count(), 5);
  // Three open slots and the next one to buy, listed at once without opening the window again.
  EXPECT_EQ(Window().UniStorageItems().size(), 4U);
  EXPECT_EQ(Window().UniStorageItems()[3].buttonText, "50");

  // The extension costs 30 and only 5 banks are left. A refusal has to leave both the capacity and
  // the banks as they were.
  const services::CommandResult refused = Window().PaySlot(1);
  EXPECT_EQ(refused.reason, economy::UniversalStorageCommands::NOT_ENOUGH_BANKS);
  EXPECT_EQ(Storage().SlotCapacity()->at(1), 100);
  EXPECT_EQ(Banks().Count(), 5);
  EXPECT_EQ(OpenAlerts(), 1U) << "the gate tells the player what is missing";

  // Exactly the price is enough and leaves 0. The slot grows by 50, from 100 to 150, and its next
  // extension is priced at 45.
  Banks().SetCount(30);
  ASSERT_TRUE(Window().PaySlot(1).done);
  EXPECT_EQ(Storage().SlotCapacity()->at(1), 150);
  EXPECT_EQ(Banks().Count(), 0);
  EXPECT_EQ(Window().UniStorageItems()[1].buttonText, "45  " + Term(BuildDescriptionWindow::TERM_EXTENSION));

  // What the window does not list is refused without a payment.
  Banks().SetCount(100);
  // Four items are listed, so 7 lies beyond them and -1 before them. The 100 banks would pay for
  // either, which leaves the index as the only ground for the refusal.
  EXPECT_EQ(Window().PaySlot(7).reason, economy::UniversalStorageCommands::NO_SUCH_SLOT);
  EXPECT_EQ(Window().PaySlot(-1).reason, economy::UniversalStorageCommands::NO_SUCH_SLOT);
  EXPECT_EQ(Banks().Count(), 100);

  // Both changes are in the store at the next save.
  game->Raise(platform::AppEvent::Quitting);
  // The store is read as text again, since the running game's own objects would not show whether
  // the changes were saved.
  auto stored = nlohmann::json::parse(store->GetString(std::string(keys::BUILDS)));
  for (const auto& build : stored) {
    if (build["Name"] == "UniversalStorage") {
      EXPECT_EQ(build["CurrentSlots"], 3);
      EXPECT_EQ(build["SlotCapacity"][1], 150);
    }
  }
}

TEST_F(BuildDescriptionTest, EmptyingASlotEndsTheRoutesOfItsResourceHere) {
  LaunchWithStorage({50, 50});
  economy::UniversalStorageBuild& storage = Storage();
  const economy::Resource* ore = game->installer->resourceManager().Get("IronOre");
  ASSERT_NE(ore, nullptr);
  // The ore has to have a slot before a route can bring it here; it takes the first one, which is
  // the index used below.
  ASSERT_TRUE(storage.AddResourceToStorage(*ore));
  economy::Build& mine = Build("MiningIron");
  // The road is laid and the game stepped before the route is started, so that the route has a way
  // between the two entrances.
  game->installer->roadController().CreateRoad(mine.EntrancePosition(), storage.EntrancePosition());
  game->Step(2);
  routes::RouteController& routes = game->installer->routeController();
  routes::Harvest* harvest = routes.GetHarvestsByType(ore->Type()).front();
  ASSERT_TRUE(routes.StartRoute(*harvest, mine, storage, *ore, true).done);

  Window().Open(storage);
  ASSERT_TRUE(Window().UniStorageItems()[0].deleteVisible);
  EXPECT_EQ(Window().UniStorageItems()[0].resource, "IronOre");

  // Kept: the cancel button only closes the dialog.
  Window().DeleteSlot(0);
  ASSERT_EQ(OpenAlerts(), 1U);
  shell::AlertDialog* dialog = game->installer->services().alerts.OpenDialogs().back();
  EXPECT_EQ(dialog->Title(), Term(BuildDescriptionWindow::TERM_DELETE_TITLE));
  // The press closes the dialog, so the pointer is not used after it. Route and slot must both be
  // untouched, which shows that DeleteSlot itself only asks.
  dialog->PressBtn2();
  EXPECT_EQ(OpenAlerts(), 0U);
  EXPECT_TRUE(harvest->IsOnRoute());
  EXPECT_NE(storage.InResources()[0], nullptr);

  Window().DeleteSlot(0);
  // The other button confirms. The route ends together with the slot's resource, so no vehicle
  // goes on bringing ore to a slot that no longer takes it; the slot itself stays open with its
  // capacity of 50.
  game->installer->services().alerts.OpenDialogs().back()->PressBtn();
  EXPECT_FALSE(harvest->IsOnRoute());
  EXPECT_EQ(storage.InResources()[0], nullptr);
  EXPECT_FALSE(Window().UniStorageItems()[0].deleteVisible);
  EXPECT_EQ(Window().UniStorageItems()[0].countText, "0/50");
}

TEST_F(BuildDescriptionTest, PointOfInterestShowsItsLevelsNeedsAndReward) {
  Launch();
  auto& poi = dynamic_cast<economy::PoiBuild&>(Build("POI"));
  Window().Open(poi);
  ASSERT_TRUE(Window().PoiShown());
  std::vector<std::pair<std::string, int>> needs;
  for (const auto& item : Window().NeedResources()) {
    needs.emplace_back(item.resource, item.count);
  }
  std::vector<std::pair<std::string, int>> expected;
  // For a need the capacity is the amount asked for, so that is compared and not the count
  // delivered so far. Comparing vectors also holds the window to the order of the building's own
  // list.
  for (const auto& need : poi.GetLevelResources(poi.Level())) {
    expected.emplace_back(need->Name(), need->Capacity());
  }
  EXPECT_EQ(needs, expected);
  ASSERT_EQ(Window().RewardResources().size(), 1U);
  EXPECT_EQ(Window().RewardResources()[0].resource, "Stone");
  EXPECT_EQ(Window().RewardResources()[0].count, 30);
  EXPECT_EQ(Window().DescriptionText(), Term("BuildDescr/POI0"));
}

}  // namespace
}  // namespace quorvale::tests
