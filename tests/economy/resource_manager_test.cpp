/*
 * Runs a ResourceManager over a small catalogue and checks the two kinds of object it deals in:
 * the records it keeps and the copies it hands out. Tests look up records through `Record`, ask
 * the manager for copies or lists, and then change those to see that the catalogue or the rest of
 * the list reacts as expected. `Names` and `Find` turn a list into something comparable, because a
 * list may hold empty slots. Random draws use seeded generators, and storage lists are passed back
 * in repeatedly, since each level applies only its own step to what the list already holds.
 */
#include "economy/resource_manager.h"

#include <set>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "base/random.h"
#include "economy_test_support.h"

namespace quorvale::economy {
namespace {

// GoogleTest constructs a new fixture for each test, so a test may destroy or replace its manager
// without affecting the others. A fatal assertion in `SetUp` skips the test body, so the bodies
// can use `manager` unchecked.
class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(manager, nullptr); }

  // The name must exist in the catalogue, because the lookup result is dereferenced directly. The
  // reference points into the manager and ends with it.
  const Resource& Record(std::string_view name) { return *manager->Get(name); }

  std::unique_ptr<ResourceManager> manager = testing::SmallCatalogue();
};

std::vector<std::string> Names(const ResourceList& list) {
  std::vector<std::string> names;
  for (const auto& resource : list) {
    // An empty slot gets a placeholder rather than being skipped, so comparing names also compares
    // positions.
    names.push_back(resource ? resource->Name() : "<absent>");
  }
  return names;
}

// Returns a borrowed pointer to the first match, or null when the kind is not in the list. The
// list keeps ownership.
Resource* Find(const ResourceList& list, std::string_view name) {
  for (const auto& resource : list) {
    if (resource && resource->Name() == name) {
      return resource.get();
    }
  }
  return nullptr;
}

TEST_F(ResourceManagerTest, InstanceIsTheLiveManager) {
  EXPECT_EQ(ResourceManager::Instance(), manager.get());
  {
    // Constructing a second manager takes over the instance, and the closing brace destroys it
    // before the next expectation runs.
    ResourceManager other;
    EXPECT_EQ(ResourceManager::Instance(), &other);
  }
  // The newer one went away; the older stays unannounced rather than dangling.
  EXPECT_EQ(ResourceManager::Instance(), nullptr);
  manager.reset();
  EXPECT_EQ(ResourceManager::Instance(), nullptr);
}

TEST_F(ResourceManagerTest, GetFindsTheCatalogueRecordByName) {
  Resource probe;
  // The probe is a separate object that shares only the name, so getting the catalogue's address
  // back proves the lookup goes by name. The lowercase spelling further down shows that case
  // counts.
  probe.SetName("Water");
  EXPECT_EQ(manager->Get(&probe), &Record("Water"));
  EXPECT_EQ(manager->Get(nullptr), nullptr);
  probe.SetName("water");
  EXPECT_EQ(manager->Get(&probe), nullptr);
  EXPECT_EQ(manager->Get("Basalt"), nullptr);
}

TEST_F(ResourceManagerTest, GetByNameMakesAFreshCopyAndLeavesTheCatalogueAlone) {
  auto copy = manager->GetByName("Oil", 17, false, true);
  EXPECT_EQ(copy->Name(), "Oil");
  EXPECT_EQ(copy->Count(), 17);
  EXPECT_FALSE(copy->Visible());
  EXPECT_TRUE(copy->InResource());
  EXPECT_FALSE(copy->Infinity());  // the authored deposit flag is not handed out
  EXPECT_EQ(copy->ObjectName(), "Oil(Clone)");

  // The copy is changed after being handed out. If it shared state with its record, the record
  // would now show a capacity of 3 instead of 50.
  copy->SetCapacity(3);
  copy->Add(1);
  const Resource& record = Record("Oil");
  EXPECT_EQ(record.Count(), 0);
  EXPECT_EQ(record.Capacity(), 50);
  EXPECT_TRUE(record.Infinity());
  EXPECT_TRUE(record.Visible());

  auto fuel = manager->GetByName("Fuel", 0, true, false);
  ASSERT_EQ(fuel->IngredientResources().size(), 2u);
  EXPECT_EQ(fuel->IngredientResources()[0], &record);  // ingredients stay catalogue records

  // The capture has to exist before the call, since an unknown name is logged and then reported by
  // the exception.
  log::Capture capture;
  EXPECT_THROW(manager->GetByName("Basalt", 0, true, true), std::runtime_error);
  EXPECT_TRUE(capture.Contains("\"Basalt\""));
}

