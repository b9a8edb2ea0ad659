#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/task_runner.h"

namespace quorvale::platform {

// A fixed set of worker threads. Continuations are queued as their work finishes and run, in that order, by
// RunContinuations on the thread that calls it (the main thread).
//
// Destruction drops work that has not started, waits for the work that is running, and runs no continuation.
class ThreadPoolTaskRunner : public TaskRunner {
 public:
  explicit ThreadPoolTaskRunner(std::size_t workerCount = 2);
  ~ThreadPoolTaskRunner() override;
  ThreadPoolTaskRunner(const ThreadPoolTaskRunner&) = delete;
  ThreadPoolTaskRunner& operator=(const ThreadPoolTaskRunner&) = delete;

  // Work that throws is logged and its continuation dropped.
  void Post(std::function<void()> work, std::function<void()> then) override;
  void RunContinuations() override;
  std::size_t Pending() const override;

 private:
  struct Task {
    std::function<void()> work;
    std::function<void()> then;
  };

  struct Finished {
    std::function<void()> then;
    // Failed work keeps its continuation only so that it is released on the main thread, never run.
    bool succeeded = true;
  };

  void WorkerLoop();

  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Task> _queue;
  std::deque<Finished> _finished;
  std::size_t _pending = 0;
  bool _stopping = false;
  std::vector<std::thread> _workers;
};

}  // namespace quorvale::platform
