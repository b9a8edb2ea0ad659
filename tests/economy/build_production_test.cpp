/*
 * Covers buildings that hold goods. A production building derives its product count from the
 * ingredients in stock and consumes them only when the product is taken. A storage has no stock of
 * its own and follows a linked level building. A universal storage keeps inputs and outputs as
 * parallel lists, where one slot has the same index in both and an empty slot keeps its place. The
 * production building and the universal storage begin as construction sites, and finishing
 * replaces their requirements with working slots.
 */
#include <limits>

#include <gtest/gtest.h>

#include "build_test_support.h"
#include "economy/production_build.h"
#include "economy/saved_build.h"
#include "economy/storage_build.h"
#include "economy/storage_level_build.h"
#include "economy/universal_storage_build.h"

namespace quorvale::economy {
namespace {

using testing::BuildFixture;
using testing::Names;

class ProductionTest : public BuildFixture {
 protected:
  // A working refinery holding 7 Oil and 5 Water, making Fuel from {Oil: 2, Water: 1}.
  void SetUp() override {
    refinery = Make<ProductionBuild>("Refinery");
    refinery->SetLevelsIOS(Table({{0, {{"Stone", 10}}}}));
    refinery->SetOutResources(One(Slot("Fuel", 0, 50, false)));
    // The table has one entry, so level 1 is the maximum and the refinery counts as working.
    refinery->SetLevel(1);
    // Puts in the Oil and Water slots of the recipe. It has to come before the deliveries, which
    // need a slot to go into.
    refinery->SetProductionInResources(*refinery);
    refinery->AddResource(R("Oil"), 7);
    refinery->AddResource(R("Water"), 5);
  }
  // Both helpers dereference the lookup result directly, so they may only be used with names the
  // refinery currently has.
  Resource& Input(std::string_view name) { return *refinery->FindInResource(R(name)); }
  Resource& Fuel() { return *refinery->FindOutResource(R("Fuel")); }

