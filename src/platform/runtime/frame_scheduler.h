#pragma once

#include <cstddef>
#include <memory>

#include "platform/scheduler.h"

namespace quorvale::platform {

// Delays, repeats, routines and waits on game time, moved by Advance once per frame.
//
// Order within one advance is fixed: first the delays and repeats that fell due, by due time and then by the order
// they were scheduled in; then routines and waits, in the order they were scheduled in. Work scheduled during an
// advance is first considered at the next advance, so a zero delay that schedules itself cannot spin.
class FrameScheduler : public Scheduler {
 public:
  FrameScheduler();
  ~FrameScheduler() override;
  FrameScheduler(const FrameScheduler&) = delete;
  FrameScheduler& operator=(const FrameScheduler&) = delete;

  [[nodiscard]] Connection Delay(double seconds, std::function<void()> action) override;
  [[nodiscard]] Connection Repeat(double firstDelay, double interval, std::function<void()> action) override;
  [[nodiscard]] Connection Routine(std::function<bool(float deltaTime)> step) override;
  [[nodiscard]] Connection WaitUntil(std::function<bool()> condition, std::function<void()> action) override;

  void Advance(float deltaTime);
  // Game seconds advanced so far.
  double Now() const;
  // Scheduled work that has neither finished nor been cancelled.
  std::size_t ActiveCount() const;

  struct Entry;
  struct State;

 private:
  Connection Add(std::shared_ptr<Entry> entry);

  std::shared_ptr<State> _state;
};

}  // namespace quorvale::platform
