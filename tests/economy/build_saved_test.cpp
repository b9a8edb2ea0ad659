/*
 * Checks building data on its way from content files to templates, and from a placed building to
 * its stored form and back. One group loads the shipped JSON from the source tree; the others use
 * short literals and a small test resource catalogue. Templates come out of the catalogue, are
 * cloned, and take saved values through CopyValues. The two readers differ in strictness: a saved
 * record is read member by member and survives many bad members, while one content error rejects
 * the whole catalogue.
 */
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "build_test_support.h"
#include "economy/build_catalogue.h"
#include "economy/garage_build.h"
#include "economy/house_build.h"
#include "economy/poi_build.h"
#include "economy/production_build.h"
#include "economy/saved_build.h"
#include "economy/storage_build.h"
#include "economy/storage_level_build.h"
#include "economy/universal_storage_build.h"
#include "platform/testing/memory_data_files.h"
#include "platform/testing/table_localization.h"

namespace quorvale::economy {
namespace {

using testing::BuildFixture;

// A file that cannot be opened gives an empty string and no error here, so the problem shows up
// later in the loader that gets the text.
std::string ReadShipped(const std::string& path) {
  std::ifstream in(std::string(QUORVALE_SOURCE_DATA) + "/" + path + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShippedBuildsTest : public ::testing::Test {
 protected:
  // Resources are loaded first because building entries refer to them by name. A failed ASSERT in
  // SetUp keeps the test body from running, so the tests can use both pointers without checking
  // them.
  void SetUp() override {
    for (const char* path : {"content/resources", "content/builds"}) {
      files.Add(path, ReadShipped(path));
    }
    resources = ResourceManager::LoadCatalogue(files);
    ASSERT_NE(resources, nullptr);
    builds = BuildCatalogue::Load(files, *resources);
    ASSERT_NE(builds, nullptr);
  }

  platform::testing::MemoryDataFiles files;
  // The building catalogue is declared after the resources it was loaded with, so it is destroyed
  // before them.
  std::unique_ptr<ResourceManager> resources;
  std::unique_ptr<BuildCatalogue> builds;
  platform::testing::TableLocalization localization;
};

TEST_F(ShippedBuildsTest, EveryKindAndNamedBuildingIsAuthoredWithItsLevelTable) {
  EXPECT_EQ(builds->IndexOf("CentralControl"), 0);
  for (const char* name :
       {"Storage", "StorageLevel", "Garage", "House", "ExplorationLab", "ResearchCenter", "MiningIron", "OilPlatform",
        "OilRefining", "WaterBridge", "WaterFactory", "Smeltery", "UniversalStorage", "POI"}) {
    EXPECT_NE(builds->Find(name), nullptr) << name;
  }
  // Counts the distinct kinds in use, so the test fails when a kind loses its last shipped
  // building or a new one appears. Only buildings that can level get a table added to the files.
  std::set<std::string, std::less<>> kinds;
  int levelled = 0;
  for (const auto& build : builds->AllBuilds()) {
    kinds.insert(std::string(build->KindName()));
    if (dynamic_cast<LevelBuild*>(build.get())) {
      ++levelled;
      std::string path = LevelTablePath(build->Name());
      files.Add(path, ReadShipped(path));
    }
  }
  EXPECT_EQ(kinds.size(), 12u);
  // The capture has to exist before the tables load, or a message about a skipped row would be
  // missed.
  log::Capture capture;
  // The return value counts the loaded tables, so a levelled building without a usable one makes
  // the numbers differ.
  EXPECT_EQ(builds->LoadLevelTables(files), levelled);
  EXPECT_FALSE(capture.Contains("skipped")) << "the shipped tables are clean";
  for (const auto& build : builds->AllBuilds()) {
    if (auto* level = dynamic_cast<LevelBuild*>(build.get())) {
      EXPECT_GT(level->GetMaxLevel(), 0) << build->Name();
    }
  }
  // The mine's output is unlimited, which its template expresses with the INFINITE_COUNT marker
  // instead of a stock figure.
  auto* mine = builds->Find("MiningIron");
  EXPECT_EQ(mine->GetCountOutResource(*resources->Get("IronOre")), Build::INFINITE_COUNT);
}

TEST_F(ShippedBuildsTest, StoredFormRoundTripsForEveryTemplate) {
  for (const auto& build : builds->AllBuilds()) {
    files.Add(LevelTablePath(build->Name()), ReadShipped(LevelTablePath(build->Name())));
  }
  builds->LoadLevelTables(files);
  testing::FakeGlobals globals;
  // Set on the catalogue before the first Clone(), so the templates have it when they are copied.
  builds->SetGlobalResources(&globals);
  auto storageLevel = builds->Find("StorageLevel")->Clone();
  for (const auto& build : builds->AllBuilds()) {
    // Placed as a default-data record of its own would place it.
    auto placed = build->Clone();
    placed->CopyValues(*ReadSavedBuild(ToJson(*placed, localization), "default data"));
    // The entrance cell differs from the anchor at {4, 5, 0}, so a mix-up of the two would show.
    // The world coordinates 2.25 and -1.5 are exact in binary, so they survive being written as
    // text.
    placed->SetEntrancePosition({3, 5, 0});
    placed->SetPositions({{3, 5, 0}, {4, 5, 0}, {4, 6, 0}});
    placed->SetPosition({4, 5, 0}, {2.25f, -1.5f, 0.0f});
    // The storage level is part of what a storage building writes, so the placed and the loaded
    // copy are given the same one; otherwise the two texts would differ.
    if (auto* storage = dynamic_cast<StorageBuild*>(placed.get())) {
      storage->SetStorageLevel(dynamic_cast<StorageLevelBuild*>(storageLevel.get()));
    }
    // A list of inputs may hold an empty slot, hence the second check. One delivered unit gives
    // the count a value that has to come through the saved text.
    if (!placed->InResources().empty() && placed->InResources()[0]) {
      placed->AddResource(*placed->InResources()[0], 1);
    }
    // Moves level, slots, stock and capacity away from the template's values, so that reading back
    // has to restore them and cannot pass by leaving the template as it was.
    if (auto* universal = dynamic_cast<UniversalStorageBuild*>(placed.get())) {
      universal->LevelUp();
      universal->AddSlot();
      universal->AddResourceToStorage(*resources->Get("Stone"));
      universal->AddResource(*resources->Get("Stone"), 7);
      universal->IncStorageCapacity(1);
    }
    std::string first = json::Dump(ToJson(*placed, localization));

    // Goes through text and not through the JSON object, so number formatting and parsing are part
    // of the round trip.
    auto saved = ReadSavedBuild(*json::Parse(first, "first"), "round trip");
    ASSERT_TRUE(saved) << build->Name();
    // Starts again from the untouched template, so whatever matches in the end came from the saved
    // record or from the steps below.
    auto loaded = build->Clone();
    loaded->CopyValues(*saved);
    loaded->SetPosition({}, saved->positionWorld);
    if (auto* storage = dynamic_cast<StorageBuild*>(loaded.get())) {
      storage->SetStorageLevel(dynamic_cast<StorageLevelBuild*>(storageLevel.get()));
    }
    // A production building's output counts are calculated again after loading, before the two
    // forms are compared.
    if (auto* production = dynamic_cast<ProductionBuild*>(loaded.get())) {
      production->CalcCountOutResources();
    }
    // The anchor is derived from the world position on the map; here it is put back by hand.
    json::Json second = ToJson(*loaded, localization);
    second["Position"] = json::Json{{"x", 4}, {"y", 5}, {"z", 0}};
    // Compares the dumped text, so the order of the keys counts as well as their values. Replacing
    // "Position" above keeps its place in that order.
    EXPECT_EQ(json::Dump(second), first) << build->Name();
  }
}

TEST(SavedBuildTest, KindsWriteTheirOwnKeysInDeclarationOrder) {
  auto catalogue = ResourceManager::FromText(testing::kBuildCatalogue, "catalogue");
  testing::FakeGlobals globals;
  BuildServices services{catalogue.get(), &globals};
  platform::testing::TableLocalization localization;
  // Lists the keys as they are written, so the comparisons below check their order and not just
  // their presence.
  auto keys = [&](const Build& build) {
    std::vector<std::string> out;
    json::Json written = ToJson(build, localization);
    for (auto it = written.begin(); it != written.end(); ++it) {
      out.push_back(it.key());
    }
    return out;
  };
  std::vector<std::string> base = {
      "Name",     "Title",         "InResources", "OutResources", "ColonyLevel",  "EntrancePosition",
      "Position", "PositionWorld", "Positions",   "CurrentSlots", "SlotCapacity", "PoiStatus"};
  // A kind's own keys go between the common ones and the closing pair "name" and "hideFlags".
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> all = base;
    all.insert(all.end(), extra.begin(), extra.end());
    all.push_back("name");
    all.push_back("hideFlags");
    return all;
  };
  HouseBuild house;
  // The house writes a "Resource" of its own, which has to come out as People; it is the only
  // building here that is given services.
  house.SetServices(&services);
  GarageBuild garage;
  PoiBuild poi;
  poi.levelDescription = {{1, "BuildDescr/POI1"}};
  StorageBuild storage;
  EXPECT_EQ(keys(Build()), with({}));
  EXPECT_EQ(keys(house), with({"Level", "NeedLevelUp", "UseElectricity", "Resource", "LevelUpResourceIncrease"}));
  EXPECT_EQ(keys(garage),
            with({"Level", "NeedLevelUp", "UseElectricity", "IsHarvestQuest", "HarvestType", "HarvestTier"}));
  EXPECT_EQ(keys(poi), with({"Level", "NeedLevelUp", "UseElectricity", "LevelDescription"}));
  EXPECT_EQ(keys(storage), with({"StorageLevel"}));
  json::Json houseJson = ToJson(house, localization);
  EXPECT_EQ(houseJson["Resource"]["Name"], "People");
  // The level number becomes a text key, since JSON object keys are strings, and the description
  // sits under "mTerm".
  EXPECT_EQ(ToJson(poi, localization)["LevelDescription"]["1"]["mTerm"], "BuildDescr/POI1");
}

TEST(SavedBuildTest, ReadingIsTolerantMemberByMember) {
  struct Case {
    const char* text;
    bool readable;
    const char* logged;
  };
  // The first four records are refused because they are not an object, have no name, or lack a
  // list of inputs. The others lose only the bad member: the record is still returned and the
  // problem is logged. The value 1e300 is valid JSON but too large for a float.
  const Case cases[] = {
      {R"([1])", false, "not an object"},
      {R"({"InResources": []})", false, "no name"},
      {R"({"Name": "House"})", false, "no \"InResources\""},
      {R"({"Name": "House", "InResources": {}})", false, "no \"InResources\""},
      {R"({"Name": "House", "InResources": [], "Level": "3"})", true, "\"Level\" of the wrong type"},
      {R"({"Name": "House", "InResources": [], "PositionWorld": {"x": "a"}})", true, "unreadable \"PositionWorld\""},
      {R"({"Name": "House", "InResources": [], "PositionWorld": {"x": 1e300}})", true, "unreadable \"PositionWorld\""},
      {R"({"Name": "House", "InResources": [], "Positions": [{"x": 1}, 7]})", true, "unreadable cell"},
      {R"({"Name": "House", "InResources": [], "SlotCapacity": [50, "x"]})", true, "unreadable \"SlotCapacity\""},
      {R"({"Name": "House", "InResources": [], "OutResources": 4})", true, "not a list"},
  };
  for (const Case& c : cases) {
    // A new capture per case, so a message logged by an earlier one cannot satisfy this check.
    log::Capture capture;
    auto saved = ReadSavedBuild(*json::Parse(c.text, "case"), "builds");
    EXPECT_EQ(saved.has_value(), c.readable) << c.text;
    EXPECT_TRUE(capture.Contains(c.logged)) << c.text;
  }

  // A null input keeps its place as an empty entry, so positions in the list do not shift. A
  // missing "OutResources" stays unset, which is distinct from an empty list. A coordinate left
  // out reads as 0, and unknown members such as "w" are passed over.
  auto saved = ReadSavedBuild(*json::Parse(R"({"Name": "House", "InResources": [null, {"Name": "Stone", "Count": 3}],
      "Positions": [{"x": 1, "y": 2, "w": 9}], "PositionWorld": {"x": 1.5, "y": -2},
      "Level": 4, "NeedLevelUp": true, "CurrentSlots": 3, "SlotCapacity": [100, 50], "PoiStatus": 2,
      "IsHarvestQuest": true, "HarvestType": 2, "HarvestTier": 1, "Unknown": {}})",
                                           "full"),
                              "builds");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->inResources.size(), 2u);
  EXPECT_FALSE(saved->inResources[0]);
  EXPECT_EQ(saved->inResources[1]->count, 3);
  EXPECT_FALSE(saved->outResources);
  EXPECT_EQ(saved->positions, (std::vector<hexmap::Cell>{{1, 2, 0}}));
  EXPECT_EQ(saved->positionWorld, (hexmap::WorldPos{1.5f, -2.0f, 0.0f}));
  EXPECT_EQ(saved->level, 4);
  EXPECT_TRUE(saved->needLevelUp);
  EXPECT_EQ(saved->currentSlots, 3);
  EXPECT_EQ(saved->slotCapacity, (std::vector<int32_t>{100, 50}));
  EXPECT_EQ(saved->poiStatus, 2);
  EXPECT_TRUE(saved->isHarvestQuest);
  EXPECT_EQ(saved->harvestType, 2);
  EXPECT_EQ(saved->harvestTier, 1);