  std::unique_ptr<ProductionBuild> refinery;
};

TEST_F(ProductionTest, LoadingMakesProductsFromTheIngredientsInStock) {
  EXPECT_EQ(Names(refinery->InResources()), (std::vector<std::string>{"Oil", "Water"}));
  // Whole units only: min(7 / 2, 5 / 1) = min(3, 5) = 3, with Oil as the limit.
  EXPECT_EQ(refinery->GetCountOutResource(R("Fuel")), 3);
  EXPECT_EQ(Fuel().Count(), 3) << "deliveries recompute the product";
  int changes = 0;
  auto counted = refinery->OnResourceCountChanged.Connect([&] { ++changes; });
  // 3 of the 5 requested can be made. That uses 3 * 2 = 6 Oil and 3 Water, leaving 1 and 2, and
  // the 1 Oil left is too little for another unit.
  EXPECT_EQ(refinery->RemoveResource(R("Fuel"), 5), 3);
  EXPECT_EQ(Input("Oil").Count(), 1);
  EXPECT_EQ(Input("Water").Count(), 2);
  EXPECT_EQ(Fuel().Count(), 0);
  // Three counts changed, but listeners hear of one removal once; a removal that yields nothing
  // stays silent.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(refinery->RemoveResource(R("Fuel"), 5), 0);
  EXPECT_EQ(changes, 1);
}

TEST_F(ProductionTest, ABoughtIngredientCountsAtCapacityAndIsNotConsumed) {
  // A date after kNow makes the slot unlimited. Water then counts as its capacity of 80 instead of
  // the 5 in stock, and Oil alone sets the limit.
  Input("Water").SetInfinityDate(kNow + 3600);
  EXPECT_EQ(refinery->GetCountOutResource(R("Fuel")), 3);  // min(7 / 2, 80 / 1)
  EXPECT_EQ(refinery->RemoveResource(R("Fuel"), 5), 3);
  EXPECT_EQ(Input("Oil").Count(), 1);
  EXPECT_EQ(Input("Water").Count(), 5);
}

TEST_F(ProductionTest, ABoughtProductGivesAnyAmountForNothing) {
  Fuel().SetInfinityDate(kNow + 3600);
  // More than the 3 units the stock would allow, because an unlimited product bypasses the recipe
  // altogether.
  EXPECT_EQ(refinery->RemoveResource(R("Fuel"), 5), 5);
  EXPECT_EQ(Input("Oil").Count(), 7);
  EXPECT_EQ(Input("Water").Count(), 5);
}

TEST_F(ProductionTest, MissingIngredientInputOrRecipeCountsNothing) {
  // Replaces the whole list, so Water has no slot at all. The missing ingredient brings the result
  // to 0 even with Oil 9 in stock.
  refinery->SetInResources(One(Slot("Oil", 9, 50, true)));
  EXPECT_EQ(refinery->GetCountOutResource(R("Fuel")), 0);
  Resource stone;
  stone.SetName("Stone");
  stone.SetCount(4);
  EXPECT_EQ(refinery->CalcCountOutResource(stone), 0);
  EXPECT_EQ(stone.Count(), 4) << "a product without a recipe keeps its count";
}

TEST_F(ProductionTest, ConstructionTakesRequirementsAndItsEndBringsEmptyIngredients) {
  auto site = Make<ProductionBuild>("Works");
  // Oil is both a building requirement and a later ingredient, which shows below whether the two
  // uses are kept apart.
  site->SetLevelsIOS(Table({{0, {{"Oil", 4}, {"Stone", 5}}}}));
  site->SetOutResources(One(Slot("Fuel", 0, 50, false)));
  // The site was never given inputs; the clone receives the requirements of level 0.
  auto clone = site->Clone();
  auto& works = dynamic_cast<ProductionBuild&>(*clone);
  ASSERT_EQ(Names(works.InResources()), (std::vector<std::string>{"Oil", "Stone"}));
  EXPECT_EQ(works.AddResource(R("Oil"), 9), 4);
  EXPECT_EQ(works.AddResource(R("Stone"), 9), 5);
  EXPECT_TRUE(works.NeedLevelUp());
  EXPECT_TRUE(works.CanLevelUp());

  works.LevelUp();
  EXPECT_EQ(works.Level(), 1);
  EXPECT_FALSE(works.CanLevelUp()) << "a working production building never levels";
  ASSERT_EQ(Names(works.InResources()), (std::vector<std::string>{"Oil", "Water"}));
  // The 4 Oil delivered for construction were used up by it and do not become stock.
  EXPECT_EQ(works.InResources()[0]->Count(), 0);
  EXPECT_EQ(works.InResources()[1]->Capacity(), 80);
}

TEST_F(ProductionTest, LoadingAWorkingBuildingAddsIngredientsNewToItsRecipes) {
  // The refinery holds 7 Oil and 5 Water. The checks below show that a loaded clone takes its
  // counts from the save, or 0, and not from this stock.
  auto clone = refinery->Clone();
  SavedBuild saved;
  saved.level = 1;
  saved.inResources = {StoredResource{"Oil", 6, 50, true, 0}};
  clone->CopyValues(saved);
  auto& loaded = dynamic_cast<ProductionBuild&>(*clone);
  // Water is missing from the save but needed by the recipe, so it is added behind the stored Oil.
  ASSERT_EQ(Names(loaded.InResources()), (std::vector<std::string>{"Oil", "Water"}));
  EXPECT_EQ(loaded.InResources()[0]->Count(), 6);

  SavedBuild none;
  none.level = 1;
  auto fresh = refinery->Clone();
  fresh->CopyValues(none);
  EXPECT_EQ(Names(fresh->InResources()), (std::vector<std::string>{"Oil", "Water"}));
  EXPECT_EQ(fresh->InResources()[0]->Count(), 0);
}

class StorageTest : public BuildFixture {};

TEST_F(StorageTest, StockFollowsTheStorageLevelBuilding) {
  auto storage = Make<StorageBuild>("Storage");
  storage->SetSprite("storage");
  auto level = Make<StorageLevelBuild>("StorageLevel");
  level->SetBaseSprite("scaffold");
  level->SetLevelsIOS(Table({{0, {}}, {1, {}}, {2, {}}, {3, {}}}));
  EXPECT_EQ(storage->GetSprite(), "storage");
  // The link is a raw pointer and the test keeps ownership, so the level building has to live as
  // long as the storage uses it.
  storage->SetStorageLevel(level.get());
  EXPECT_EQ(storage->GetSprite(), "scaffold");
  // At level 0 all four components are listed with false and none with true; level 2 below brings
  // the first one into the true list.
  EXPECT_EQ(storage->GetComponentResources(false).size(), 4u);
  EXPECT_TRUE(storage->GetComponentResources(true).empty());

  // Nothing is called on the storage itself: its sprite and stock change because it reads the
  // linked building's level.
  level->SetLevel(1);
  EXPECT_EQ(storage->GetSprite(), "storage");
  ASSERT_NE(storage->GetResource("Stone"), nullptr);
  EXPECT_EQ(storage->GetResource("Stone")->Count(), 40);
  level->SetLevel(2);
  ASSERT_EQ(storage->GetComponentResources(true).size(), 1u);
  EXPECT_EQ(storage->GetComponentResources(true)[0]->Name(), "SimpleComponent");
  level->SetLevel(3);
  std::vector<std::string> road;
  for (Resource* r : storage->GetRoadResources()) {
    road.push_back(r->Name());
  }
  EXPECT_EQ(road, (std::vector<std::string>{"Stone", "Aluminum"}));

  auto clone = storage->Clone();
  // A clone starts without the link, so it has to be connected to a level building again.
  EXPECT_EQ(dynamic_cast<StorageBuild&>(*clone).StorageLevel(), nullptr);
}

class UniversalStorageTest : public BuildFixture {
 protected:
  // Working, with two slots, Stone in the first.
  void SetUp() override {
    storage = Make<UniversalStorageBuild>("UniversalStorage");
    storage->SetLevelsIOS(Table({{0, {{"Stone", 5}}}}));
    // Construction requirements go in first, so the load at level 1 also has to replace them with
    // the stored slots.
    storage->SetInResources(storage->GetLevelResources(0));
    SavedBuild saved;
    saved.level = 1;
    saved.currentSlots = 2;
    // The second entry is stored as absent, which keeps the empty slot at its index.
    saved.inResources = {StoredResource{"Stone", 4, 50, true, 0}, std::nullopt};
    storage->CopyValues(saved);
  }
  std::unique_ptr<UniversalStorageBuild> storage;
};

TEST_F(UniversalStorageTest, SlotsMirrorInputsAndOutputs) {
  ASSERT_EQ(Names(storage->InResources()), (std::vector<std::string>{"Stone", "<absent>"}));
  ASSERT_EQ(Names(storage->OutResources()), (std::vector<std::string>{"Stone", "<absent>"}));
  EXPECT_EQ(storage->OutResources()[0]->Count(), 4);
  EXPECT_TRUE(storage->HasEmptySlot());
  // Capacities exist for all eight possible slots, although only two are open.
  EXPECT_EQ(storage->SlotCapacity(), (std::vector<int32_t>(8, 50)));

  // The emptied slot stays assigned to Stone at count 0, which is why the next delivery is
  // accepted, up to 50.
  EXPECT_EQ(storage->RemoveResource(R("Stone"), 10), 4);
  EXPECT_EQ(storage->InResources()[0]->Count(), 0);
  EXPECT_EQ(storage->OutResources()[0]->Count(), 0);
  EXPECT_EQ(storage->AddResource(R("Stone"), 70), 50);
  EXPECT_EQ(storage->OutResources()[0]->Count(), 50);
  // A delivery does not claim the empty slot; Wood has to be assigned to one first.
  EXPECT_EQ(storage->AddResource(R("Wood"), 5), 0);
}

TEST_F(UniversalStorageTest, AProvisionalSlotLastsUntilDeselectedOrRouted) {
  auto wood = Slot("Wood", 3, 50, false);
  // Selecting an output of another building puts its resource in the free slot provisionally, and
  // deselecting takes it out again.
  storage->OnSelectResource(*wood);
  ASSERT_EQ(Names(storage->InResources()), (std::vector<std::string>{"Stone", "Wood"}));
  EXPECT_EQ(storage->InResources()[1]->Capacity(), 50);
  EXPECT_FALSE(storage->HasEmptySlot());
  storage->OnDeselectResource(*wood);
  EXPECT_EQ(Names(storage->InResources()), (std::vector<std::string>{"Stone", "<absent>"}));

  auto source = Make<Build>("Forest");
  storage->OnSelectResource(*wood);
  storage->OnStartRoute(*wood, *source, *source);
  EXPECT_TRUE(storage->TempResource()) << "a route to another building keeps the mark";
  // The third argument is this storage, so the route makes the slot permanent, and the deselection
  // that follows leaves Wood in place.
  storage->OnStartRoute(*wood, *source, *storage);
  EXPECT_FALSE(storage->TempResource());
  storage->OnDeselectResource(*wood);
  EXPECT_EQ(Names(storage->OutResources()), (std::vector<std::string>{"Stone", "Wood"}));

  auto stoneInput = Slot("Stone", 0, 50, true);
  storage->OnSelectResource(*stoneInput);
  EXPECT_FALSE(storage->TempResource()) << "only outputs are put in provisionally";
  EXPECT_FALSE(storage->AddResourceToStorage(R("Sand"))) << "no free slot";
  // Removing Stone leaves a gap at index 0. Wood is not moved up, so slot indexes stay valid.
  storage->RemoveResourceFromStorage(R("Stone"));
  EXPECT_EQ(Names(storage->InResources()), (std::vector<std::string>{"<absent>", "Wood"}));
}

TEST_F(UniversalStorageTest, SlotsOpenUpToTheMaximumAndExtendByFifty) {
  // The price is looked up by the number of slots already open, so 2 open slots cost 30 for the
  // next. With all 8 open there is no entry and the price is 0.
  storage->slotPrice = {{2, 30}};
  // Keyed by the number of the coming extension: 5 for the first, and 15 for the third once two
  // have been made.
  storage->extensionPrice = {{1, 5}, {3, 15}};
  EXPECT_EQ(storage->GetSlotPrice(), 30);
  for (int slot = 2; slot < 8; ++slot) {
    EXPECT_TRUE(storage->AddSlot());
  }
  EXPECT_EQ(storage->CurrentSlots(), 8);
  EXPECT_EQ(storage->InResources().size(), 8u);
  EXPECT_EQ(storage->OutResources().size(), 8u);
  EXPECT_FALSE(storage->AddSlot());
  EXPECT_EQ(storage->GetSlotPrice(), 0);

  EXPECT_EQ(storage->GetExtensionPrice(0), 5);
  storage->IncStorageCapacity(0);
  storage->IncStorageCapacity(0);
  // 50 + 2 * 50 = 150, in the capacity list as well as in the input slot.
  EXPECT_EQ((*storage->SlotCapacity())[0], 150);
  EXPECT_EQ(storage->InResources()[0]->Capacity(), 150);
  EXPECT_EQ(storage->OutResources()[0]->Capacity(), 50) << "the output's capacity stays";
  EXPECT_EQ(storage->GetExtensionPrice(0), 15);
  storage->IncStorageCapacity(8);  // no such slot
}

TEST_F(UniversalStorageTest, StoredSlotCountAndCapacityStayWithinBounds) {
  auto loaded = Make<UniversalStorageBuild>("UniversalStorage");
  SavedBuild saved;
  saved.level = 1;
  // The slot count sizes both lists, so it is limited to maxSlots before they are filled up;
  // otherwise this save would create a million entries.
  saved.currentSlots = 1000000;
  // The first slot is already at the largest int32_t. Adding 50 would overflow, so the extension
  // has to stop at that value.
  saved.slotCapacity = std::vector<int32_t>{std::numeric_limits<int32_t>::max(), 50};
  saved.inResources = {StoredResource{"Stone", 4, 50, true, 0}};
  loaded->CopyValues(saved);
  EXPECT_EQ(loaded->CurrentSlots(), loaded->maxSlots);
  EXPECT_EQ(loaded->InResources().size(), static_cast<std::size_t>(loaded->maxSlots));
  EXPECT_EQ(loaded->OutResources().size(), static_cast<std::size_t>(loaded->maxSlots));

  loaded->IncStorageCapacity(0);
  EXPECT_EQ((*loaded->SlotCapacity())[0], std::numeric_limits<int32_t>::max());
  EXPECT_EQ(loaded->InResources()[0]->Capacity(), std::numeric_limits<int32_t>::max());

  saved.currentSlots = -3;
  auto negative = Make<UniversalStorageBuild>("UniversalStorage");
  negative->CopyValues(saved);
  // A negative count becomes 0 open slots, while the entry that came with the save is not thrown
  // away.
  EXPECT_EQ(negative->CurrentSlots(), 0);
  EXPECT_EQ(negative->InResources().size(), 1u) << "the stored entry is kept";
}

TEST_F(UniversalStorageTest, ConstructionMergesRequirementsAndItsEndOpensEmptySlots) {
  auto site = Make<UniversalStorageBuild>("UniversalStorage");
  site->SetLevelsIOS(Table({{0, {{"Stone", 5}, {"Wood", 2}}}}));
  SavedBuild saved;
  saved.inResources = {StoredResource{"Stone", 3, 9, true, 0}};
  site->CopyValues(saved);
  ASSERT_EQ(Names(site->InResources()), (std::vector<std::string>{"Stone", "Wood"}));
  // The table's requirement of 5 replaces the stored capacity of 9, and Wood, which the save
  // lacks, is added.
  EXPECT_EQ(site->InResources()[0]->Capacity(), 5);
  // Outputs do not mirror the inputs during construction, so delivered building material cannot be
  // taken out again.
  EXPECT_TRUE(site->OutResources().empty());
  site->LevelUp();
  // The requirement slots are gone and one empty slot is open in each list; the 3 stored Stone do
  // not become stock.
  EXPECT_EQ(Names(site->InResources()), (std::vector<std::string>{"<absent>"}));
  EXPECT_EQ(Names(site->OutResources()), (std::vector<std::string>{"<absent>"}));
}

}  // namespace
}  // namespace quorvale::economy
