/*
 * Runs posted work on worker threads and passes each finished task through `_finished` to
 * RunContinuations. One mutex guards both queues, the pending count and the stop flag. Neither
 * work nor continuations run while it is held, so both may call Post.
 */
#include "platform/runtime/thread_pool_task_runner.h"

#include <exception>
#include <utility>

#include "base/log.h"

namespace quorvale::platform {

ThreadPoolTaskRunner::ThreadPoolTaskRunner(std::size_t workerCount) {
  // With no worker at all, posted work would never run.
  const std::size_t count = workerCount > 0 ? workerCount : 1;
  _workers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    _workers.emplace_back([this] { WorkerLoop(); });
  }
}

ThreadPoolTaskRunner::~ThreadPoolTaskRunner() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    _queue.clear();
  }
  _wake.notify_all();
  for (auto& worker : _workers) {
    worker.join();
  }
}

void ThreadPoolTaskRunner::Post(std::function<void()> work, std::function<void()> then) {
  {
    std::lock_guard lock(_mutex);
    _queue.push_back(Task{std::move(work), std::move(then)});
    ++_pending;
  }
  _wake.notify_one();
}

void ThreadPoolTaskRunner::RunContinuations() {
  std::deque<Finished> ready;
  {
    std::lock_guard lock(_mutex);
    // Work that finishes while these continuations run waits for the next call.
    ready.swap(_finished);
    // Failed tasks are counted off here too, and all of them before the first continuation runs.
    _pending -= ready.size();
  }
  for (auto& finished : ready) {
    if (finished.succeeded && finished.then) {
      finished.then();
    }
  }
}

std::size_t ThreadPoolTaskRunner::Pending() const {
  std::lock_guard lock(_mutex);
  return _pending;
}

void ThreadPoolTaskRunner::WorkerLoop() {
  while (true) {
    Task task;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_stopping) {
        return;
      }
      task = std::move(_queue.front());
      _queue.pop_front();
    }
    bool succeeded = true;
    try {
      if (task.work) {
        task.work();
      }
    } catch (const std::exception& error) {
      succeeded = false;
      log::Error("Background task failed: {}", error.what());
    } catch (...) {
      succeeded = false;
      log::Error("Background task failed with an unknown exception");
    }
    // Releases what the work captured on this thread, outside the lock and before its continuation
    // can run.
    task.work = nullptr;
    std::lock_guard lock(_mutex);
    _finished.push_back(Finished{std::move(task.then), succeeded});
  }
}

}  // namespace quorvale::platform
