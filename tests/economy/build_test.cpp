/*
 * Exercises Build through one quarry holding 40 of 50 Stone as input, 12 of 50 Sand as output and
 * an Oil output marked unlimited. Each test gets a fresh quarry from SetUp and drives one area:
 * delivery and loading, placement, restoring from a save, or cloning. Results are judged by the
 * returned amounts, the slot counts and how often the change signals fire. Time comes from the
 * fixture's manual clock, so a bought supply can be ended at an exact second.
 */
#include "economy/build.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "build_test_support.h"
#include "economy/saved_build.h"
#include "hexmap/hex_helper.h"

namespace quorvale::economy {
namespace {

using testing::BuildFixture;
using testing::Names;

class PlainBuildTest : public BuildFixture {
 protected:
  void SetUp() override {
    build = Make<Build>("Quarry");
    build->SetInResources(One(Slot("Stone", 40, 50, true)));
    ResourceList outputs;
    outputs.push_back(Slot("Sand", 12, 50, false));
    auto deposit = Slot("Oil", 5, 50, false);
    // Set while the local pointer still owns the slot; the move into the list on the next line
    // leaves it null.
    deposit->SetInfinity(true);
    outputs.push_back(std::move(deposit));
    build->SetOutResources(std::move(outputs));
    // Connected after both lists are in place, so whatever the setup itself raises is not counted
    // and every test starts from zero.
    counted = build->OnResourceCountChanged.Connect([this] { ++countChanges; });
  }