  // B has no inputs and is dropped while A is kept, so one bad record does not cost the whole
  // list. Anything but a list gives an empty result.
  EXPECT_EQ(
      ReadSavedBuilds(*json::Parse(R"([{"Name": "A", "InResources": []}, {"Name": "B"}])", "list"), "builds").size(),
      1u);
  EXPECT_TRUE(ReadSavedBuilds(json::Json::object(), "builds").empty());
}

TEST(BuildCatalogueTest, ContentErrorsNameTheBuildingAndMember) {
  auto catalogue = ResourceManager::FromText(testing::kBuildCatalogue, "catalogue");
  struct Case {
    const char* builds;
    const char* error;
  };
  const Case cases[] = {
      {R"([{"name": "A", "kind": "Castle"}])", "building \"A\", member \"kind\": unknown kind \"Castle\""},
      {R"([{"kind": "Build"}])", "no \"name\""},
      {R"([{"name": "A", "kind": "Build"}, {"name": "A", "kind": "Build"}])", "\"A\": listed twice"},
      {R"([{"name": "A", "kind": "Build", "title": 3}])", "member \"title\": wrong type"},
      {R"([{"name": "A", "kind": "Build", "resourcesViewOffsetY": 1e300}])",
       "member \"resourcesViewOffsetY\": out of the range of a float"},
      {R"([{"name": "A", "kind": "Build", "entranceDirection": "UP"}])", "\"UP\" is not a direction"},
      {R"([{"name": "A", "kind": "Build", "outResources": [{"resource": "Basalt"}]}])", "unknown resource \"Basalt\""},
      {R"([{"name": "A", "kind": "Build", "inResources": [{"resource": "Stone"}, {"resource": "Stone"}]}])",
       "listed twice"},
      {R"([{"name": "A", "kind": "PoiBuild", "rewards": {"x": []}}])", "member \"rewards\": \"x\" is not a level"},
      {R"([{"name": "A", "kind": "PoiBuild", "rewards": {"1": [{"resource": "Stone"}]}}])", "no integer \"count\""},
      {R"([{"name": "A", "kind": "Build"}, {"name": "CentralControl", "kind": "ColonyBuild"}])", "must come first"},
  };
  // Each text is wrapped as the "builds" member of a content file. A single bad entry makes the
  // whole result null, even next to a good one, and the same message has to reach both the error
  // string and the log.
  for (const Case& c : cases) {
    std::string error;
    log::Capture capture;
    auto builds =
        BuildCatalogue::FromText(std::string(R"({"builds": )") + c.builds + "}", "content/builds", *catalogue, &error);
    EXPECT_EQ(builds, nullptr) << c.builds;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(capture.Contains(c.error)) << c.builds;
  }
}