TEST_F(ResourceManagerTest, GetRandomNeverDrawsTheLastOfSeveral) {
  Random random(1234);
  const std::vector<const Resource*> three = {&Record("Stone"), &Record("Oil"), &Record("Water")};
  std::multiset<std::string> drawn;
  // An even split over the first two entries gives about 300 draws each, so the bound of 200
  // tolerates random spread but catches a lopsided draw. The fixed seed makes the outcome
  // repeatable.
  for (int i = 0; i < 600; ++i) {
    auto resource = manager->GetRandom(three, 9, random);
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource->InResource());
    EXPECT_EQ(resource->Capacity(), 9);
    drawn.insert(resource->Name());
  }
  EXPECT_EQ(drawn.count("Water"), 0u);
  EXPECT_GT(drawn.count("Stone"), 200u);
  EXPECT_GT(drawn.count("Oil"), 200u);

  // With two entries, leaving out the last makes the first the only choice. A single entry is the
  // exception and is still drawn, and an empty list yields null.
  const std::vector<const Resource*> two = {&Record("Oil"), &Record("Water")};
  const std::vector<const Resource*> one = {&Record("Water")};
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(manager->GetRandom(two, 5, random)->Name(), "Oil");
    EXPECT_EQ(manager->GetRandom(one, 5, random)->Name(), "Water");
  }
  EXPECT_EQ(manager->GetRandom({}, 5, random), nullptr);
}

TEST_F(ResourceManagerTest, GarageOffersOnePoolKindWithCapacityOneToFourteen) {
  Random random(99);
  std::set<int> capacities;
  std::set<std::string> names;
  for (int i = 0; i < 2000; ++i) {
    ResourceList offer = manager->GetGarageResources(random);
    ASSERT_EQ(offer.size(), 1u);
    capacities.insert(offer[0]->Capacity());
    names.insert(offer[0]->Name());
    EXPECT_TRUE(offer[0]->InResource());
  }
  // Fourteen distinct integers with a minimum of 1 and a maximum of 14 leave no gap, so these
  // three checks prove that every capacity in the range occurred. With 2000 draws, an even spread
  // gives each about 143 hits.
  EXPECT_EQ(*capacities.begin(), 1);
  EXPECT_EQ(*capacities.rbegin(), 14);
  EXPECT_EQ(capacities.size(), 14u);
  EXPECT_EQ(names, (std::set<std::string>{"Stone", "Oil"}));
}

TEST_F(ResourceManagerTest, StorageStockFollowsTheLevelStepByStep) {
  const std::vector<std::string> components = {"SimpleComponent", "UniqueComponent", "ComplexComponent",
                                               "SuperComponent"};
  struct Case {
    int level;
    std::vector<std::string> appended;  // after the four components
    std::set<std::string> visible;
  };
  const std::vector<Case> cases = {
      {-3, {}, {}},
      {0, {}, {}},
      {1, {"Stone"}, {"Stone"}},
      {2, {}, {"SimpleComponent"}},
      {3, {"Aluminum"}, {"Aluminum"}},
      {4, {}, {"UniqueComponent"}},
      {5, {"IronConcrete"}, {"IronConcrete"}},
      {6, {}, {"ComplexComponent"}},
      {7, {}, {"SuperComponent"}},
      {8, {}, {}},
      {20, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level);
    // Each case starts from an empty list, so it shows one level's step alone. That is why level 4
    // reveals UniqueComponent but brings no Stone, which only level 1 appends.
    ResourceList stock;
    ResourceList& result = manager->GetStorageResources(stock, c.level);
    EXPECT_EQ(&result, &stock);
    std::vector<std::string> expected = components;
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(Names(stock), expected);
    for (const auto& resource : stock) {
      EXPECT_EQ(resource->Visible(), c.visible.contains(resource->Name())) << resource->Name();
      EXPECT_TRUE(resource->InResource());
      EXPECT_EQ(resource->Count(), resource->Name() == "Stone" ? 40 : 0);
    }
  }
}

TEST_F(ResourceManagerTest, StorageStepsKeepWhatIsAlreadyThere) {
  ResourceList stock;
  manager->GetStorageResources(stock, 3);
  // The counts 5 and 12 mark these two objects. If the second call at the same level replaced or
  // duplicated entries, the marks or the name list would change.
  stock[0]->SetCount(5);
  stock.back()->SetCount(12);  // Aluminum
  manager->GetStorageResources(stock, 3);
  EXPECT_EQ(Names(stock), (std::vector<std::string>{"SimpleComponent", "UniqueComponent", "ComplexComponent",
                                                    "SuperComponent", "Aluminum"}));
  EXPECT_EQ(stock[0]->Count(), 5);
  EXPECT_EQ(stock.back()->Count(), 12);
  EXPECT_FALSE(stock[0]->Visible());

  // A lower level later does not undo an earlier visibility: the list itself remembers it.
  manager->GetStorageResources(stock, 2);
  manager->GetStorageResources(stock, 1);
  EXPECT_TRUE(stock[0]->Visible());
  // Level 3 brought only Aluminum, so Stone first enters the list with the level 1 call and
  // arrives with its starting count of 40.
  EXPECT_EQ(Find(stock, "Stone")->Count(), 40);
}

