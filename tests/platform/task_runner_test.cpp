/*
 * Exercises two task runners that share one contract: posted work runs first, and its continuation
 * runs later, on the thread that calls RunContinuations. The pool tests use real threads, so they
 * wait on atomics, promises and polling, while the manual runner tests take each step by hand and
 * record a trace of strings. Pending covers a task from Post until its continuation has run or
 * been dropped, so tests read zero as the sign that the work has settled. Work that throws is
 * expected to be logged and to lose its continuation.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "platform/runtime/thread_pool_task_runner.h"
#include "platform/testing/manual_task_runner.h"

namespace quorvale::platform {
namespace {

using namespace std::chrono_literals;

// Calls RunContinuations until `done` holds or two seconds pass.
template <typename Done>
bool PumpUntil(TaskRunner& runner, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    // Continuations run here on the test thread, so `done` may read plain variables that they
    // write, without locks or atomics.
    runner.RunContinuations();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(ThreadPoolTaskRunnerTest, WorkRunsOffTheMainThreadAndContinuesOnlyAtRunContinuations) {
  ThreadPoolTaskRunner runner;
  const auto mainThread = std::this_thread::get_id();
  std::atomic<bool> workDone = false;
  std::thread::id workThread;
  std::thread::id thenThread;
  bool continued = false;
  runner.Post(
      [&] {
        // Written before the workDone store, so the test thread, once it loads true, may read
        // workThread although it is not atomic.
        workThread = std::this_thread::get_id();
        workDone = true;
      },
      [&] {
        thenThread = std::this_thread::get_id();
        continued = true;
      });
  EXPECT_EQ(runner.Pending(), 1u);
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  // Polls the flag instead of using PumpUntil, which would run the continuation and spoil the
  // checks below.
  while (!workDone && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(workDone);
  // Finished, but nothing lands until the main thread asks.
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(continued);
  EXPECT_EQ(runner.Pending(), 1u);
  runner.RunContinuations();
  EXPECT_TRUE(continued);
  EXPECT_NE(workThread, mainThread);
  EXPECT_EQ(thenThread, mainThread);
  EXPECT_EQ(runner.Pending(), 0u);
}

TEST(ThreadPoolTaskRunnerTest, ContinuationsRunInCompletionOrder) {
  // Needs two workers: with one, the gated task would block it and the fast task could not start.
  ThreadPoolTaskRunner runner(2);
  std::promise<void> releaseSlow;
  auto slowGate = releaseSlow.get_future().share();
  std::atomic<bool> fastDone = false;
  std::vector<std::string> order;
  runner.Post([slowGate] { slowGate.wait(); }, [&] { order.push_back("slow"); });
  runner.Post([&] { fastDone = true; }, [&] { order.push_back("fast"); });
  ASSERT_TRUE(PumpUntil(runner, [&] { return order.size() == 1; }));
  releaseSlow.set_value();
  ASSERT_TRUE(PumpUntil(runner, [&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST(ThreadPoolTaskRunnerTest, ManyTasksAllContinueWithTheirResults) {
  ThreadPoolTaskRunner runner(3);
  // No square is -1, so a slot that no continuation wrote fails the comparison.
  std::vector<int> results(200, -1);
  for (int i = 0; i < 200; ++i) {
    runner.Run<int>([i] { return i * i; }, [&results, i](int value) { results[i] = value; });
  }
  ASSERT_TRUE(PumpUntil(runner, [&] { return runner.Pending() == 0; }));
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(results[i], i * i);
  }
}

TEST(ThreadPoolTaskRunnerTest, ThrowingWorkIsLoggedAndItsContinuationDropped) {
  log::Capture capture;
  ThreadPoolTaskRunner runner(1);
  bool failedContinued = false;
  bool nextContinued = false;
  // With a single worker, the second task runs after the throwing one and shows that the queue
  // keeps moving.
  runner.Post([] { throw std::runtime_error("search exploded"); }, [&] { failedContinued = true; });
  runner.Post([] {}, [&] { nextContinued = true; });
  ASSERT_TRUE(PumpUntil(runner, [&] { return runner.Pending() == 0; }));
  EXPECT_FALSE(failedContinued);
  EXPECT_TRUE(nextContinued);
  EXPECT_TRUE(capture.Contains("search exploded"));
}

TEST(ThreadPoolTaskRunnerTest, DestructionDropsQueuedWorkAndRunsNoContinuation) {
  std::promise<void> releaseFirst;
  auto gate = releaseFirst.get_future().share();
  std::atomic<bool> firstStarted = false;
  std::atomic<int> laterRuns = 0;
  bool continued = false;
  auto captured = std::make_shared<int>(0);
  std::thread release;
  {
    // One worker, so while the first task waits at the gate the five later ones stay queued.
    ThreadPoolTaskRunner runner(1);
    runner.Post(
        [&, gate] {
          firstStarted = true;
          gate.wait();
        },
        [&, captured] { continued = true; });
    for (int i = 0; i < 5; ++i) {
      runner.Post([&] { ++laterRuns; }, [&] { continued = true; });
    }
    // Destruction must not begin until the first task is running, or it would count as queued work
    // and could be dropped too.
    while (!firstStarted) {
      std::this_thread::sleep_for(1ms);
    }
    // Let the running work finish only once destruction has begun.
    release = std::thread([&] {
      std::this_thread::sleep_for(100ms);
      releaseFirst.set_value();
    });
  }
  release.join();
  EXPECT_EQ(laterRuns, 0);
  EXPECT_FALSE(continued);
  // One owner left means the dropped continuation, and the copy of the pointer it held, has been
  // destroyed.
  EXPECT_EQ(captured.use_count(), 1);
}

class ManualTaskRunnerTest : public ::testing::Test {
 protected:
  testing::ManualTaskRunner runner;
  std::vector<std::string> trace;
};

TEST_F(ManualTaskRunnerTest, WorkRunsOnDemandAndContinuesAtRunContinuations) {
  runner.Post([&] { trace.push_back("work a"); }, [&] { trace.push_back("then a"); });
  runner.Post([&] { trace.push_back("work b"); }, [&] { trace.push_back("then b"); });
  runner.RunContinuations();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(runner.Pending(), 2u);

  EXPECT_TRUE(runner.RunNext());
  EXPECT_EQ(trace, std::vector<std::string>{"work a"});
  EXPECT_EQ(runner.QueuedWork(), 1u);
  // Still two: b waits for its work and a for its continuation, while QueuedWork counts just b.
  EXPECT_EQ(runner.Pending(), 2u);
  runner.RunContinuations();
  EXPECT_EQ(trace, (std::vector<std::string>{"work a", "then a"}));

  runner.RunAll();
  EXPECT_FALSE(runner.RunNext());
  runner.RunContinuations();
  EXPECT_EQ(trace, (std::vector<std::string>{"work a", "then a", "work b", "then b"}));
  EXPECT_EQ(runner.Pending(), 0u);
}

TEST_F(ManualTaskRunnerTest, WorkPostedDuringRunAllAndContinuationsPostingMore) {
  runner.Post(
      [&] {
        trace.push_back("outer");
        runner.Post([&] { trace.push_back("inner"); }, {});
      },
      [&] {
        trace.push_back("then outer");
        runner.Post([&] { trace.push_back("from continuation"); }, {});
      });
  // Drains until the queue is empty, so the inner task posted by the outer one runs in the same
  // call.
  runner.RunAll();
  EXPECT_EQ(trace, (std::vector<std::string>{"outer", "inner"}));
  runner.RunContinuations();
  EXPECT_EQ(runner.QueuedWork(), 1u);
  runner.RunAll();
  runner.RunContinuations();
  EXPECT_EQ(trace, (std::vector<std::string>{"outer", "inner", "then outer", "from continuation"}));
  EXPECT_EQ(runner.Pending(), 0u);
}

TEST_F(ManualTaskRunnerTest, ThrowingWorkIsLoggedAndItsContinuationDropped) {
  log::Capture capture;
  runner.Post([] { throw std::runtime_error("no path"); }, [&] { trace.push_back("then"); });
  // True means that a task was taken from the queue, even though it threw.
  EXPECT_TRUE(runner.RunNext());
  runner.RunContinuations();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_TRUE(capture.Contains("no path"));
}

}  // namespace
}  // namespace quorvale::platform
