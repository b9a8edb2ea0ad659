/*
 * Advances a frame scheduler by hand and checks what ran, in which order and at what game time.
 * One Advance runs the delays and repeats that are due, then finished waits and routines. Work
 * scheduled by a callback waits for the next Advance. Each handle owns its work: destroying or
 * disconnecting it cancels the work, unless it was released first. Most frame times are exact in
 * binary where a test compares times for equality.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/frame_scheduler.h"

namespace quorvale::platform {
namespace {

class FrameSchedulerTest : public ::testing::Test {
 protected:
  std::function<void()> Note(std::string what) {
    return [this, what = std::move(what)] { trace.push_back(what); };
  }

  FrameScheduler scheduler;
  std::vector<std::string> trace;
};

TEST_F(FrameSchedulerTest, DueWorkRunsByDueTimeThenBySchedulingOrder) {
  auto late = scheduler.Delay(1.0, Note("late"));
  auto tieFirst = scheduler.Delay(0.5, Note("tie first"));
  // Scheduled third and true from the start, the wait still runs after all four delays, even the
  // one due at 1.0.
  auto waitFor = scheduler.WaitUntil([] { return true; }, Note("wait"));
  auto early = scheduler.Delay(0.25, Note("early"));
  auto tieSecond = scheduler.Delay(0.5, Note("tie second"));
  auto routine = scheduler.Routine([this](float) {
    trace.push_back("routine");
    return false;
  });
  scheduler.Advance(2.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"early", "tie first", "tie second", "late", "wait", "routine"}));
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST_F(FrameSchedulerTest, DelayWaitsForItsGameTime) {
  auto zero = scheduler.Delay(0.0, Note("zero"));
  auto later = scheduler.Delay(0.5, Note("later"));
  scheduler.Advance(0.0f);
  EXPECT_EQ(trace, std::vector<std::string>{"zero"});
  scheduler.Advance(0.25f);
  EXPECT_EQ(trace.size(), 1u);
  // The clock reaches exactly 0.5 here, and a delay is due at its time, not only after it.
  scheduler.Advance(0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"zero", "later"}));
  scheduler.Advance(5.0f);
  EXPECT_EQ(trace.size(), 2u);
}

TEST_F(FrameSchedulerTest, RepeatKeepsItsGridAndRunsAtMostOncePerAdvance) {
  std::vector<double> ticks;
  // Now gives the time the frame has reached, not the time the tick was due: the tick due at 1
  // records 1.125.
  auto repeat = scheduler.Repeat(1.0, 1.0, [&] { ticks.push_back(scheduler.Now()); });
  // Frames of 0.375 s never land on the grid; ticks must not drift later and later.
  for (int i = 0; i < 16; ++i) {
    scheduler.Advance(0.375f);
  }
  // Each due time is counted from the grid, not from the last tick. Counting from 2.25 would make
  // the third tick due at 3.25 and run it at 3.375 instead of 3.0.
  EXPECT_EQ(ticks, (std::vector<double>{1.125, 2.25, 3.0, 4.125, 5.25, 6.0}));
  // A paused game comes back with one huge frame: one tick, then back on the original grid (7, 8, ...).
  ticks.clear();
  // The clock goes from 6.0 to 106.25, and the ticks due from 7 to 106 become a single one. The
  // next is due at 107, so 106.75 brings nothing and 107.0 does.
  scheduler.Advance(100.25f);
  EXPECT_EQ(ticks.size(), 1u);
  scheduler.Advance(0.5f);
  EXPECT_EQ(ticks.size(), 1u);
  scheduler.Advance(0.25f);
  EXPECT_EQ(ticks, (std::vector<double>{106.25, 107.0}));
}

TEST_F(FrameSchedulerTest, RoutineGetsEachFrameTimeUntilItReturnsFalse) {
  std::vector<float> seen;
  auto routine = scheduler.Routine([&](float dt) {
    seen.push_back(dt);
    // The third call returns false and ends the routine, so the frame of 1.0 never reaches it.
    return seen.size() < 3;
  });
  for (float dt : {0.5f, 0.25f, 0.125f, 1.0f}) {
    scheduler.Advance(dt);
  }
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.25f, 0.125f}));
}

TEST_F(FrameSchedulerTest, WaitUntilChecksEveryFrameAndRunsOnce) {
  bool ready = false;
  int checks = 0;
  auto wait = scheduler.WaitUntil(
      [&] {
        ++checks;
        return ready;
      },
      Note("ready"));
  scheduler.Advance(0.1f);
  scheduler.Advance(0.1f);
  EXPECT_TRUE(trace.empty());
  ready = true;
  scheduler.Advance(0.1f);
  scheduler.Advance(0.1f);
  EXPECT_EQ(trace, std::vector<std::string>{"ready"});
  // Two checks fail and the third succeeds; the fourth Advance no longer asks.
  EXPECT_EQ(checks, 3);
}

TEST_F(FrameSchedulerTest, DestroyingTheHandleCancels) {
  {
    auto delay = scheduler.Delay(0.0, Note("delay"));
    auto repeat = scheduler.Repeat(0.0, 0.1, Note("repeat"));
    auto routine = scheduler.Routine([this](float) {
      trace.push_back("routine");
      return true;
    });
    auto wait = scheduler.WaitUntil([] { return true; }, Note("wait"));
    EXPECT_EQ(scheduler.ActiveCount(), 4u);
  }
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
  scheduler.Advance(1.0f);
  EXPECT_TRUE(trace.empty());

  // Release detaches the work from its handle, so the temporary can die at the end of this
  // statement without cancelling the delay.
  scheduler.Delay(0.5, Note("released")).Release();
  scheduler.Advance(1.0f);
  EXPECT_EQ(trace, std::vector<std::string>{"released"});
}

TEST_F(FrameSchedulerTest, CallbacksScheduleAndCancelDuringTheAdvance) {
  Connection victim;
  Connection chained;
  Connection self;
  auto first = scheduler.Delay(0.0, [&] {
    trace.push_back("first");
    // The victim is due in this same Advance, right after first, so cancelling must also reach
    // work that is already due.
    victim.Disconnect();
    // Due at once, but scheduled during the advance: it waits for the next one.
    chained = scheduler.Delay(0.0, Note("chained"));
  });
  victim = scheduler.Delay(0.0, Note("victim"));
  // With an interval of 0 the repeat is due again at once, and it disconnects its own handle while
  // its callback is still running.
  self = scheduler.Repeat(0.0, 0.0, [&] {
    trace.push_back("self");
    self.Disconnect();
  });
  scheduler.Advance(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "self"}));
  scheduler.Advance(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "self", "chained"}));
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST_F(FrameSchedulerTest, ZeroDelayThatReschedulesItselfRunsOncePerAdvance) {
  int runs = 0;
  Connection handle;
  std::function<void()> again = [&] {
    ++runs;
    // Replaces the handle of the delay that is running right now. If the new delay ran in the same
    // Advance, that Advance would never end; two calls must give exactly two runs.
    handle = scheduler.Delay(0.0, again);
  };
  handle = scheduler.Delay(0.0, again);
  scheduler.Advance(0.0f);
  scheduler.Advance(0.0f);
  EXPECT_EQ(runs, 2);
}

TEST_F(FrameSchedulerTest, HandleOutlivingTheSchedulerIsHarmless) {
  Connection handle;
  {
    FrameScheduler shortLived;
    handle = shortLived.Delay(1.0, [] {});
  }
  // The scheduler is already destroyed, so the handle must not reach into it, and it reports
  // itself as not connected.
  handle.Disconnect();
  EXPECT_FALSE(handle.Connected());
}

}  // namespace
}  // namespace quorvale::platform