TEST_F(ResourceManagerTest, HighLevelsDoubleCapacitiesCumulativelyFromFifty) {
  // Levels 1 to 7 must be run one after another, because a single call for level 7 would not
  // append Stone, Aluminum or IronConcrete. The result holds all seven kinds at capacity 50.
  auto fullStock = [&] {
    ResourceList stock;
    for (int level = 1; level <= 7; ++level) {
      manager->GetStorageResources(stock, level);
    }
    return stock;
  };
  const std::vector<std::string> order = {"Stone",        "SimpleComponent",  "Aluminum",      "UniqueComponent",
                                          "IronConcrete", "ComplexComponent", "SuperComponent"};
  for (int level = 8; level <= 15; ++level) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    ResourceList stock = fullStock();
    manager->GetStorageResources(stock, level);
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Level 8 raises index 0 only, and each further level adds one more kind. At level 10 the
      // limit is 2, so Stone, SimpleComponent and Aluminum are at 100. From level 14 on all seven
      // are raised.
      bool raised = static_cast<int>(i) <= level - 8;
      EXPECT_EQ(Find(stock, order[i])->Capacity(), raised ? 100 : 50) << order[i];
    }
  }

  ResourceList stock = fullStock();
  // A capacity that is no longer exactly 50 is left alone, yet Stone in the same call is still
  // doubled.
  Find(stock, "SimpleComponent")->SetCapacity(60);
  manager->GetStorageResources(stock, 9);
  EXPECT_EQ(Find(stock, "Stone")->Capacity(), 100);
  EXPECT_EQ(Find(stock, "SimpleComponent")->Capacity(), 60);
}

TEST_F(ResourceManagerTest, IncreaseCapacityOnlyRaisesExactlyFifty) {
  for (auto [before, after] : std::vector<std::pair<int, int>>{{50, 100}, {49, 49}, {51, 51}, {100, 100}}) {
    ResourceList list;
    // The leading empty slot makes the search step over a null before it reaches Stone.
    list.push_back(nullptr);
    list.push_back(manager->GetByName("Stone", 0, true, true));
    list[1]->SetCapacity(before);
    int raised = 0;
    // Connected after the starting capacity is set, so that assignment is not counted as a raise.
    auto connection = list[1]->OnCapacityChanged.Connect([&] { ++raised; });
    manager->IncreaseCapacity(list, "Stone");
    EXPECT_EQ(list[1]->Capacity(), after);
    EXPECT_EQ(raised, before == after ? 0 : 1);
  }
  ResourceList list;
  log::Capture capture;
  manager->IncreaseCapacity(list, "Stone");
  EXPECT_TRUE(capture.Contains("\"Stone\""));
}

TEST_F(ResourceManagerTest, SavedListsKeepAbsentSlotsAndDropUnknownKinds) {
  std::vector<std::optional<StoredResource>> saved = {StoredResource{"Stone", 30, 100, false, 1234}, std::nullopt,
                                                      StoredResource{"Basalt", 5, 50, true, 0},
                                                      StoredResource{"Oil", 2, 10, true, 0}};
  log::Capture capture;
  // Four saved entries become three. The empty one keeps its slot while the unknown Basalt is
  // removed, which moves Oil from index 3 to index 2.
  ResourceList list = manager->GetSavedResources(saved, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Stone", "<absent>", "Oil"}));
  EXPECT_TRUE(capture.Contains("\"Basalt\""));
  EXPECT_EQ(list[0]->Count(), 30);
  EXPECT_EQ(list[0]->Capacity(), 100);
  EXPECT_FALSE(list[0]->Visible());
  EXPECT_EQ(list[0]->InfinityDate(), 1234);
  EXPECT_TRUE(list[0]->InResource());
  EXPECT_EQ(list[0]->Title(), "Resource/Stone");
  EXPECT_TRUE(list[2]->Infinity());  // authored fields come from the catalogue

  // The flag passed for the whole list decides the role of each restored resource, whatever the
  // saved entry holds.
  ResourceList outputs = manager->GetSavedResources(saved, false);
  EXPECT_FALSE(outputs[0]->InResource());
}

TEST_F(ResourceManagerTest, SavedListsFromJsonTreatUnreadableEntriesAsAbsent) {
  auto stored = json::Parse(
      R"([{"Name":"Water","Count":8,"Capacity":80}, null, {"Name":"Oil","Count":"lots"}, 17, {"Name":"Basalt"},
          {"Count":3}, {"Name":"Stone","Unknown":{"deep":[1]}}])",
      "test");
  ASSERT_TRUE(stored.has_value());
  ResourceList list = manager->GetSavedResources(*stored, false, "builds");
  // Seven entries give five slots. The null, the Oil with a text count and the bare number each
  // become an absent slot, while the unknown Basalt and the entry without a name are dropped.
  // Stone survives its unknown member and takes the default capacity of 50.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Water", "<absent>", "<absent>", "<absent>", "Stone"}));
  EXPECT_EQ(list[0]->Count(), 8);
  EXPECT_EQ(list[4]->Capacity(), 50);
  EXPECT_TRUE(manager->GetSavedResources(json::Json("text"), true, "builds").empty());
}

}  // namespace
}  // namespace quorvale::economy
