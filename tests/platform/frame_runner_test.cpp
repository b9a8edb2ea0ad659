/*
 * Drives a frame runner by hand, with chosen frame times and a task runner that works only when
 * told, and compares the recorded callbacks with an expected list. The tests pin the order inside
 * one Step, the treatment of unusable frame times, changes made to the updaters during a frame and
 * the moment a background result arrives. The last test plays one script twice and needs equal
 * traces. Handles stay in locals because destroying one cancels its callback.
 */
#include "platform/runtime/frame_runner.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/manual_task_runner.h"

namespace quorvale::platform {
namespace {

class FrameRunnerTest : public ::testing::Test {
 protected:
  std::function<void()> Note(std::string what) {
    return [this, what = std::move(what)] { trace.push_back(what); };
  }

  // The runner is built on tasks, so tasks comes first: it is constructed before the runner and
  // destroyed after it.
  testing::ManualTaskRunner tasks;
  FrameRunner runner{tasks};
  std::vector<std::string> trace;
};

TEST_F(FrameRunnerTest, OneFrameRunsInItsFixedOrder) {
  // Everything is registered in the reverse of the order it must run in.
  tasks.Post([] {}, Note("continuation"));
  // Runs the posted work now, so that only its continuation is left for Step to deliver.
  tasks.RunAll();
  auto tween = runner.tweens().TweenFloat(0.0f, 1.0f, {.duration = 1.0f}, [this](float) { trace.push_back("tween"); });
  auto routine = runner.scheduler().Routine([this](float) {
    trace.push_back("routine");
    return false;
  });
  auto delay = runner.scheduler().Delay(0.0, Note("delay"));
  auto first = runner.AddUpdater([this](float) { trace.push_back("updater 1"); });
  auto second = runner.AddUpdater([this](float) { trace.push_back("updater 2"); });

  runner.Step(0.5f);
  EXPECT_EQ(trace, (std::vector<std::string>{"updater 1", "updater 2", "delay", "routine", "tween", "continuation"}));
}

TEST_F(FrameRunnerTest, CountsFramesAndGameTime) {
  std::vector<double> seenTimes;
  auto updater = runner.AddUpdater([&](float dt) {
    EXPECT_EQ(dt, runner.DeltaTime());
    seenTimes.push_back(runner.Time());
  });
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The negative, NaN and infinite times each count as a frame of length 0, so time ends at 0.25 +
  // 0.5 = 0.75. Time already includes the current frame when an updater runs: the first sees 0.25,
  // not 0.
  for (float dt : {0.25f, -1.0f, 0.5f, nan, std::numeric_limits<float>::infinity()}) {
    runner.Step(dt);
  }
  EXPECT_EQ(runner.FrameCount(), 5u);
  EXPECT_DOUBLE_EQ(runner.Time(), 0.75);
  EXPECT_EQ(runner.DeltaTime(), 0.0f);
  EXPECT_EQ(seenTimes, (std::vector<double>{0.25, 0.25, 0.75, 0.75, 0.75}));
}

TEST_F(FrameRunnerTest, UpdatersAddedOrRemovedDuringAFrame) {
  Connection added;
  Connection doomed;
  auto adder = runner.AddUpdater([&](float) {
    trace.push_back("adder");
    if (!added.Connected()) {
      added = runner.AddUpdater([this](float) { trace.push_back("added"); });
    }
    // Removed before its turn in the first frame, doomed never runs. The second frame disconnects
    // it again, which has no effect.
    doomed.Disconnect();
  });
  doomed = runner.AddUpdater([this](float) { trace.push_back("doomed"); });
  runner.Step(0.1f);
  EXPECT_EQ(trace, std::vector<std::string>{"adder"});
  runner.Step(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"adder", "adder", "added"}));
}

TEST_F(FrameRunnerTest, BackgroundResultLandsOnlyAtTheEndOfAFrame) {
  int result = 0;
  tasks.Run<int>([] { return 42; }, [&](int value) { result = value; });
  runner.Step(0.1f);
  EXPECT_EQ(result, 0);
  // The work is done after this, but its result waits for a Step, and the updaters of that Step
  // still see 0.
  tasks.RunNext();
  EXPECT_EQ(result, 0);
  auto updater = runner.AddUpdater([&](float) { trace.push_back("updater saw " + std::to_string(result)); });
  runner.Step(0.1f);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(trace, std::vector<std::string>{"updater saw 0"});
  EXPECT_EQ(tasks.Pending(), 0u);
}

TEST_F(FrameRunnerTest, AppEventsAndQuitRequest) {
  std::vector<AppEvent> events;
  auto listener = runner.AppEvents().Connect([&](AppEvent event) { events.push_back(event); });
  runner.RaiseAppEvent(AppEvent::FocusLost);
  runner.RaiseAppEvent(AppEvent::FocusGained);
  EXPECT_EQ(events, (std::vector<AppEvent>{AppEvent::FocusLost, AppEvent::FocusGained}));
  EXPECT_FALSE(runner.QuitRequested());
  runner.RequestQuit();
  EXPECT_TRUE(runner.QuitRequested());
  // Quitting is the face's to raise, after it sees the request.
  EXPECT_EQ(events.size(), 2u);
}

// The same script over the same frame times gives the same trace, frame for frame.
std::vector<std::string> RunScript() {
  testing::ManualTaskRunner tasks;
  FrameRunner runner(tasks);
  std::vector<std::string> trace;
  std::vector<Connection> handles;
  for (int i = 0; i < 6; ++i) {
    handles.push_back(runner.scheduler().Repeat(0.1 * i, 0.3 + 0.05 * i, [&trace, &runner, i] {
      // The frame number in the entry exposes a repeat that slips by a single frame.
      trace.push_back(std::to_string(runner.FrameCount()) + ":repeat" + std::to_string(i));
    }));
    handles.push_back(runner.tweens().TweenFloat(
        0.0f, 1.0f, {.duration = 0.2f * (i + 1), .loops = -1},
        [&trace, i](float v) { trace.push_back("tween" + std::to_string(i) + "=" + std::to_string(v)); }));
  }
  for (int frame = 0; frame < 40; ++frame) {
    runner.Step(frame % 3 == 0 ? 0.05f : 0.0333f);
  }
  return trace;
}

TEST(FrameRunnerDeterminismTest, SameScriptSameTrace) {
  const auto first = RunScript();
  // Six tweens reporting once in each of 40 frames would make 240 entries, so a longer trace shows
  // that repeats ran too.
  EXPECT_GT(first.size(), 240u);
  EXPECT_EQ(first, RunScript());
}

}  // namespace
}  // namespace quorvale::platform