TEST(BuildCatalogueTest, TemplatesCarryTheirAuthoredFields) {
  auto catalogue = ResourceManager::FromText(testing::kBuildCatalogue, "catalogue");
  auto builds = BuildCatalogue::FromText(R"({"builds": [
      {"name": "Works", "kind": "ProductionBuild", "title": "Build/Grindery", "entranceDirection": "RIGHT",
       "sortingIndex": 2, "colonyLevel": 3, "resourcesViewOffsetY": 0.25, "level": 1,
       "outResources": [{"resource": "Glass", "capacity": 30}],
       "ingredientPrices": [{"resource": "Sand", "priceHour": 4, "priceDay": 40}]},
      {"name": "Uni", "kind": "UniversalStorageBuild", "maxSlots": 4, "slotPrice": {"1": 9}}
    ]})",
                                         "builds", *catalogue);
  ASSERT_NE(builds, nullptr);
  auto* works = dynamic_cast<ProductionBuild*>(builds->Find("Works"));
  ASSERT_NE(works, nullptr);
  EXPECT_EQ(works->Title(), "Build/Grindery");
  EXPECT_EQ(works->EntranceDirection(), hexmap::Direction::RIGHT);
  EXPECT_EQ(works->SortingIndex(), 2);
  EXPECT_EQ(works->ColonyLevel(), 3);
  EXPECT_FLOAT_EQ(works->ResourcesViewOffsetY(), 0.25f);
  EXPECT_EQ(works->OutResources()[0]->Capacity(), 30);
  ASSERT_NE(works->GetIngredientPrice(*catalogue->Get("Sand")), nullptr);
  EXPECT_EQ(works->GetIngredientPrice(*catalogue->Get("Sand"))->priceDay, 40);
  // No inputs were authored for Works. The clone gets Sand from the ingredient prices, so a price
  // entry is enough to make a resource an input.
  auto clone = works->Clone();
  EXPECT_EQ(testing::Names(clone->InResources()), (std::vector<std::string>{"Sand"}));
  auto* uni = dynamic_cast<UniversalStorageBuild*>(builds->Find("Uni"));
  EXPECT_EQ(uni->maxSlots, 4);
  // The entry for Uni does not mention this resource; loading fills it in from the resource
  // catalogue.
  EXPECT_EQ(uni->anyResource, catalogue->Get("AnyResource"));
  // The index is the place in the authored list, counted from 0, and -1 stands for an unknown
  // name.
  EXPECT_EQ(builds->IndexOf("Uni"), 1);
  EXPECT_EQ(builds->IndexOf("Nope"), -1);
}

}  // namespace
}  // namespace quorvale::economy
