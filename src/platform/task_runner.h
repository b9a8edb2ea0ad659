#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace quorvale::platform {

// Background work whose result is applied on the main thread. `work` runs off the main thread and must only touch
// what it was given (a frozen copy); `then` runs on the main thread, in the frame after the work finished.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  virtual void Post(std::function<void()> work, std::function<void()> then) = 0;
  // Runs the continuations of finished work; the frame loop calls this once per frame.
  virtual void RunContinuations() = 0;
  // Number of posted tasks whose continuation has not run yet.
  virtual std::size_t Pending() const = 0;

  // Typed convenience: the result of `work` is handed to `then`.
  template <typename R>
  void Run(std::function<R()> work, std::function<void(R)> then) {
    auto result = std::make_shared<std::optional<R>>();
    Post([result, work = std::move(work)] { result->emplace(work()); },
         [result, then = std::move(then)] { then(std::move(**result)); });
  }
};

}  // namespace quorvale::platform
