/*
 * Drives BuildController through loading, saving, levelling, buying and deleting buildings in a
 * miniature colony. A test writes building records as JSON into the preference store or the
 * default world file, calls LoadBuilds, acts on the buildings or on the handlers of recorded views
 * and panels, and then inspects the controller, the recorders and the saved text. The fixture owns
 * everything the controller works with, and Make replaces the controller and its recorders while
 * store, files, catalogue and global resources live on, which is how a restart of the game is
 * imitated.
 */
#include "economy/build_controller.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_catalogue.h"
#include "economy/colony_build.h"
#include "economy/economy_test_support.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/house_build.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/storage_build.h"
#include "economy/storage_level_build.h"
#include "platform/testing/memory_data_files.h"
#include "platform/testing/memory_preference_store.h"
#include "testing/economy_recorders.h"

namespace quorvale::economy {
namespace {

using ::testing::ElementsAre;
using Json = nlohmann::ordered_json;
using quorvale::testing::CellPair;
using quorvale::testing::RecordingCollaborators;

hexmap::WorldPos CellCentre(int x, int y) {
  // The centre comes from a tile map and not from a formula repeated here, so a record's world
  // position leads back to the cell it was made for.
  const platform::MapPoint centre = platform::HeadlessTileMap().CellToWorld({x, y, 0});
  return {centre.x, centre.y, centre.z};
}

// A colony in miniature: the central control gates the house (level 1), the lab (level 2) and the power station
// (level 3); the storage follows its level building; the water factory waits for the bridge.
constexpr std::string_view kTemplates = R"({"builds": [
  {"name": "CentralControl", "kind": "ColonyBuild", "useElectricity": false, "sprite": "art/cc.png"},
  {"name": "Storage", "kind": "StorageBuild",
   "inResources": [{"resource": "Stone", "count": 10}, {"resource": "SuperComponent", "count": 0, "capacity": 100}]},
  {"name": "StorageLevel", "kind": "StorageLevelBuild", "useElectricity": false},
  {"name": "House", "kind": "HouseBuild", "colonyLevel": 1, "levelUpResourceIncrease": 2},
  {"name": "ExplorationLab", "kind": "ColonyBuild", "colonyLevel": 2},
  {"name": "PowerStation", "kind": "PowerStationBuild", "colonyLevel": 3, "levelUpResourceIncrease": 3},
  {"name": "Refinery", "kind": "ProductionBuild", "colonyLevel": 3,
   "outResources": [{"resource": "Fuel"}]},
  {"name": "Distillery", "kind": "ProductionBuild", "outResources": [{"resource": "Fuel"}]},
  {"name": "WaterBridge", "kind": "LevelBuild"},
  {"name": "WaterFactory", "kind": "ColonyBuild", "useElectricity": false},
  {"name": "POI", "kind": "PoiBuild"},
  {"name": "Garage", "kind": "GarageBuild", "useElectricity": false}
]})";

// Two requirement levels for every levelled template (five for the house), so level 2 is the usual maximum.
void AddLevelTables(platform::testing::MemoryDataFiles& files) {
  const std::string two = R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 5}],
                             "1": [{"Resource": {"Name": "Stone"}, "Count": 5}]})";
  // Storage is left out because it has no level of its own and takes that of StorageLevel.
  for (const char* name : {"CentralControl", "StorageLevel", "ExplorationLab", "PowerStation", "Refinery", "Distillery",
                           "WaterBridge", "WaterFactory", "POI", "Garage"}) {
    files.Add(std::string("Save/BuildLevels/") + name, two);
  }
  files.Add("Save/BuildLevels/House",
            R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 1}], "1": [{"Resource": {"Name": "Stone"}, "Count": 1}],
                "2": [{"Resource": {"Name": "Stone"}, "Count": 1}], "3": [{"Resource": {"Name": "Stone"}, "Count": 1}],
                "4": [{"Resource": {"Name": "Stone"}, "Count": 1}]})");
}

// A stored building at cell (x, y) covering it and its right neighbour, entrance one row down, so that the road cell
// in front of it is outside the building.
Json Record(std::string_view name, int x, int y, std::optional<int> level = std::nullopt) {
  const auto world = CellCentre(x, y);
  // The stock list is left empty on purpose of brevity: after a load the building has its entries
  // all the same, as the tests that read Stone from the house or the storage rely on.
  Json record = {{"Name", name},
                 {"EntrancePosition", {{"x", x}, {"y", y - 1}, {"z", 0}}},
                 {"InResources", Json::array()},
                 {"Positions", Json::array({{{"x", x}, {"y", y}, {"z", 0}}, {{"x", x + 1}, {"y", y}, {"z", 0}}})},
                 {"PositionWorld", {{"x", world.x}, {"y", world.y}, {"z", 0}}}};
  // Without a level the key is missing altogether, not null, as for the storage.
  if (level) {
    record["Level"] = *level;
  }
  return record;
}

// Looks the resources up on each call instead of keeping pointers, so it can be constructed over a
// list that is still empty and filled later. The list is borrowed and has to outlive it.
class GlobalsFake final : public GlobalResourcesAccess {
 public:
  explicit GlobalsFake(GlobalResourceList& list) : _list(list) {}
  GlobalResource* People() override { return FindGlobalResource(_list, GlobalResource::NAME_PEOPLE); }
  GlobalResource* Electricity() override { return FindGlobalResource(_list, GlobalResource::NAME_ELECTRICITY); }
  GlobalResource* Banks() override { return FindGlobalResource(_list, GlobalResource::NAME_BANKS); }

