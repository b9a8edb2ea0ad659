#pragma once

#include <functional>

#include "base/signal.h"

namespace quorvale::platform {

// Work spread over frames, on game time, always on the main thread. Each call returns a scoped handle: destroying
// it cancels the work (Release() it for fire-and-forget work that may outlive the caller's handle).
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  // Runs `action` once, `seconds` of game time from now (0: at the next advance).
  [[nodiscard]] virtual Connection Delay(double seconds, std::function<void()> action) = 0;
  // Runs `action` after `firstDelay` seconds, then every `interval` seconds.
  [[nodiscard]] virtual Connection Repeat(double firstDelay, double interval, std::function<void()> action) = 0;
  // Calls `step` once per frame with the frame time until it returns false.
  [[nodiscard]] virtual Connection Routine(std::function<bool(float deltaTime)> step) = 0;
  // Checks `condition` once per frame and runs `action` the first time it holds.
  [[nodiscard]] virtual Connection WaitUntil(std::function<bool()> condition, std::function<void()> action) = 0;
};

}  // namespace quorvale::platform
