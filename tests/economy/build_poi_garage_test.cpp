/*
 * Covers two buildings where a level-up is more than a step in a table. A point of interest goes
 * through start, requirements and reward inside each level, and it is the removal of the reward
 * that raises the level. A garage past its construction stops at LevelUp to ask for a vehicle,
 * collects that vehicle's price as new inputs, and hands it over at a later LevelUp. The loading
 * tests apply a saved state to clones and check which stored lists are merged with the tables and
 * which are kept as they are.
 */
#include <gtest/gtest.h>

#include "base/random.h"
#include "build_test_support.h"
#include "economy/garage_build.h"
#include "economy/poi_build.h"
#include "economy/saved_build.h"

namespace quorvale::economy {
namespace {

using testing::BuildFixture;
using testing::Names;
using Status = PoiBuild::Status;

class PoiTest : public BuildFixture {
 protected:
  // Two levels, so level 2 is the end. Each level has its own requirements and reward, and only
  // level 1 has an icon of its own.
  void SetUp() override {
    poi = Make<PoiBuild>("POI");
    poi->SetLevelsIOS(Table({{0, {{"Stone", 2}}}, {1, {{"Wood", 3}}}}));
    poi->rewards[0] = {ResourceCount{&R("Sand"), 4}};
    poi->rewards[1] = {ResourceCount{&R("Oil"), 2}, ResourceCount{&R("Water"), 1}};
    poi->endResources = {PoiEndResource{&R("Sand"), true}};
    poi->buildDescriptionTemplate = "normal";
    poi->buildDescriptionEndTemplate = "end";
    poi->SetIcon("icon");
    poi->SetIconSprites({{1, "icon-1"}});
    poi->SetInResources(poi->GetLevelResources(0));
    // Connected last, so statusRaised counts only changes made by the test body.
    statusChanges = poi->OnStatusChanged.Connect([this] { ++statusRaised; });
  }
  // Offers each input exactly its capacity, which completes the requirements and turns NeedLevelUp
  // on. With no inputs it does nothing.
  void Deliver() {
    for (const auto& input : poi->InResources()) {
      poi->AddResource(*input, input->Capacity());
    }
  }

