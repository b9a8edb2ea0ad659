#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "platform/task_runner.h"

namespace quorvale::platform::testing {

// Background work that runs only when a test says so, on the test's thread. As with the real runner, a finished
// task's continuation waits for RunContinuations, so a test decides exactly in which frame a result lands.
class ManualTaskRunner : public TaskRunner {
 public:
  void Post(std::function<void()> work, std::function<void()> then) override;
  void RunContinuations() override;
  std::size_t Pending() const override { return _queued.size() + _finished.size(); }

  // Runs the oldest queued work; false when nothing was queued. Work that throws is logged and its continuation
  // dropped.
  bool RunNext();
  // Runs queued work until none is left (work posted by work included).
  void RunAll();
  std::size_t QueuedWork() const { return _queued.size(); }

 private:
  struct Task {
    std::function<void()> work;
    std::function<void()> then;
  };

  std::deque<Task> _queued;
  std::deque<std::function<void()>> _finished;
};

}  // namespace quorvale::platform::testing
