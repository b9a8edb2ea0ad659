#include "shell/window_manager.h"

#include <algorithm>

#include "roads/road_editing.h"

namespace quorvale::shell {

namespace {
WindowManager* instance = nullptr;
}  // namespace

void RoadEditingModeExit::LeaveRoadMode() {
  _editing.ClearRoadMode();
}

WindowManager::WindowManager() : WindowManager(OtherViews{}) {}

WindowManager::WindowManager(OtherViews otherViews) : _otherViews(otherViews) {
  instance = this;
}

WindowManager::~WindowManager() {
  if (instance == this) {
    instance = nullptr;
  }
}

WindowManager* WindowManager::Instance() {
  return instance;
}

void WindowManager::Open(Window& window) {
  _windows.push_back(&window);
  if (_windows.size() == 1) {
    TryOpen(window);
  }
}

void WindowManager::TryOpen(Window& window) {
  CloseOtherViews();
  _headClose = window.OnClose.Connect([this] { Close(); });
  window.Show();
}

void WindowManager::Close() {
  if (_windows.empty()) {
    return;
  }
  _windows.pop_front();
  _headClose.Disconnect();
  if (!_windows.empty()) {
    TryOpen(*_windows.front());
  } else {
    _onWindowsShown.Emit();
  }
}

void WindowManager::CloseOtherViews() {
  if (_otherViews.help != nullptr) {
    _otherViews.help->Hide();
  }
  if (_otherViews.roadMode != nullptr) {
    _otherViews.roadMode->LeaveRoadMode();
  }
  if (_otherViews.vehicleChoice != nullptr && _otherViews.vehicleChoice->IsActive()) {
    _otherViews.vehicleChoice->Close();
  }
}

bool WindowManager::HasWindow(const Window& window) const {
  return std::find(_windows.begin(), _windows.end(), &window) != _windows.end();
}

}  // namespace quorvale::shell
