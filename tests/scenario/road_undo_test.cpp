// Taking road changes back: each confirmed build, upgrade and deletion undone in reverse order leaves the road table,
// the stored roads and the storage exactly as they were before it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/wiring/road_mode_parts.h"
#include "hexmap/road.h"
#include "roads/road_commands.h"
#include "scenario/road_mode_fixture.h"

namespace quorvale::roads {
namespace {

using hexmap::Cell;

// Open ground well away from the shipped buildings.
const std::vector<Cell> kRow = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};

class RoadUndoTest : public ::testing::Test, public testing::RoadModeFixture {
 protected:
  // Hides the fixture member of the same name, so the calls in these tests go to the command
  // object wired into the game.
  RoadCommands& commands() { return *game.installer->roadMode().commands; }

  // Holds the road table by value, so later commands cannot alter an earlier snapshot.
  struct Snapshot {
    hexmap::RoadTable table;
    std::string stored;
    int32_t stone = 0;
    int32_t blocks = 0;
  };
  Snapshot Take() {
    // The order must match the fields: the last two are both int32_t, so swapping them would still
    // compile.
    return {roads().RoadNeighbours(), game.store().GetString(RoadController::SAVE_KEY, ""), Stock("Stone"),
            Stock("StoneBlock")};
  }
  void ExpectSame(const Snapshot& before, const std::string& step) {
    const Snapshot now = Take();
    EXPECT_TRUE(now.table == before.table) << step;
    // What is stored is what the map shows.
    const auto stored = hexmap::RoadTableFromJson(now.stored);
    // Guards the dereference below. A failed ASSERT leaves only this helper, and the calling test
    // carries on.
    ASSERT_TRUE(stored.has_value()) << step;
    EXPECT_TRUE(*stored == now.table) << step;
    EXPECT_EQ(now.stone, before.stone) << step;
    EXPECT_EQ(now.blocks, before.blocks) << step;
  }
};

TEST_F(RoadUndoTest, BuildUpgradeAndDeleteAreTakenBackInReverseOrder) {
  SetStock("Stone", 30);
  AddStockEntry("StoneBlock", 10);
  EXPECT_FALSE(commands().CanUndo());
  EXPECT_EQ(commands().Undo().reason, RoadCommands::REFUSED_NOTHING_TO_UNDO);

  const Snapshot start = Take();
  ASSERT_TRUE(commands().BuildRoad(kRow).done);
  const Snapshot built = Take();
  // Each step is first shown to change something; otherwise the comparison after its undo would
  // pass without proving anything.
  ASSERT_LT(built.stone, start.stone);
  // Every road level open, as for a player far up the profile's levels.
  roads().EnableRoadLevels(100);
  // Only the three middle cells are raised, so the row now has mixed levels.
  const services::CommandResult upgrade = commands().UpgradeRoad({kRow[1], kRow[2], kRow[3]});
  ASSERT_TRUE(upgrade.done) << Answer(upgrade);
  const Snapshot upgraded = Take();
  ASSERT_LT(upgraded.blocks, built.blocks);
  // One raised cell and one that was not, so undoing the deletion has to bring back two different
  // levels as well as the links.
  ASSERT_TRUE(commands().DeleteRoad({kRow[3], kRow[4]}).done);
  ASSERT_GT(Stock("Stone"), upgraded.stone) << "a deletion refunds stone";

  // Each undo takes back the latest remaining change, so the snapshots are compared from newest to
  // oldest.
  ASSERT_TRUE(commands().Undo().done);
  ExpectSame(upgraded, "the deletion undone");
  ASSERT_TRUE(commands().Undo().done);
  ExpectSame(built, "the upgrade undone");
  ASSERT_TRUE(commands().Undo().done);
  ExpectSame(start, "the road undone");
  EXPECT_FALSE(commands().CanUndo());
}

TEST_F(RoadUndoTest, ADeletionWhoseRefundIsSpentCannotBeTakenBack) {
  SetStock("Stone", 20);
  ASSERT_TRUE(commands().BuildRoad(kRow).done);
  const int32_t afterBuild = Stock("Stone");
  ASSERT_TRUE(commands().DeleteRoad(kRow).done);
  const Snapshot deleted = Take();
  // Measured rather than written down, so the test does not depend on the refund rate.
  const int32_t refunded = deleted.stone - afterBuild;
  ASSERT_GT(refunded, 0);
  // Undoing a deletion takes its refund back out of the storage. One Stone short of that gives the
  // refusal "Stone:1".
  SetStock("Stone", refunded - 1);

  const services::CommandResult refused = commands().Undo();
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(Answer(refused), "NotEnoughResources Stone:1");
  EXPECT_TRUE(roads().RoadNeighbours() == deleted.table) << "nothing changed";
  EXPECT_TRUE(commands().CanUndo()) << "the change stays to be taken back later";

  // Exactly the refund, so the undo goes through and leaves nothing in stock.
  SetStock("Stone", refunded);
  EXPECT_TRUE(commands().Undo().done);
  EXPECT_EQ(Stock("Stone"), 0);
  EXPECT_NE(roads().RoadNeighbours().Find(kRow[2]), nullptr);
}

}  // namespace
}  // namespace quorvale::roads
