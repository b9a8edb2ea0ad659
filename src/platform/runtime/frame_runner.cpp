/*
 * Moves the frame clock, then runs the stages of the frame one after another on the calling
 * thread.
 */
#include "platform/runtime/frame_runner.h"

#include <cmath>
#include <utility>

namespace quorvale::platform {

FrameRunner::FrameRunner(TaskRunner& taskRunner) : _taskRunner(taskRunner) {}

void FrameRunner::Step(float deltaTime) {
  // A single NaN added to `_time` would stay there for good.
  const float dt = std::isfinite(deltaTime) && deltaTime > 0.0f ? deltaTime : 0.0f;
  _deltaTime = dt;
  _time += dt;
  ++_frameCount;
  _updaters.Emit(dt);
  _scheduler.Advance(dt);
  _tweens.Advance(dt);
  _taskRunner.RunContinuations();
}

Connection FrameRunner::AddUpdater(std::function<void(float deltaTime)> updater) {
  return _updaters.Connect(std::move(updater));
}

}  // namespace quorvale::platform