 private:
  GlobalResourceList& _list;
};

// Holds one colony and the means to restart it. Tests that do not call Store load the default
// world set up here; tests that want only their own buildings empty that world first, since a load
// also adds default buildings the save lacks.
class BuildControllerTest : public ::testing::Test {
 protected:
  BuildControllerTest() {
    // The capacities are small enough to be reached: a draw of 5 meets the 4 of Electricity, and
    // 990 plus 50 meets the 1000 of Banks. The list must be filled before Make, which takes
    // references to all three.
    for (auto [name, capacity] : {std::pair{"People", 20}, std::pair{"Electricity", 4}, std::pair{"Banks", 1000}}) {
      auto global = std::make_unique<GlobalResource>();
      global->SetName(name);
      global->SetCapacity(capacity);
      globals.push_back(std::move(global));
    }
    // The tables must be in files before LoadLevelTables reads them below.
    AddLevelTables(files);
    catalogue = BuildCatalogue::FromText(kTemplates, "test templates", *resources);
    EXPECT_NE(catalogue, nullptr);
    catalogue->SetGlobalResources(&globalsAccess);
    catalogue->LoadLevelTables(files);
    // Every building is listed at a cell of its own, in the order in which a load adds the missing
    // ones. The colony level of the central control, not this list, decides which of them appear.
    SetDefaultWorld(
        Json::array({Record("CentralControl", 0, 0, 1), Record("Storage", 4, 0), Record("StorageLevel", 8, 0, 1),
                     Record("House", 0, 4, 1), Record("ExplorationLab", 4, 4, 1), Record("PowerStation", 8, 4, 1),
                     Record("Refinery", 12, 4, 0)}));
    Make();
  }

  // The default world is read during LoadBuilds, so a test may replace it after the constructor
  // has already made the controller.
  void SetDefaultWorld(const Json& world) { files.Add("Save/builds", world.dump()); }
  // Writes the player's save, which is separate from the default world file and takes part in the
  // next LoadBuilds.
  void Store(const Json& world) { store.SetString("builds", world.dump()); }

  BuildController& Make() {
    // The old controller goes first, while the collaborators it was given still exist. Any
    // building, panel or view pointer taken before this call is dead afterwards.
    controller.reset();
    collaborators = std::make_unique<RecordingCollaborators>();
    // The save switch is passed as a function, so flipping saveDisabled works on a controller that
    // already exists. The two map cells are the entrance and the road end that the water factory
    // uses once it works.
    controller = std::make_unique<BuildController>(
        BuildController::Platform{store, files, localization}, *catalogue, collaborators->Get(),
        BuildController::GlobalResources{Global("Electricity"), Global("People"), Global("Banks")},
        MapContent{{-50, -98, 0}, {-47, -98, 0}}, [this] { return saveDisabled; });
    return *controller;
  }

  // Dereferences the result unchecked, so the name must be one of the three set up in the
  // constructor.
  GlobalResource& Global(std::string_view name) { return *FindGlobalResource(globals, name); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& build : controller->Builds()) {
      names.push_back(build->Name());
    }
    return names;
  }

  // Needs valid JSON in the store, because parse throws on anything else.
  Json Saved() { return Json::parse(store.GetString("builds")); }

  // The stored count of one stock entry of one building, or -1.
  int StoredCount(std::string_view buildName, std::string_view resourceName) {
    for (const auto& record : Saved()) {
      if (record["Name"] != buildName) {
        continue;
      }
      for (const auto& entry : record["InResources"]) {
        // Entries that are not objects are passed over, since indexing them by name would fail.
        if (entry.is_object() && entry["Name"] == resourceName) {
          return entry["Count"].get<int>();
        }
      }
    }
    return -1;
  }

  template <typename T>
  T& Get(std::string_view name) {
    // The cast gives null both for a missing building and for one of another class, so the check
    // covers the two at once.
    auto* build = dynamic_cast<T*>(controller->GetBuild(name));
    EXPECT_NE(build, nullptr) << name;
    return *build;
  }

  // Members are destroyed from the last to the first, so the controller goes before the recorders,
  // the catalogue, the store and the global resources it was given. Keep that order when adding a
  // member.
  std::unique_ptr<ResourceManager> resources = testing::SmallCatalogue();
  GlobalResourceList globals;
  GlobalsFake globalsAccess{globals};
  testing::TermTable localization;
  platform::testing::MemoryPreferenceStore store;
  platform::testing::MemoryDataFiles files;
  std::unique_ptr<BuildCatalogue> catalogue;
  std::unique_ptr<RecordingCollaborators> collaborators;
  std::unique_ptr<BuildController> controller;
  bool saveDisabled = false;
};

