/*
 * Checks how a building turns its table of requirements per level into input slots, asks for a
 * level-up once those slots are full, and swaps in the next level's list when it goes up. Most of
 * the tests start from one small three-level table, connect to the building's signals, then
 * deliver, level or load and compare counts and event order. The house, power station and research
 * center tests look at the effect each adds around the same level step. The closing tests read
 * tables from JSON text and share one table between a building and its clone.
 */
#include <gtest/gtest.h>

#include "base/log.h"
#include "build_test_support.h"
#include "economy/colony_build.h"
#include "economy/house_build.h"
#include "economy/level_build.h"
#include "economy/power_station_build.h"
#include "economy/research_center_build.h"
#include "economy/saved_build.h"
#include "platform/testing/memory_data_files.h"

namespace quorvale::economy {
namespace {

using testing::BuildFixture;
using testing::Names;

class LevelBuildTest : public BuildFixture {
 protected:
  // The table has keys 0 to 2, so level 3 is the maximum and has no requirements. The inputs are
  // set by hand after SetLevel, so a test starts with the requirements of exactly the level it
  // asked for, all at count 0.
  template <typename T>
  std::unique_ptr<T> Levelled(int32_t level) {
    auto build = Make<T>("Levelled");
    build->SetLevelsIOS(Table({{0, {{"Stone", 10}}}, {1, {{"Stone", 20}, {"Wood", 5}}}, {2, {{"Sand", 3}}}}));
    build->SetLevel(level);
    build->SetInResources(build->GetLevelResources(level));
    return build;
  }
};

TEST_F(LevelBuildTest, RequirementsAreEmptyInputsCappedAtTheAmount) {
  auto build = Levelled<LevelBuild>(1);
  const ResourceList& inputs = build->InResources();
  ASSERT_EQ(Names(inputs), (std::vector<std::string>{"Stone", "Wood"}));
  // A requirement becomes the slot's capacity, not its count: Stone 20 in the table means an empty
  // slot that takes 20 units.
  EXPECT_EQ(inputs[0]->Capacity(), 20);
  EXPECT_EQ(inputs[1]->Capacity(), 5);
  EXPECT_EQ(inputs[1]->Count(), 0);
  EXPECT_TRUE(inputs[1]->InResource());
  // A level outside the table gives an empty list instead of failing.
  EXPECT_TRUE(build->GetLevelResources(7).empty());
}

TEST_F(LevelBuildTest, MaximumLevelIsTheTableSize) {
  auto build = Levelled<LevelBuild>(2);
  EXPECT_EQ(build->GetMaxLevel(), 3);
  EXPECT_FALSE(build->IsMaxLevel());
  EXPECT_TRUE(build->CanLevelUp());
  // The highest key is 2, yet level 2 can still go up: the maximum equals the number of entries,
  // one past the last key.
  build->SetLevel(3);
  EXPECT_TRUE(build->IsMaxLevel());
  EXPECT_FALSE(build->CanLevelUp());
  // The flag is forced on at the maximum level to show that CheckLevelUp clears it there.
  build->SetNeedLevelUp(true);
  build->CheckLevelUp();
  EXPECT_FALSE(build->NeedLevelUp());
}

TEST_F(LevelBuildTest, DeliveringTheLastUnitAsksForALevelUpOnce) {
  auto build = Levelled<LevelBuild>(1);
  std::vector<std::string> events;
  auto need = build->OnNeedLevelUp.Connect([&] { events.push_back("need"); });
  auto count = build->OnResourceCountChanged.Connect([&] { events.push_back("count"); });

  // The slot takes 20 of the 25 offered and the return value reports the accepted part, so a
  // caller has to keep the other 5.
  EXPECT_EQ(build->AddResource(R("Stone"), 25), 20);
  EXPECT_FALSE(build->NeedLevelUp());
  EXPECT_EQ(build->AddResource(R("Wood"), 5), 5);
  EXPECT_TRUE(build->NeedLevelUp());
  // The list covers both deliveries together. The request for a level-up appears once, and one
  // more count event still follows it.
  EXPECT_EQ(events, (std::vector<std::string>{"count", "count", "need", "count"}));
  events.clear();
  EXPECT_EQ(build->AddResource(R("Wood"), 5), 0);
  EXPECT_TRUE(events.empty()) << "a refused delivery does not re-check";
}

TEST_F(LevelBuildTest, LevelUpConsumesTheRequirementsAndRaisesTheLevelCallbacks) {
  auto build = Levelled<LevelBuild>(1);
  build->AddResource(R("Stone"), 20);
  build->AddResource(R("Wood"), 5);
  std::vector<std::string> events;
  auto up = build->OnLevelUp.Connect([&](int level) { events.push_back("up " + std::to_string(level)); });
  auto upped = build->OnLevelUpped.Connect([&](int level) { events.push_back("upped " + std::to_string(level)); });
  auto lists = build->OnResourcesChanged.Connect([&] { events.push_back("list"); });

  // Going from level 1 to 2 drops the filled Stone and Wood slots and puts in level 2's Sand slot,
  // empty. Nothing delivered earlier carries over.
  build->LevelUp();
  EXPECT_EQ(build->Level(), 2);
  EXPECT_FALSE(build->NeedLevelUp());
  EXPECT_EQ(Names(build->InResources()), (std::vector<std::string>{"Sand"}));
  EXPECT_EQ(build->InResources()[0]->Count(), 0);
  // The order matters to listeners: the input list is announced first, then OnLevelUpped, then
  // OnLevelUp.
  EXPECT_EQ(events, (std::vector<std::string>{"list", "upped 2", "up 2"}));

  events.clear();
  // OnLevelUp fires even when the level does not change, so a handler that must react to real
  // changes belongs on OnLevelUpped.
  build->SetLevel(2);
  EXPECT_EQ(events, (std::vector<std::string>{"up 2"})) << "the same level raises OnLevelUp only";
}

TEST_F(LevelBuildTest, SpriteFollowsTheConstructionPhase) {
  auto build = Levelled<LevelBuild>(1);
  build->SetSprite("built");
  build->SetBaseSprite("scaffold");
  // A base level of 1 makes level 1 still count as construction. Level 2, the first one above it,
  // switches to the normal sprite and is the edge level.
  build->SetBaseBuildLevel(1);
  EXPECT_EQ(build->GetSprite(), "scaffold");
  EXPECT_TRUE(build->IsBaseBuild());
  build->SetLevel(2);
  EXPECT_EQ(build->GetSprite(), "built");
  EXPECT_TRUE(build->IsBaseEdgeBuild());
}

TEST_F(LevelBuildTest, LoadingAColonyBuildingKeepsDeliveriesAcrossATableChange) {
  auto colony = Make<ColonyBuild>("Colony");
  colony->SetLevelsIOS(Table({{0, {{"Stone", 25}, {"Wood", 10}}}}));
  SavedBuild saved;
  saved.level = 0;
  saved.needLevelUp = true;
  // The save disagrees with the table, which now wants Stone 25 and Wood 10. Sand is no longer
  // required and is dropped, Stone keeps its stored count of 30 but takes the table's capacity of
  // 25, and Wood is added empty. A count can therefore exceed its capacity after a load.
  saved.inResources = {StoredResource{"Sand", 4, 10, true, 0}, StoredResource{"Stone", 30, 40, true, 0}};
  int needs = 0;
  // Connected before CopyValues because the signal is raised during the load itself.
  auto need = colony->OnNeedLevelUp.Connect([&] { ++needs; });

  colony->CopyValues(saved);
  ASSERT_EQ(Names(colony->InResources()), (std::vector<std::string>{"Stone", "Wood"}));
  EXPECT_EQ(colony->InResources()[0]->Count(), 30);
  EXPECT_EQ(colony->InResources()[0]->Capacity(), 25);
  EXPECT_EQ(colony->InResources()[1]->Count(), 0);
  EXPECT_EQ(colony->InResources()[1]->Capacity(), 10);
  // The flag comes back true although Wood stands at 0 of 10, so it follows the stored value here
  // and not the merged slots.
  EXPECT_TRUE(colony->NeedLevelUp());
  EXPECT_EQ(needs, 1);
}

TEST_F(LevelBuildTest, LoadingWithoutStoredInputsTakesTheLevelsRequirementsOnlyWhenItHasNone) {
  SavedBuild saved;
  saved.level = 2;
  auto bare = Levelled<LevelBuild>(0);
  // Levelled has already put in level 0's Stone; clearing it is what lets the load fill in level
  // 2's Sand.
  bare->SetInResources({});
  bare->CopyValues(saved);
  EXPECT_EQ(bare->Level(), 2);
  EXPECT_EQ(Names(bare->InResources()), (std::vector<std::string>{"Sand"}));

  // A plain levelled building keeps the template's inputs; only the colony kinds reconcile them.
  auto authored = Levelled<LevelBuild>(0);
  authored->CopyValues(saved);
  EXPECT_EQ(Names(authored->InResources()), (std::vector<std::string>{"Stone"}));
}

TEST_F(LevelBuildTest, HouseAndPowerStationRaiseTheirCapacityOnEitherSideOfTheLevel) {
  auto house = Levelled<HouseBuild>(0);
  house->SetLevelUpResourceIncrease(3);
  auto station = Levelled<PowerStationBuild>(0);
  station->SetLevelUpResourceIncrease(4);
  // Both start at -1, which differs from every expected capacity, so a handler that never ran
  // would fail the checks below.
  int peopleSeen = -1;
  int electricitySeen = -1;
  auto h = house->OnLevelUp.Connect([&](int) { peopleSeen = globals.people.Capacity(); });
  auto s = station->OnLevelUp.Connect([&](int) { electricitySeen = globals.electricity.Capacity(); });

  house->LevelUp();
  station->LevelUp();
  // Both capacities begin at 10, giving 10 + 3 = 13 and 10 + 4 = 14. An OnLevelUp handler of a
  // house still reads the old 10, while one of a power station already reads 14.
  EXPECT_EQ(globals.people.Capacity(), 13);
  EXPECT_EQ(peopleSeen, 10) << "the house's increase comes after the level";
  EXPECT_EQ(globals.electricity.Capacity(), 14);
  EXPECT_EQ(electricitySeen, 14) << "the power station's increase comes first";
  EXPECT_EQ(house->GetResource(), &globals.people);
  EXPECT_EQ(station->GetResource(), &globals.electricity);
}

TEST_F(LevelBuildTest, ResearchCenterGrantsTheBanksOfTheLevelItLeaves) {
  auto center = Levelled<ResearchCenterBuild>(1);
  // The grant is looked up by level and not by position: the second entry, for level 1, is paid
  // first.
  center->SetLevelBanks({{2, 50}, {1, 7}});
  globals.banks.SetCount(990);
  center->LevelUp();  // leaves level 1
  EXPECT_EQ(globals.banks.Count(), 997);
  center->LevelUp();  // leaves level 2: the Banks capacity of 1000 limits the grant
  // 997 + 50 would be 1047; the part above the capacity is lost.
  EXPECT_EQ(globals.banks.Count(), 1000);
  EXPECT_EQ(center->Level(), 3);
  EXPECT_EQ(center->GetLevelBanks(5), 0);
}

TEST_F(LevelBuildTest, WithoutWiredGlobalsLevelUpsStillAdvance) {
  // Cleared before the house is made. The fixture's own globals object still exists, so the last
  // check can show that its capacity was left at 10.
  services.globals = nullptr;
  auto house = Levelled<HouseBuild>(0);
  house->SetLevelUpResourceIncrease(3);
  house->LevelUp();
  EXPECT_EQ(house->Level(), 1);
  EXPECT_EQ(globals.people.Capacity(), 10);
}

TEST_F(LevelBuildTest, LevelTableReaderSkipsBadEntriesAndKeepsOrder) {
  // The capture has to exist before the read, since the messages are logged while the table is
  // parsed.
  log::Capture capture;
  // Under "1" only the last entry survives: the others have an unknown name, a plain string as the
  // resource, or no count. "two" is not a number and "3" holds an object instead of a list, so
  // both levels are dropped whole and two remain.
  auto table = ReadLevelTable(R"({
    "0": [{"Resource": {"Name": "Wood", "Title": {}}, "Count": 5}, {"Resource": {"Name": "Stone"}, "Count": 9}],
    "1": [{"Resource": {"Name": "Basalt"}, "Count": 1}, {"Resource": "Stone", "Count": 1},
          {"Resource": {"Name": "Sand"}}, {"Resource": {"Name": "Sand"}, "Count": 2}],
    "two": [],
    "3": {"Resource": {"Name": "Stone"}, "Count": 1}
  })",
                              "Save/BuildLevels/Test", *catalogue);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), 2u);
  ASSERT_EQ(table->at(0).size(), 2u);
  // Compared by address: the table points at the catalogue's own resource and holds no copy of it.
  EXPECT_EQ(table->at(0)[0].resource, &R("Wood"));
  EXPECT_EQ(table->at(0)[1].count, 9);
  ASSERT_EQ(table->at(1).size(), 1u);
  EXPECT_EQ(table->at(1)[0].resource, &R("Sand"));
  EXPECT_TRUE(capture.Contains("Basalt"));
  EXPECT_TRUE(capture.Contains("\"two\" is not a level"));

  // A root that is not an object, or text that breaks off, fails the whole read, unlike a single
  // bad entry.
  EXPECT_FALSE(ReadLevelTable("[1, 2]", "list", *catalogue));
  EXPECT_FALSE(ReadLevelTable("{\"0\": [", "cut", *catalogue));
}

TEST_F(LevelBuildTest, LoadLevelTableReachesClonesMadeBefore) {
  auto build = Make<LevelBuild>("Bakery");
  // Cloned before any table is loaded, so the clone can only see the levels if both share the same
  // table.
  auto clone = build->Clone();
  platform::testing::MemoryDataFiles files;
  EXPECT_FALSE(LoadLevelTable(*build, files, *catalogue));
  files.Add("Save/BuildLevels/Bakery", R"({"0": [{"Resource": {"Name": "Stone"}, "Count": 3}], "1": []})");
  EXPECT_TRUE(LoadLevelTable(*build, files, *catalogue));
  auto* levelledClone = dynamic_cast<LevelBuild*>(clone.get());
  ASSERT_NE(levelledClone, nullptr);
  // Level 1 has an empty list but still counts, which makes the maximum 2.
  EXPECT_EQ(levelledClone->GetMaxLevel(), 2);
  EXPECT_EQ(&levelledClone->LevelsIOS(), &build->LevelsIOS());
}

}  // namespace
}  // namespace quorvale::economy
