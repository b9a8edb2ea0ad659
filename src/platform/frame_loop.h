#pragma once

#include <cstdint>
#include <functional>

#include "base/signal.h"

namespace quorvale::platform {

enum class AppEvent { FocusGained, FocusLost, Paused, Resumed, Quitting };

// The main thread's frame loop as the game sees it. Per-frame updaters run in registration order each frame,
// after input and before routines, tweens and finished background work.
class FrameLoop {
 public:
  virtual ~FrameLoop() = default;
  // Seconds the current frame advances game time by.
  virtual float DeltaTime() const = 0;
  // Game time in seconds since the loop started.
  virtual double Time() const = 0;
  virtual uint64_t FrameCount() const = 0;
  [[nodiscard]] virtual Connection AddUpdater(std::function<void(float deltaTime)> updater) = 0;
  // Application events from the face (focus, pause, quit), raised on the main thread.
  virtual Signal<AppEvent>& AppEvents() = 0;
  // Asks the face to end the loop through the normal quit path (the Quitting event is raised first).
  virtual void RequestQuit() = 0;
  virtual bool QuitRequested() const = 0;
};

}  // namespace quorvale::platform