  std::unique_ptr<Build> build;
  int countChanges = 0;
  Connection counted;
};

TEST_F(PlainBuildTest, AddResourceAcceptsUpToCapacityAndOnlyIntoItsOwnInputs) {
  struct Case {
    const char* resource;
    int32_t deliver;
    int32_t accepted;
    int32_t stoneAfter;
    int changes;
  };
  // The rows run in order against the same build. The first finds room for 10 of the 30 Stone and
  // fills the slot from 40 to 50; the second finds it full. Wood has no slot, and Sand is an
  // output, so both are refused. The change count stays at 1 because a delivery that adds nothing
  // must not signal.
  for (const Case& c : {Case{"Stone", 30, 10, 50, 1}, Case{"Stone", 5, 0, 50, 1}, Case{"Wood", 10, 0, 50, 1},
                        Case{"Sand", 10, 0, 50, 1}}) {
    EXPECT_EQ(build->AddResource(R(c.resource), c.deliver), c.accepted) << c.resource;
    EXPECT_EQ(build->InResources()[0]->Count(), c.stoneAfter);
    EXPECT_EQ(countChanges, c.changes) << c.resource << " " << c.deliver;
  }
}

TEST_F(PlainBuildTest, RemoveResourceHonoursBoughtAndAuthoredUnlimitedSupply) {
  Resource* sand = build->FindOutResource(R("Sand"));
  // While the date lies ahead, 20 units leave although only 12 are in stock, and neither the count
  // nor the signal moves.
  sand->SetInfinityDate(kNow + 60);
  EXPECT_EQ(build->RemoveResource(R("Sand"), 20), 20);
  EXPECT_EQ(sand->Count(), 12);
  EXPECT_EQ(countChanges, 0);
  EXPECT_EQ(build->GetCountOutResource(R("Sand")), 12) << "a bought supply does not change the count";

  clock.AdvanceSeconds(60);  // the supply ends at the exact second
  // From here the stock limits the load: 12 of the 20 asked for, then 0 from the empty slot, which
  // raises no further signal.
  EXPECT_EQ(build->RemoveResource(R("Sand"), 20), 12);
  EXPECT_EQ(sand->Count(), 0);
  EXPECT_EQ(countChanges, 1);
  EXPECT_EQ(build->RemoveResource(R("Sand"), 20), 0);
  EXPECT_EQ(countChanges, 1);

  // Oil is unlimited by its flag, so the advanced clock does not matter: 7 units leave a stock of
  // 5. Its count is reported as INFINITE_COUNT, whereas a bought supply still reports the real 12.
  EXPECT_EQ(build->RemoveResource(R("Oil"), 7), 7);
  EXPECT_EQ(build->FindOutResource(R("Oil"))->Count(), 5);
  EXPECT_EQ(build->GetCountOutResource(R("Oil")), Build::INFINITE_COUNT);

  EXPECT_EQ(build->RemoveResource(R("Stone"), 5), 0) << "inputs are not loaded from";
  EXPECT_EQ(build->GetCountOutResource(R("Wood")), 0);
}

TEST_F(PlainBuildTest, SetPositionFreesEntranceAndRoadCellAndIsInBuildCoversTheAnchor) {
  hexmap::Cell entrance{4, 6, 0};
  build->SetEntranceDirection(hexmap::Direction::LEFT);
  hexmap::Cell road = hexmap::HexHelper::GetNeighbor(entrance, hexmap::Direction::LEFT);
  hexmap::Cell other{5, 5, 0};
  build->SetEntrancePosition(entrance);
  // The entrance is listed twice on purpose, and the road cell is the entrance's left neighbour;
  // only the unrelated cell may remain afterwards.
  build->SetPositions({other, entrance, road, entrance});
  // Comes last because the freeing of cells depends on the entrance, the direction and the cell
  // list set above.
  build->SetPosition({9, 9, 0}, {1.5f, 2.5f, 0.0f});

  EXPECT_EQ(build->RoadPosition(), road);
  // Every copy goes: one left behind would still block the road, and be dropped only by the next load.
  EXPECT_EQ(build->Positions(), (std::vector<hexmap::Cell>{other}));
  EXPECT_EQ(build->PositionWorld(), (hexmap::WorldPos{1.5f, 2.5f, 0.0f}));
  // The anchor was never in the cell list, so IsInBuild has to compare it separately from
  // Positions.
  EXPECT_TRUE(build->IsInBuild({9, 9, 0}));
  EXPECT_TRUE(build->IsInBuild(other));
  EXPECT_FALSE(build->IsInBuild(road));
  EXPECT_FALSE(build->IsInBuild({5, 5, 1})) << "all three coordinates count";
}

TEST_F(PlainBuildTest, CopyValuesTakesInputsWhenStoredAndOnlyTheBoughtSupplyOfOutputs) {
  int listChanges = 0;
  auto listened = build->OnResourcesChanged.Connect([&] { ++listChanges; });

  // No input list is stored here, so the Stone slot must survive untouched and the list signal
  // stay silent, while the entrance and cells are still taken over.
  SavedBuild empty;
  empty.entrancePosition = {3, 4, 0};
  empty.positions = {{1, 1, 0}};
  build->CopyValues(empty);
  EXPECT_EQ(Names(build->InResources()), (std::vector<std::string>{"Stone"}));
  EXPECT_EQ(build->InResources()[0]->Count(), 40);
  EXPECT_EQ(listChanges, 0);
  EXPECT_EQ(build->EntrancePosition(), (hexmap::Cell{3, 4, 0}));
  EXPECT_EQ(build->Positions(), (std::vector<hexmap::Cell>{{1, 1, 0}}));

  SavedBuild saved;
  // An empty slot keeps its place in the list, but Basalt, which the catalogue does not know, is
  // dropped: three stored entries become two.
  saved.inResources = {StoredResource{"Wood", 7, 20, true, 0}, std::nullopt, StoredResource{"Basalt", 1, 1, true, 0}};
  // The stored count of 49 differs from the live 12, so a restore that wrongly took it over would
  // show up below.
  saved.outResources = {{StoredResource{"Sand", 49, 50, true, kNow + 99}}};
  build->CopyValues(saved);
  EXPECT_EQ(Names(build->InResources()), (std::vector<std::string>{"Wood", "<absent>"}));
  EXPECT_EQ(build->InResources()[0]->Count(), 7);
  EXPECT_TRUE(build->InResources()[0]->InResource());
  EXPECT_EQ(listChanges, 1);
  const Resource* sand = build->FindOutResource(R("Sand"));
  EXPECT_EQ(sand->InfinityDate(), kNow + 99);
  EXPECT_EQ(sand->Count(), 12) << "stored output counts are not restored";
}

TEST_F(PlainBuildTest, CloneKeepsAuthoredValuesAndStartsWithoutPlacementOrListeners) {
  build->SetTitle("Build/Rock");
  build->SetSortingIndex(7);
  build->SetColonyLevel(2);
  build->SetEntranceDirection(hexmap::Direction::RIGHT);
  build->buildDescriptionTemplate = "views/description";
  build->SetEntrancePosition({1, 2, 0});
  build->SetPositions({{1, 2, 0}, {2, 2, 0}});
  build->SetPosition({2, 2, 0}, {1, 1, 0});

  auto clone = build->Clone();
  EXPECT_EQ(clone->KindName(), "Build");
  EXPECT_EQ(clone->Name(), "Quarry");
  EXPECT_EQ(clone->Title(), "Build/Rock");
  EXPECT_EQ(clone->SortingIndex(), 7);
  EXPECT_EQ(clone->ColonyLevel(), 2);
  EXPECT_EQ(clone->EntranceDirection(), hexmap::Direction::RIGHT);
  EXPECT_EQ(clone->GetBuildDescriptionTemplate(), "views/description");
  EXPECT_EQ(clone->Services(), &services);
  EXPECT_TRUE(clone->Positions().empty());
  EXPECT_EQ(clone->Position(), hexmap::Cell{});
  EXPECT_EQ(clone->EntrancePosition(), hexmap::Cell{});

  // These stop the test on a mismatch, since the lines below index into the lists.
  ASSERT_EQ(Names(clone->InResources()), Names(build->InResources()));
  ASSERT_EQ(Names(clone->OutResources()), Names(build->OutResources()));
  EXPECT_TRUE(clone->InResources()[0]->InResource());
  EXPECT_FALSE(clone->OutResources()[0]->InResource());
  EXPECT_TRUE(clone->OutResources()[1]->Infinity());
  // Copying a Resource appends "(Clone)" to its object name; equal names here mean that cloning a
  // build adds no further suffix.
  EXPECT_EQ(clone->InResources()[0]->ObjectName(), build->InResources()[0]->ObjectName());

  // The clone's records are its own and carry no listener of the template.
  clone->AddResource(R("Stone"), 5);
  EXPECT_EQ(build->InResources()[0]->Count(), 40);
  EXPECT_EQ(clone->InResources()[0]->Count(), 45);
  EXPECT_EQ(countChanges, 0);
}

}  // namespace
}  // namespace quorvale::economy
