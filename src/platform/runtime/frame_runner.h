#pragma once

#include <cstdint>
#include <functional>

#include "platform/frame_loop.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/tween_player.h"
#include "platform/task_runner.h"

namespace quorvale::platform {

// Drives one frame at a time for whichever face owns the loop (window, tool, headless test).
class FrameRunner : public FrameLoop {
 public:
  explicit FrameRunner(TaskRunner& taskRunner);
  FrameRunner(const FrameRunner&) = delete;
  FrameRunner& operator=(const FrameRunner&) = delete;

  // One frame, always in this order so that runs replay the same: updaters (registration order), scheduled work,
  // tweens, then the continuations of finished background work. A negative or non-finite `deltaTime` counts as 0.
  void Step(float deltaTime);

  float DeltaTime() const override { return _deltaTime; }
  double Time() const override { return _time; }
  uint64_t FrameCount() const override { return _frameCount; }
  // An updater added during a frame first runs in the next frame; one removed during a frame is not called again,
  // even later in the same frame.
  [[nodiscard]] Connection AddUpdater(std::function<void(float deltaTime)> updater) override;
  Signal<AppEvent>& AppEvents() override { return _appEvents; }
  void RaiseAppEvent(AppEvent event) { _appEvents.Emit(event); }
  void RequestQuit() override { _quitRequested = true; }
  bool QuitRequested() const override { return _quitRequested; }

  FrameScheduler& scheduler() { return _scheduler; }
  TweenPlayer& tweens() { return _tweens; }

 private:
  TaskRunner& _taskRunner;
  FrameScheduler _scheduler;
  TweenPlayer _tweens;
  Signal<float> _updaters;
  Signal<AppEvent> _appEvents;
  float _deltaTime = 0.0f;
  double _time = 0.0;
  uint64_t _frameCount = 0;
  bool _quitRequested = false;
};

}  // namespace quorvale::platform
