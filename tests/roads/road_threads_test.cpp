#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hexmap/hex_helper.h"
#include "platform/runtime/thread_pool_task_runner.h"
#include "road_test_support.h"

namespace quorvale::roads::testing {
namespace {

// Road mode's proposals run on worker threads over a frozen road table while the main thread goes on changing the
// roads; each must find what the same search finds on the calling thread over the table as it was when asked.
TEST(RoadThreadsTest, ProposalsOnWorkersMatchTheSameSearchesInLineWhileRoadsChange) {
  platform::testing::MemoryPreferenceStore store;
  platform::HeadlessTileMap map;
  platform::FrameScheduler scheduler;
  quorvale::testing::RecordingToasts toasts;
  platform::ThreadPoolTaskRunner pool(4);
  platform::testing::ManualTaskRunner inline_;
  RoadController threaded({store, map, pool, scheduler}, SmallContent(), toasts, [] { return true; });
  RoadController reference({store, map, inline_, scheduler}, SmallContent(), toasts, [] { return true; });

  struct Asked {
    std::vector<Cell> expected;
    std::vector<Cell> found;
    // Along the roads, the search of the live table as it was when asked, which the frozen graph must agree with.
    std::optional<std::vector<Cell>> tableSearch;
    bool answered = false;
  };
  std::vector<std::unique_ptr<Asked>> asked;
  const auto ask = [&](Cell from, Cell to) {
    auto& entry = *asked.emplace_back(std::make_unique<Asked>());
    reference.SearchProposal(from, to, [&entry](std::vector<Cell> path) { entry.expected = std::move(path); });
    inline_.RunAll();
    inline_.RunContinuations();
    if (threaded.UpgradeMode()) {
      entry.tableSearch = hexmap::HexHelper::RoadPathFinding(from, to, threaded.RoadNeighbours());
    }
    threaded.SearchProposal(from, to, [&entry](std::vector<Cell> path) {
      entry.found = std::move(path);
      entry.answered = true;
    });
  };
  const auto lay = [](RoadController& roads, const std::vector<Cell>& path) {
    roads.SetPathWithDirection(path);
    roads.ConfirmRoad();
  };

  for (RoadController* roads : {&threaded, &reference}) {
    roads->SetUpgradeMode(true);
  }
  for (int row = 0; row < 12; ++row) {
    const std::vector<Cell> road = Line({0, row * 2, 0}, hexmap::Direction::RIGHT, 10 + row);
    // Both controllers change in step, between proposals still running on the workers.
    lay(threaded, road);
    lay(reference, road);
    ask(road.front(), road.back());
    ask(road.back(), {0, 0, 0});
    for (RoadController* roads : {&threaded, &reference}) {
      roads->SetUpgradeMode(row % 2 == 0);
    }
    ask({row, 0, 0}, {3, row * 2, 0});
    pool.RunContinuations();
  }
  while (pool.Pending() > 0) {
    std::this_thread::yield();
    pool.RunContinuations();
  }
  pool.RunContinuations();

  for (std::size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(asked[i]->answered);
    EXPECT_EQ(asked[i]->found, asked[i]->expected);
    if (asked[i]->tableSearch) {
      EXPECT_EQ(asked[i]->found, *asked[i]->tableSearch);
    }
  }
  EXPECT_FALSE(asked.front()->expected.empty());
}

}  // namespace
}  // namespace quorvale::roads::testing