TEST_F(BuildControllerTest, StoredRecordRoundTripsByteForByte) {
  // These are all the buildings allowed at colony level 2, so the default world adds nothing; the
  // power station and the refinery need level 3.
  Store(Json::array({Record("CentralControl", 0, 0, 2), Record("Storage", 4, 0), Record("StorageLevel", 8, 0, 1),
                     Record("House", 0, 4, 3), Record("ExplorationLab", 4, 4, 1)}));
  controller->LoadBuilds();
  controller->SaveBuilds();
  const std::string first = store.GetString("builds");

  // The second controller starts from the text the first one saved, so any field lost or rewritten
  // by loading shows as a difference.
  Make().LoadBuilds();
  controller->SaveBuilds();
  EXPECT_EQ(store.GetString("builds"), first);
}

// Records the game never writes but accepts: the first save must already be what every later load and save keeps,
// and it must keep what the record means.
TEST_F(BuildControllerTest, OneLoadAndSaveReachesAFixedPoint) {
  // Oil is an unlimited supply, which reads the time.
  testing::FixedClock clock(1'700'000'000'000.0);
  common::Epoch::ScopedClock scopedClock(clock);
  SetDefaultWorld(Json::array());
  Json entranceTwice = Record("House", 0, 4, 1);
  // The entrance is appended twice because a loader that dropped just one copy per load would need
  // two saves to settle.
  entranceTwice["Positions"].push_back(entranceTwice["EntrancePosition"]);
  entranceTwice["Positions"].push_back(entranceTwice["EntrancePosition"]);
  auto find = [](const Json& saved, std::string_view name) {
    for (const auto& record : saved) {
      if (record["Name"] == name) {
        return record;
      }
    }
    return Json();
  };
  // Comparing two saves alone would also pass if both had lost the building, so keeps states what
  // the first save must still contain.
  const struct {
    const char* what;
    Json world;
    std::function<void(const Json& saved)> keeps;
  } cases[] = {
      {"a building listing its entrance cell twice among its cells",
       Json::array({Record("CentralControl", 0, 0, 1), entranceTwice}),
       [&](const Json& saved) {
         const Json house = find(saved, "House");
         ASSERT_TRUE(house.is_object());
         // The entrance cell (0, 3) is gone, both copies of it, and the two cells the house really
         // covers remain.
         EXPECT_EQ(house["Positions"], Json::array({{{"x", 0}, {"y", 4}, {"z", 0}}, {{"x", 1}, {"y", 4}, {"z", 0}}}));
       }},
      {"two bridges beside a water factory at level 1",
       Json::array({Record("CentralControl", 0, 0, 1), Record("WaterBridge", 4, 4, 0), Record("WaterBridge", 4, 8, 0),
                    Record("WaterFactory", 8, 4, 1)}),
       [&](const Json& saved) {
         // Both bridges have to go in one load; a single one left over would be found here.
         EXPECT_TRUE(find(saved, "WaterBridge").is_null());
         EXPECT_TRUE(find(saved, "WaterFactory").is_object());
       }},
      {"a production building past its base level stored without inputs",
       Json::array({Record("CentralControl", 0, 0, 1), Record("Distillery", 4, 4, 1)}),
       [&](const Json& saved) {
         const Json distillery = find(saved, "Distillery");
         ASSERT_TRUE(distillery.is_object());
         // Fatal, because the entries are indexed right below.
         ASSERT_EQ(distillery["InResources"].size(), 2U) << "the recipe's ingredients become its inputs";
         EXPECT_EQ(distillery["InResources"][0]["Name"], "Oil");
         EXPECT_EQ(distillery["InResources"][1]["Name"], "Water");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.world);
    Make().LoadBuilds();
    controller->SaveBuilds();
    // The text after one load and save is the reference, not the text the test stored, which may
    // differ from it.
    const std::string first = store.GetString("builds");
    c.keeps(Json::parse(first));
    Make().LoadBuilds();
    controller->SaveBuilds();
    EXPECT_EQ(store.GetString("builds"), first);
  }
}

TEST_F(BuildControllerTest, DefaultBuildingsAddedAtLoadJoinTheCatalogueOrderOnTheNextLoad) {
  // House is stored before Storage, against the catalogue order, and StorageLevel and
  // ExplorationLab are not stored at all.
  Store(Json::array({Record("CentralControl", 0, 0, 2), Record("House", 0, 4, 3), Record("Storage", 4, 0)}));
  controller->LoadBuilds();
  // Stored records in catalogue order, then what the default world adds at colony level 2, in its order.
  EXPECT_THAT(Names(), ElementsAre("CentralControl", "Storage", "House", "StorageLevel", "ExplorationLab"));
  controller->SaveBuilds();

  // Now all five buildings are stored records, so the catalogue order covers them all and
  // StorageLevel moves ahead of House. From here on the order is stable.
  Make().LoadBuilds();
  EXPECT_THAT(Names(), ElementsAre("CentralControl", "Storage", "StorageLevel", "House", "ExplorationLab"));
  controller->SaveBuilds();
  const std::string settled = store.GetString("builds");
  Make().LoadBuilds();
  controller->SaveBuilds();
  EXPECT_EQ(store.GetString("builds"), settled);
}

TEST_F(BuildControllerTest, UnknownBuildingIsSkippedLoggedAndDroppedFromTheNextSave) {
  Store(Json::array({Record("CentralControl", 0, 0, 1), Record("Windmill", 20, 20), Record("House", 0, 4, 1)}));
  log::Capture capture;
  controller->LoadBuilds();
  EXPECT_TRUE(capture.Contains("Build not found Windmill"));
  EXPECT_EQ(controller->GetBuild("Windmill"), nullptr);
  // Skipping must come before the cells are claimed, or an unseen building would block the map.
  EXPECT_FALSE(collaborators->roads.IsObstacle({20, 20, 0}));
  controller->SaveBuilds();
  for (const auto& record : Saved()) {
    EXPECT_NE(record["Name"], "Windmill");
  }
}

TEST_F(BuildControllerTest, StoredRecordsArePlacedInCatalogueOrderSoTheCentralControlGatesTheRest) {
  // Stored with the house first: placed first it would find no central control and stay off the map.
  Store(Json::array({Record("House", 0, 4, 1), Record("CentralControl", 0, 0, 1)}));
  SetDefaultWorld(Json::array());
  controller->LoadBuilds();
  EXPECT_THAT(Names(), ElementsAre("CentralControl", "House"));
}

TEST_F(BuildControllerTest, MalformedStoredRecordsNeverCrashAndKeepTheGoodOnes) {
  // With the usual default world a central control would be added anyway, and its presence would
  // say nothing about the stored one.
  SetDefaultWorld(Json::array());
  const Json good = Record("CentralControl", 0, 0, 1);
  struct Case {
    const char* name;
    std::string stored;
    bool keepsGood;
  };
  // The bad record comes first, so a loader that gave up at the first error would lose the good
  // one behind it.
  auto with = [&](Json bad) { return Json::array({bad, good}).dump(); };
  Json noName = Record("House", 0, 4);
  noName.erase("Name");
  Json noInputs = Record("House", 0, 4);
  noInputs.erase("InResources");
  Json badPositions = Record("House", 0, 4);
  badPositions["Positions"] = "everywhere";
  Json badWorld = Record("House", 0, 4);
  badWorld["PositionWorld"] = Json::array({1, 2});
  Json badLevel = Record("House", 0, 4);
  badLevel["Level"] = "high";
  Json badInput = Record("House", 0, 4);
  badInput["InResources"] = Json::array({{{"Name", 7}}, nullptr, 3});
  const Case cases[] = {
      {"not JSON", "[{\"Name\":", false},
      {"not a list", R"({"Name":"CentralControl"})", false},
      {"entry not an object", with(42), true},
      {"name missing", with(noName), true},
      {"name of the wrong type", with(Json{{"Name", 5}, {"InResources", Json::array()}}), true},
      {"inputs missing", with(noInputs), true},
      {"covered cells not a list", with(badPositions), true},
      {"world position not an object", with(badWorld), true},
      {"level not a number", with(badLevel), true},
      {"input entries malformed", with(badInput), true},
      {"empty text", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetString("builds", c.stored);
    Make().LoadBuilds();
    // The central control is the witness: it survives damage to its neighbour, but not text that
    // is no list at all. Whether the damaged house itself is kept is left open.
    EXPECT_EQ(controller->GetCentralControl() != nullptr, c.keepsGood);
  }
}

TEST_F(BuildControllerTest, DefaultBuildingsMissingFromAnOlderSaveAreAddedWhenTheColonyAllows) {
  // The central control alone is stored, so the other buildings can come from the default world
  // only.
  Store(Json::array({Record("CentralControl", 0, 0, 1)}));
  controller->LoadBuilds();
  // Colony level 1: the house (level 1) joins, the lab (level 2) and the station (level 3) only block their cells.
  EXPECT_NE(controller->GetBuild("House"), nullptr);
  EXPECT_EQ(controller->GetBuild("ExplorationLab"), nullptr);
  // A building still held back by its level reserves both of its cells, so nothing else can take
  // its place before it appears.
  EXPECT_TRUE(collaborators->roads.IsObstacle({4, 4, 0}));
  EXPECT_TRUE(collaborators->roads.IsObstacle({5, 4, 0}));

  // The placement tool places regardless of the colony level.
  collaborators->placementTool.open = true;
  // Runs the check for new buildings again, this time with the tool open, and the lab arrives
  // although the colony is still at level 1.
  controller->CheckNewBuilds();
  EXPECT_NE(controller->GetBuild("ExplorationLab"), nullptr);
}

TEST_F(BuildControllerTest, ColonyLevelUpAddsExactlyThatLevelsBuildingsAndPansToThem) {
  Store(Json::array({Record("CentralControl", 0, 0, 1)}));
  controller->LoadBuilds();
  const auto before = Names();

  // The level jumps from 1 to 3, which shows that a building is matched by its exact level: the
  // lab of level 2 is passed over.
  Get<ColonyBuild>("CentralControl").SetLevel(3);
  EXPECT_NE(controller->GetBuild("PowerStation"), nullptr);
  EXPECT_NE(controller->GetBuild("Refinery"), nullptr);
  EXPECT_EQ(controller->GetBuild("ExplorationLab"), nullptr) << "level 2 buildings are not level 3's";
  EXPECT_EQ(controller->Builds().size(), before.size() + 2);
  const auto pan = [](int x, int y) {
    const auto centre = CellCentre(x, y);
    return platform::Camera::Vec3{centre.x, centre.y, centre.z};
  };
  // Just two targets, in default world order, so the buildings added during the load moved no
  // camera.
  EXPECT_THAT(collaborators->camera.panTargets, ElementsAre(pan(8, 4), pan(12, 4)));

  // Assigning the same level again announces it again but adds nothing twice.
  Get<ColonyBuild>("CentralControl").SetLevel(3);
  EXPECT_EQ(controller->Builds().size(), before.size() + 2);
}

// The hex (0, 0) reaches up to y = 0.5 at its top corner; its upper right edge runs down to (0.5, 0.25). A point just
// below that edge belongs to it although the nearest row is row 1; a point just above belongs to (0, 1).
TEST_F(BuildControllerTest, ABuildingStandsOnTheCellTheTileMapReportsForItsPosition) {
  SetDefaultWorld(Json::array());
  struct Case {
    float x, y;
    hexmap::Cell cell;
  };
  // At x = 0.1 the edge lies at 0.5 - 0.1 * 0.5 = 0.45, between the two heights tried. Rounding to
  // the nearest row would put both points in row 1.
  for (const Case& c : {Case{0.1F, 0.42F, {0, 0, 0}}, Case{0.1F, 0.48F, {0, 1, 0}}}) {
    SCOPED_TRACE(c.y);
    Json house = Record("House", 0, 4, 1);
    // The covered cells still name row 4, so the expected anchor can come from the world position
    // alone.
    house["PositionWorld"] = {{"x", c.x}, {"y", c.y}, {"z", 0}};
    Store(Json::array({Record("CentralControl", 0, 8, 1), house}));
    Make().LoadBuilds();
    const Build& placed = *controller->GetBuild("House");
    EXPECT_EQ(placed.Position(), c.cell);
    const platform::MapCell reported = collaborators->tileMap.WorldToCell({c.x, c.y, 0});
    EXPECT_EQ(placed.Position(), (hexmap::Cell{reported.x, reported.y, reported.z}));
    // The way back gives the centre of the cell, not the off-centre point that was stored.
    EXPECT_EQ(controller->GetWorldPos(c.cell), CellCentre(c.cell.x, c.cell.y));
  }
}

TEST_F(BuildControllerTest, StoredLevelAboveTheTableIsLoweredWithTheCapacityItGave) {
  SetDefaultWorld(Json::array());
  Store(Json::array({Record("CentralControl", 0, 0, 1), Record("House", 0, 4, 7)}));
  controller->LoadBuilds();
  // The table has five entries, so level 7 becomes 5. The two levels taken away each gave 2
  // places, which lowers the capacity for people from 20 to 16.
  EXPECT_EQ(Get<HouseBuild>("House").Level(), 5);
  EXPECT_EQ(Global("People").Capacity(), 20 - 2 * 2);
  EXPECT_EQ(collaborators->profileView.checks, 1);

  // A level inside the table changes nothing.
  Store(Json::array({Record("CentralControl", 0, 0, 1), Record("House", 0, 4, 4)}));
  // The global resources outlive the controller, so the capacity still stands at 16, while the
  // recorder is new and its check count starts at 0.
  Make().LoadBuilds();
  EXPECT_EQ(Get<HouseBuild>("House").Level(), 4);
  EXPECT_EQ(Global("People").Capacity(), 16);
  EXPECT_EQ(collaborators->profileView.checks, 0);
}

TEST_F(BuildControllerTest, ElectricityUseIsTheSumOfWorkingLevelsClampedToCapacity) {
  SetDefaultWorld(Json::array());
  // The central control draws none; the lab at 2 and the house at 3 would draw 5 from a capacity of 4.
  Store(Json::array({Record("CentralControl", 0, 0, 3), Record("ExplorationLab", 4, 4, 2), Record("House", 0, 4, 3)}));
  controller->LoadBuilds();
  EXPECT_EQ(Global("Electricity").Count(), 4);

  // Construction draws nothing: at level 0 the lab is still being built.
  Get<ColonyBuild>("ExplorationLab").SetLevel(0);
  // The use is counted afresh and not added to the old value, so it can fall from 4 to the 3 the
  // house draws.
  controller->IncreaseGlobalResources();
  EXPECT_EQ(Global("Electricity").Count(), 3);
}

TEST_F(BuildControllerTest, SavingWritesOnlyChangedTextAndHonoursDisableSave) {
  controller->LoadBuilds();
  controller->SaveBuilds();
  // Taken after a first save, because loading may itself have changed the text.
  const int flushes = store.FlushCount();
  controller->SaveBuilds();
  EXPECT_EQ(store.FlushCount(), flushes);

  // Two changes of different kinds, a date and a stock count, are left waiting while saving is
  // switched off, and both must arrive with the later save.
  controller->SetLastDateAdInf(1234);
  Get<StorageBuild>("Storage").GetResource("Stone")->SetCount(33);
  saveDisabled = true;
  controller->SaveBuilds();
  EXPECT_EQ(store.FlushCount(), flushes);

  saveDisabled = false;
  store.SetFlushFails(true);
  controller->SaveBuilds();
  store.SetFlushFails(false);
  // The failed flush is not taken for a save: the same text is written again.
  controller->SaveBuilds();
  // Two flushes are counted: the failed one and its repetition. Had the failed save been
  // remembered as done, the second call would have seen unchanged text and written nothing.
  EXPECT_EQ(store.FlushCount(), flushes + 2);
  // Reads what has been flushed, not merely set, which is what would survive a restart.
  EXPECT_EQ(std::get<int32_t>(*store.GetFlushed("SAVE_DATE_AD_INF")), 1234);
  EXPECT_EQ(StoredCount("Storage", "Stone"), 33);

  Make().LoadBuilds();
  EXPECT_EQ(controller->LastDateAdInf(), 1234);
}

TEST_F(BuildControllerTest, NewGameEmptiesTheMapAndStoresAnEmptyList) {
  controller->LoadBuilds();
  controller->NewGame();
  EXPECT_TRUE(controller->Builds().empty());
  EXPECT_EQ(store.GetString("builds"), "[]");
  EXPECT_EQ(collaborators->views.containerClears, 1);
  // The recorder keeps views after their release and marks them, so views left alive by NewGame
  // would be found here.
  for (const auto& view : collaborators->views.buildViews) {
    EXPECT_FALSE(view->alive);
  }
  for (const auto& panel : collaborators->views.panels) {
    EXPECT_FALSE(panel->alive);
  }
}

TEST_F(BuildControllerTest, ComponentsAndBonusesGoToTheStorageOrTheCurrency) {
  controller->LoadBuilds();
  auto& storage = Get<StorageBuild>("Storage");
  storage.GetResource("SuperComponent")->SetCount(98);
  controller->AddComponentToStorage("SuperComponent", 5);
  EXPECT_EQ(storage.GetResource("SuperComponent")->Count(), 103) << "not limited by the capacity of 100";
  // No SaveBuilds was called: adding a component stores the new count by itself.
  EXPECT_EQ(StoredCount("Storage", "SuperComponent"), 103);

  controller->AddBonus("SuperComponent", 2);
  EXPECT_EQ(storage.GetResource("SuperComponent")->Count(), 105);
  Global("Banks").SetCount(990);
  // The name decides where a bonus goes. Banks is the currency, and 990 + 50 stops at its capacity
  // of 1000; other names go to the storage, which does not stop at a capacity.
  controller->AddBonus("Banks", 50);
  EXPECT_EQ(Global("Banks").Count(), 1000) << "the currency is capacity-limited";

  // A kind the storage does not stock changes nothing, and a huge grant does not wrap around.
  controller->AddComponentToStorage("Water", 5);
  EXPECT_EQ(storage.GetResource("Water"), nullptr);
  // The count is 105 at this point, so the sum would pass the int range and has to stop at its
  // largest value.
  controller->AddComponentToStorage("SuperComponent", 2147483647);
  EXPECT_EQ(storage.GetResource("SuperComponent")->Count(), 2147483647);
}

TEST_F(BuildControllerTest, DeletingABuildingReleasesItsCellsViewsAndRoad) {
  controller->LoadBuilds();
  Build& house = *controller->GetBuild("House");
  // Both cells are copied out now, because the reference to the house is dead once the button has
  // been pressed.
  const auto entrance = house.EntrancePosition();
  const auto road = house.RoadPosition();
  ASSERT_TRUE(collaborators->roads.IsObstacle({0, 4, 0}));
  auto* panel = collaborators->views.LivePanel("House");
  ASSERT_NE(panel, nullptr);

  // The panel's delete button deletes the building and its road.
  panel->handlers.onDelete();
  EXPECT_EQ(controller->GetBuild("House"), nullptr);
  EXPECT_EQ(collaborators->views.LivePanel("House"), nullptr);
  EXPECT_EQ(collaborators->views.LiveView("House"), nullptr);
  EXPECT_FALSE(collaborators->roads.IsObstacle({0, 4, 0}));
  // The road is removed under the same pair of cells, entrance first, with which it was requested.
  EXPECT_THAT(collaborators->roads.deletedRoads, ElementsAre(CellPair{entrance, road}));
  // The deletion reaches the store without a separate save, so the building does not come back
  // after a restart.
  for (const auto& record : Saved()) {
    EXPECT_NE(record["Name"], "House");
  }
}

TEST_F(BuildControllerTest, APanelsButtonsRunTheBuildingCommands) {
  controller->LoadBuilds();
  auto& house = Get<HouseBuild>("House");
  Resource& stone = *house.InResources()[0];
  // The house lacks one stone, and at 2.5 it costs 2 whole banks: 1 bank is refused and 10 leave
  // 8.
  stone.SetBuyPrice(2.5F);
  const auto& handlers = collaborators->views.LivePanel("House")->handlers;

  const services::CommandResult early = handlers.onLevelUp(house);
  // A refused command reports what is missing and how many, and changes no level.
  EXPECT_EQ(early.reason, "NotReady");
  EXPECT_EQ(early.missing, (std::vector<services::Shortfall>{{"Stone", 1}}));

  auto& banks = collaborators->services.hardCurrency;
  banks.banks = 1;
  EXPECT_EQ(handlers.onBuy(stone).reason, "NotEnoughBanks");
  EXPECT_TRUE(collaborators->resourceSelection.calls.empty()) << "a refused purchase leaves the selection alone";

  banks.banks = 10;
  EXPECT_TRUE(handlers.onBuy(stone).done);
  EXPECT_EQ(banks.banks, 8);
  EXPECT_THAT(collaborators->resourceSelection.calls, ElementsAre("Bought House Stone"));
  EXPECT_TRUE(handlers.onLevelUp(house).done);
  EXPECT_EQ(house.Level(), 2);
  // One sound for two attempts, so the refused level-up stayed silent.
  EXPECT_THAT(collaborators->services.sounds.played, ElementsAre(services::SoundId::BuildUpgrade));
}

TEST_F(BuildControllerTest, PlacingRequestsTheRoadAndShowsTheBuilding) {
  // Set before the load, since panels get their place while buildings are being put on the map.
  collaborators->views.spriteMetrics = SpriteMetrics{200, 50, 100};
  controller->LoadBuilds();
  Build& central = *controller->GetBuild("CentralControl");
  EXPECT_EQ(central.Position(), (hexmap::Cell{0, 0, 0}));
  // The cell (1, 0) is the right neighbour that the building covers, not its anchor, and still
  // leads to it.
  EXPECT_EQ(controller->FindBuildByPosition({1, 0, 0}), &central);
  EXPECT_EQ(controller->FindBuildByRoadPosition(central.RoadPosition()), &central);
  EXPECT_TRUE(controller->IsBuildRoad(central.EntrancePosition()));
  // Both ends of the connection count as the building's road, the entrance as well as the cell in
  // front of it.
  EXPECT_TRUE(controller->IsBuildRoad(central.RoadPosition()));
  EXPECT_FALSE(controller->IsBuildRoad({30, 30, 0}));
  EXPECT_EQ(controller->FindBuild(catalogue->Find("CentralControl")), &central) << "a building at the same anchor cell";
  // A building that is not on the map gives null from these lookups.
  EXPECT_EQ(controller->GetGarage(), nullptr);
  EXPECT_EQ(controller->FindBuildView("Garage"), nullptr);

  EXPECT_THAT(collaborators->roads.createdRoads,
              ::testing::Contains(CellPair{central.EntrancePosition(), central.RoadPosition()}));
  // The panel stands above the picture: (200 - 50 + 0) / 100 units; without a picture at the offset.
  const auto* panel = collaborators->views.LivePanel("CentralControl");
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->position.y, central.PositionWorld().y + 1.5F);
  EXPECT_FLOAT_EQ(collaborators->views.LivePanel("House")->position.y,
                  controller->GetBuild("House")->PositionWorld().y);
  EXPECT_EQ(collaborators->views.LiveView("CentralControl")->sortIndex, central.SortingIndex());

  // A tap on the building opens its description.
  collaborators->views.LiveView("House")->onClick();
  EXPECT_THAT(collaborators->descriptionWindows.opened, ElementsAre("House"));
  EXPECT_GT(collaborators->resourceSelection.selectDefaultCalls, 0);
}

TEST_F(BuildControllerTest, LevelUpShowsTheWindowAfterTheAnimationAndRecountsElectricity) {
  SetDefaultWorld(Json::array());
  // The lab starts at level 0, still under construction, so no electricity is used before the
  // level-up although the colony is at level 3.
  Store(Json::array({Record("CentralControl", 0, 0, 3), Record("ExplorationLab", 4, 4, 0), Record("Storage", 4, 0),
                     Record("StorageLevel", 8, 0, 1)}));
  controller->LoadBuilds();
  std::vector<std::string> raised;
  auto connection = controller->BuildLevelUp.Connect([&](Build& build) { raised.push_back(build.Name()); });
  auto& lab = Get<ColonyBuild>("ExplorationLab");
  EXPECT_EQ(Global("Electricity").Count(), 0);

  // Called on the building itself with no stock delivered; the check for missing resources belongs
  // to the panel's command.
  lab.LevelUp();
  // Input is locked and the selection hidden at once, while the window has to wait for the
  // animation's callback.
  EXPECT_FALSE(collaborators->input.enabled);
  EXPECT_EQ(collaborators->resourceSelection.hideAllCalls, 1);
  EXPECT_TRUE(collaborators->levelUpWindow.opened.empty()) << "the window waits for the animation";
  // The first level-up of this player, reported with the building's new level.
  EXPECT_THAT(collaborators->services.sink.events,
              ElementsAre(services::AnalyticsEvent{
                  "Progress", {{"Level", "1"}, {"Building", "ExplorationLab 1"}, {"session_id", "0"}}}));

  // Runs the callback the controller left with the view. Once it has run, the window is open, the
  // lab at level 1 draws 1 unit and listeners have heard of the level-up.
  ASSERT_TRUE(collaborators->views.LiveView("ExplorationLab")->FinishAnimation());
  EXPECT_THAT(collaborators->levelUpWindow.opened, ElementsAre("ExplorationLab"));
  EXPECT_EQ(Global("Electricity").Count(), 1);
  EXPECT_THAT(raised, ElementsAre("ExplorationLab"));

  // The storage follows its level building, picture included.
  const int storageShown = collaborators->views.LiveView("Storage")->shown;
  Get<StorageLevelBuild>("StorageLevel").LevelUp();
  collaborators->views.LiveView("StorageLevel")->FinishAnimation();
  EXPECT_EQ(collaborators->views.LiveView("Storage")->shown, storageShown + 1);
  EXPECT_EQ(Get<StorageBuild>("Storage").StorageLevel(), &Get<StorageLevelBuild>("StorageLevel"));
}

TEST_F(BuildControllerTest, PointOfInterestOpensItsDescriptionWhenStartedAndRewardsWithAnEffect) {
  SetDefaultWorld(Json::array());
  Store(Json::array({Record("CentralControl", 0, 0, 1), Record("POI", 4, 4, 1)}));
  controller->LoadBuilds();
  // One level of a point of interest takes three calls of LevelUp: the first two only move it
  // through its states, and the third raises the level from 1 to 2.
  auto& poi = Get<PoiBuild>("POI");
  poi.LevelUp();  // BeforeStart -> Started
  EXPECT_THAT(collaborators->descriptionWindows.opened, ElementsAre("POI"));
  poi.LevelUp();  // Started -> Reward
  EXPECT_THAT(collaborators->levelUpWindow.effects, ElementsAre("POI"));
  // Reward -> the next level: a point of interest's level-up only refreshes its picture, no window, input stays on.
  const int shown = collaborators->views.LiveView("POI")->shown;
  poi.LevelUp();
  EXPECT_EQ(poi.Level(), 2);
  EXPECT_EQ(collaborators->views.LiveView("POI")->shown, shown + 1);
  EXPECT_TRUE(collaborators->input.enabled);
  EXPECT_TRUE(collaborators->levelUpWindow.opened.empty());
}

TEST_F(BuildControllerTest, GarageChoiceOpensTheLevelUpWindowOnTheGarage) {
  SetDefaultWorld(Json::array());
  Store(Json::array({Record("CentralControl", 0, 0, 1), Record("Garage", 4, 4, 1)}));
  controller->LoadBuilds();
  // The level-up window serves here as a chooser and opens without any level having changed.
  controller->ShowGarageChooseView();
  EXPECT_THAT(collaborators->levelUpWindow.opened, ElementsAre("Garage"));
  EXPECT_EQ(controller->GetGarage(), controller->GetBuild("Garage"));
}

TEST_F(BuildControllerTest, WaterFactoryOpensOnceTheBridgeIsBuilt) {
  SetDefaultWorld(Json::array());
  Store(Json::array(
      {Record("CentralControl", 0, 0, 1), Record("WaterBridge", 4, 4, 0), Record("WaterFactory", 8, 4, 0)}));
  controller->LoadBuilds();
  auto& roads = collaborators->roads;
  const auto factoryEntrance = controller->GetBuild("WaterFactory")->EntrancePosition();
  for (const auto& [from, to] : roads.createdRoads) {
    EXPECT_NE(from, factoryEntrance) << "the factory gets its road only through InitWaterFactory";
  }

  controller->InitWaterFactory();
  // The panel stays hidden as long as the bridge is at level 0; InitWaterFactory hides it but
  // leaves the building on the map.
  EXPECT_FALSE(collaborators->views.LivePanel("WaterFactory")->visible);
  // The count is taken before the bridge is finished, so the one road added next must be the
  // factory's.
  const auto roadsBefore = roads.createdRoads.size();

  Get<LevelBuild>("WaterBridge").LevelUp();
  collaborators->views.LiveView("WaterBridge")->FinishAnimation();
  EXPECT_TRUE(collaborators->views.LivePanel("WaterFactory")->visible);
  ASSERT_EQ(roads.createdRoads.size(), roadsBefore + 1);
  // At first the road runs from the entrance of the stored record to the road end given in
  // MapContent.
  EXPECT_EQ(roads.createdRoads.back(), (CellPair{factoryEntrance, {-47, -98, 0}}));

  // The factory's own level-up hides the bridge; once the animation ends, the bridge is gone for good.
  Get<ColonyBuild>("WaterFactory").LevelUp();
  collaborators->views.LiveView("WaterFactory")->FinishAnimation();
  EXPECT_EQ(roads.createdRoads.back(), (CellPair{{-50, -98, 0}, {-47, -98, 0}}))
      << "a working factory moves its entrance";
  // The bridge is removed by this callback and not earlier, so its view can finish hiding first.
  ASSERT_TRUE(collaborators->views.LiveView("WaterBridge")->FinishHiding());
  EXPECT_EQ(controller->GetBuild("WaterBridge"), nullptr);
  // Differs from deletion through a panel, which takes the road away together with the building.
  EXPECT_TRUE(roads.deletedRoads.empty()) << "the bridge leaves its road";
  controller->OpenBuildDescriptionWindow(Get<ColonyBuild>("WaterFactory"));
  EXPECT_THAT(collaborators->descriptionWindows.opened, ElementsAre("WaterFactory"));
}

TEST_F(BuildControllerTest, BridgeIsRemovedAtLoadWhenTheFactoryStandsAtLevelOne) {
  SetDefaultWorld(Json::array());
  Store(Json::array(
      {Record("CentralControl", 0, 0, 1), Record("WaterBridge", 4, 4, 1), Record("WaterFactory", 8, 4, 1)}));
  controller->LoadBuilds();
  EXPECT_EQ(controller->GetBuild("WaterBridge"), nullptr);
  // The save is read without a call to SaveBuilds, so the load itself has to write the list
  // without the bridge.
  for (const auto& record : Saved()) {
    EXPECT_NE(record["Name"], "WaterBridge");
  }
  // The cells of the bridge are free again after its removal and do not stay blocked by a building
  // that is gone.
  EXPECT_FALSE(collaborators->roads.IsObstacle({4, 4, 0}));
}

}  // namespace
}  // namespace quorvale::economy
