#pragma once

#include <deque>

#include "base/signal.h"
#include "shell/window.h"

namespace quorvale::roads {
class RoadEditing;
}

namespace quorvale::shell {

// The views that step aside whenever a window opens. Each is a narrow face of its owner: the electricity help of
// the heads-up display, road editing, the vehicle choice panel.
class HelpBubble {
 public:
  virtual ~HelpBubble() = default;
  virtual void Hide() = 0;
};

class RoadModeExit {
 public:
  virtual ~RoadModeExit() = default;
  // Leaves road mode when it is on; nothing otherwise.
  virtual void LeaveRoadMode() = 0;
};

// RoadModeExit over road editing.
class RoadEditingModeExit final : public RoadModeExit {
 public:
  explicit RoadEditingModeExit(roads::RoadEditing& editing) : _editing(editing) {}
  void LeaveRoadMode() override;

 private:
  roads::RoadEditing& _editing;
};

class VehicleChoicePanel {
 public:
  virtual ~VehicleChoicePanel() = default;
  virtual bool IsActive() const = 0;
  virtual void Close() = 0;
};

// Shows full windows one at a time, first opened first shown. A queued window must outlive its place in the queue.
class WindowManager {
 public:
  // Any of them may be null while its owner does not exist yet.
  struct OtherViews {
    HelpBubble* help = nullptr;
    RoadModeExit* roadMode = nullptr;
    VehicleChoicePanel* vehicleChoice = nullptr;
  };

  WindowManager();
  explicit WindowManager(OtherViews otherViews);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // The manager of the running scene, or null when there is none.
  static WindowManager* Instance();

  void SetOtherViews(OtherViews otherViews) { _otherViews = otherViews; }

  // Queues the window; it is shown at once when nothing else is queued.
  void Open(Window& window);
  // Shows the window now, following its OnClose; Open uses it for the head of the queue.
  void TryOpen(Window& window);
  // The shown window closed: the next one is shown, or OnWindowsShown is raised when none waits.
  void Close();
  void CloseOtherViews();
  // Shown or waiting.
  bool HasWindow(const Window& window) const;
  // The window shown now, or null.
  Window* Current() const { return _windows.empty() ? nullptr : _windows.front(); }
  std::size_t QueuedCount() const { return _windows.size(); }

  Signal<>& OnWindowsShown() { return _onWindowsShown; }

 private:
  std::deque<Window*> _windows;
  Signal<> _onWindowsShown;
  OtherViews _otherViews;
  Connection _headClose;
};

}  // namespace quorvale::shell
