/*
 * Moves each task through two queues: Post fills _queued, RunNext runs the oldest work and hands
 * its continuation to _finished, and RunContinuations empties that.
 */
#include "platform/testing/manual_task_runner.h"

#include <exception>
#include <utility>

#include "base/log.h"

namespace quorvale::platform::testing {

void ManualTaskRunner::Post(std::function<void()> work, std::function<void()> then) {
  _queued.push_back(Task{std::move(work), std::move(then)});
}

void ManualTaskRunner::RunContinuations() {
  // Swapped out first, so a continuation that calls RunNext adds to a fresh queue and not to the
  // one being iterated.
  auto ready = std::exchange(_finished, {});
  for (auto& then : ready) {
    if (then) {
      then();
    }
  }
}

bool ManualTaskRunner::RunNext() {
  if (_queued.empty()) {
    return false;
  }
  // Taken off before it runs, because the work may Post more.
  Task task = std::move(_queued.front());
  _queued.pop_front();
  try {
    if (task.work) {
      task.work();
    }
  } catch (const std::exception& error) {
    log::Error("Background task failed: {}", error.what());
    // True means a task was taken, so RunAll carries on past a failure.
    return true;
  } catch (...) {
    log::Error("Background task failed with an unknown exception");
    return true;
  }
  // A task without a continuation still counts as pending until the next RunContinuations, like the real runner.
  _finished.push_back(std::move(task.then));
  return true;
}

void ManualTaskRunner::RunAll() {
  while (RunNext()) {
  }
}

}  // namespace quorvale::platform::testing