  std::unique_ptr<PoiBuild> poi;
  int statusRaised = 0;
  // Declared after poi and therefore destroyed before it, so the connection goes away while the
  // signal it belongs to still exists.
  Connection statusChanges;
};

TEST_F(PoiTest, EachLevelRunsStartRequirementsRewardAndMovesOnWhenTheRewardIsCarriedAway) {
  // The first call only starts the level: the status changes, but the level stays 0 and the
  // requirements are still to be delivered.
  poi->LevelUp();
  EXPECT_EQ(poi->GetStatus(), Status::Started);
  Deliver();
  ASSERT_TRUE(poi->NeedLevelUp());
  // With the requirements in, the second call swaps inputs for reward outputs. The level is still
  // 0 until the reward is gone.
  poi->LevelUp();
  EXPECT_EQ(poi->GetStatus(), Status::Reward);
  EXPECT_FALSE(poi->NeedLevelUp());
  EXPECT_TRUE(poi->InResources().empty());
  ASSERT_EQ(Names(poi->OutResources()), (std::vector<std::string>{"Sand"}));
  EXPECT_EQ(poi->OutResources()[0]->Count(), 4);
  EXPECT_FALSE(poi->OutResources()[0]->InResource());

  // Takes 3 of the 4 units. One is left, so the level must not move yet; the next call asks for 3
  // and gets that last one.
  EXPECT_EQ(poi->RemoveResource(R("Sand"), 3), 3);
  EXPECT_EQ(poi->Level(), 0);
  EXPECT_EQ(poi->RemoveResource(R("Sand"), 3), 1);
  EXPECT_EQ(poi->Level(), 1) << "the last unit moves it on within the same removal";
  EXPECT_EQ(poi->GetStatus(), Status::BeforeStart);
  EXPECT_EQ(Names(poi->InResources()), (std::vector<std::string>{"Wood"}));
  EXPECT_EQ(poi->GetIcon(), "icon-1");
  // The three changes are Started, Reward and, after the reward is emptied, BeforeStart of level
  // 1.
  EXPECT_EQ(statusRaised, 3);

  poi->LevelUp();
  Deliver();
  poi->LevelUp();
  EXPECT_EQ(Names(poi->OutResources()), (std::vector<std::string>{"Oil", "Water"}));
  poi->RemoveResource(R("Oil"), 2);
  poi->RemoveResource(R("Water"), 1);
  // The last level ends on the end resources, for good.
  EXPECT_TRUE(poi->IsMaxLevel());
  // At the maximum the status stays at Reward and does not return to BeforeStart, so no further
  // round can begin.
  EXPECT_EQ(poi->GetStatus(), Status::Reward);
  ASSERT_EQ(Names(poi->OutResources()), (std::vector<std::string>{"Sand"}));
  EXPECT_TRUE(poi->OutResources()[0]->Infinity());
  // The end resource is unlimited: 50 units come out, and the removal does not push the level past
  // 2.
  EXPECT_EQ(poi->RemoveResource(R("Sand"), 50), 50);
  EXPECT_EQ(poi->Level(), 2);
  EXPECT_EQ(poi->GetBuildDescriptionTemplate(), "end");
  // There is no icon entry for level 2, so the general icon is used again.
  EXPECT_EQ(poi->GetIcon(), "icon");
}

TEST_F(PoiTest, ALevelWithoutRewardMovesOnAtTheNextRemovalAttempt) {
  poi->rewards.erase(0);
  poi->LevelUp();
  poi->LevelUp();
  EXPECT_TRUE(poi->OutResources().empty());
  // With no outputs there is no last unit to carry away. The attempt takes 0 units but still runs
  // the step that lifts the level from 0 to 1.
  EXPECT_EQ(poi->RemoveResource(R("Sand"), 1), 0);
  EXPECT_EQ(poi->Level(), 1);
}

TEST_F(PoiTest, LoadingKeepsTheRewardStateAndMergesStoredRewardOutputs) {
  SavedBuild saved;
  saved.level = 1;
  saved.poiStatus = static_cast<int32_t>(Status::Reward);
  // Level 1 rewards Oil 2 and Water 1. Stored Water is kept with its count, Stone is not part of
  // the reward and is dropped, and Oil is missing from the save, so it is added with its full 2.
  // Stored entries come first in the result.
  saved.outResources = {{StoredResource{"Water", 1, 50, true, 0}, StoredResource{"Stone", 9, 50, true, 0}}};
  auto clone = poi->Clone();
  // Casting to a reference throws if the clone has another type, so a wrong Clone ends the test
  // here.
  auto& loaded = dynamic_cast<PoiBuild&>(*clone);
  int raised = 0;
  auto c = loaded.OnStatusChanged.Connect([&] { ++raised; });
  loaded.CopyValues(saved);
  EXPECT_EQ(loaded.GetStatus(), Status::Reward);
  EXPECT_TRUE(loaded.InResources().empty()) << "a reward state gets no requirements back";
  ASSERT_EQ(Names(loaded.OutResources()), (std::vector<std::string>{"Water", "Oil"}));
  EXPECT_EQ(loaded.OutResources()[0]->Count(), 1);
  EXPECT_EQ(loaded.OutResources()[1]->Count(), 2);
  EXPECT_EQ(raised, 1);

  SavedBuild before;
  // The status is left at its default, so this load brings back level 1's requirements where the
  // reward state above got none.
  before.level = 1;
  auto fresh = poi->Clone();
  fresh->CopyValues(before);
  EXPECT_EQ(Names(fresh->InResources()), (std::vector<std::string>{"Wood"}));
}

class GarageTest : public BuildFixture {
 protected:
  void SetUp() override {
    garage = Make<GarageBuild>("Garage");
    garage->SetLevelsIOS(Table({{0, {{"Stone", 1}}}, {1, {{"Stone", 2}}}, {2, {{"Wood", 2}}}, {3, {{"Sand", 1}}}}));
  }
  std::unique_ptr<GarageBuild> garage;
  // The fixed seed makes every run draw the same numbers.
  Random random{7};
};

TEST_F(GarageTest, AChosenVehiclesPriceIsDeliveredBeforeItIsHandedOver) {
  garage->SetLevel(2);
  garage->SetInResources(garage->GetLevelResources(2));
  std::vector<int> levelUps;
  std::vector<std::pair<ResourceType, int>> added;
  // Connected after SetLevel(2), so levelUps holds only what the LevelUp calls raise.
  auto up = garage->OnLevelUp.Connect([&](int level) { levelUps.push_back(level); });
  auto handed = garage->HarvestAdded.Connect([&](ResourceType type, int tier) { added.emplace_back(type, tier); });

  garage->AddResource(R("Wood"), 2);
  // The requirements are met, but the level stays at 2: the call opens the vehicle choice and
  // raises OnLevelUp with the unchanged level.
  garage->LevelUp();
  EXPECT_TRUE(garage->IsHarvestQuest());
  EXPECT_EQ(garage->Level(), 2);
  EXPECT_EQ(levelUps, (std::vector<int>{2}));

  // The price of the choice replaces the level's inputs. Tier 2 is remembered and comes back in
  // HarvestAdded when the price has been paid.
  garage->SetHarvestQuest(HarvestChoice{ResourceType::LOOSE, {{&R("Sand"), 6}, {&R("Oil"), 3}}}, 2, random);
  ASSERT_EQ(Names(garage->InResources()), (std::vector<std::string>{"Sand", "Oil"}));
  EXPECT_EQ(garage->InResources()[0]->Capacity(), 6);
  EXPECT_TRUE(garage->InResources()[0]->InResource());
  garage->AddResource(R("Sand"), 6);
  garage->AddResource(R("Oil"), 3);
  garage->LevelUp();
  EXPECT_FALSE(garage->IsHarvestQuest());
  EXPECT_EQ(garage->Level(), 3);
  EXPECT_EQ(added, (std::vector<std::pair<ResourceType, int>>{{ResourceType::LOOSE, 2}}));
  EXPECT_EQ(Names(garage->InResources()), (std::vector<std::string>{"Sand"}));

  // The next level asks for a new choice: neither the last one nor a choice naming no tier hands anything over.
  garage->AddResource(R("Sand"), 1);
  garage->LevelUp();
  EXPECT_TRUE(garage->AwaitsHarvestChoice());
  // The tier is reset after a handover, so the previous vehicle cannot be given out a second time.
  EXPECT_EQ(garage->HarvestTier(), GarageBuild::NO_TIER);
  // Tier 0 is refused: the garage keeps waiting, and the inputs stay at the level's Sand without
  // taking the Oil price.
  garage->SetHarvestQuest(HarvestChoice{ResourceType::SOLID, {{&R("Oil"), 1}}}, 0, random);
  EXPECT_TRUE(garage->AwaitsHarvestChoice());
  EXPECT_EQ(Names(garage->InResources()), (std::vector<std::string>{"Sand"}));
  garage->LevelUp();
  EXPECT_EQ(garage->Level(), 3);
  EXPECT_EQ(added.size(), 1U);
  // The handover levels to 3, the new quest asks at 3, and the refused tap asks once more.
  EXPECT_EQ(levelUps, (std::vector<int>{2, 3, 3, 3}));
}

TEST_F(GarageTest, ConstructionLevelsNormallyAndAMissingPriceFallsBackToTheGaragePool) {
  garage->LevelUp();
  EXPECT_EQ(garage->Level(), 1);
  EXPECT_FALSE(garage->IsHarvestQuest());

  // An empty price list makes the garage draw one resource and an amount itself, so the checks
  // accept either name and a range of 1 to 14.
  ResourceList fallback = garage->GetGarageLevelResources(HarvestChoice{ResourceType::SOLID, {}}, random);
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_TRUE(fallback[0]->Name() == "Stone" || fallback[0]->Name() == "Wood") << fallback[0]->Name();
  EXPECT_GE(fallback[0]->Capacity(), 1);
  EXPECT_LE(fallback[0]->Capacity(), 14);
}

TEST_F(GarageTest, ALoadedPriceCollectionIsNotMergedWithTheLevelTable) {
  SavedBuild saved;
  saved.level = 2;
  saved.isHarvestQuest = true;
  saved.harvestType = 1;
  saved.harvestTier = 3;
  // The table asks for Wood 2 at level 2. While a price is being collected, the stored Oil with
  // its capacity of 9 must survive, or the player would lose the price already agreed.
  saved.inResources = {StoredResource{"Oil", 2, 9, true, 0}};
  auto clone = garage->Clone();
  auto& loaded = dynamic_cast<GarageBuild&>(*clone);
  loaded.CopyValues(saved);
  EXPECT_TRUE(loaded.IsHarvestQuest());
  EXPECT_EQ(loaded.HarvestType(), ResourceType::SOLID);
  EXPECT_EQ(loaded.HarvestTier(), 3);
  ASSERT_EQ(Names(loaded.InResources()), (std::vector<std::string>{"Oil"}));
  EXPECT_EQ(loaded.InResources()[0]->Capacity(), 9);
  EXPECT_FALSE(loaded.AwaitsHarvestChoice());

  // Saved while the player was still choosing: the choice is asked for again after the load.
  saved.harvestTier = GarageBuild::NO_TIER;
  auto choosing = garage->Clone();
  choosing->CopyValues(saved);
  EXPECT_TRUE(dynamic_cast<GarageBuild&>(*choosing).AwaitsHarvestChoice());

  // The same save without the quest flag is treated as ordinary requirements: Oil is dropped and
  // the table's Wood takes its place.
  saved.isHarvestQuest = false;
  auto merged = garage->Clone();
  merged->CopyValues(saved);
  EXPECT_EQ(Names(merged->InResources()), (std::vector<std::string>{"Wood"}));
}

}  // namespace
}  // namespace quorvale::economy
