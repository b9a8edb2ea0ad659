#pragma once

#include "base/signal.h"
#include "economy/build_controller_collaborators.h"

namespace quorvale::platform {
class Camera;
class FrameLoop;
class Input;
}  // namespace quorvale::platform

namespace quorvale::roads {

// The game's tap detector and its input gate. Every screen reads its flags, so they are refreshed before any other
// per-frame updater: the composition root creates this controller before the other input users, and its updater is
// the first in the frame loop.
class InputController final : public economy::InputGate {
 public:
  // A press released sooner than this is a tap; a longer one is a hold or a drag.
  static constexpr double CLICK_TIME = 0.12;

  InputController(platform::Input& input, platform::Camera& camera, platform::FrameLoop& frameLoop);
  InputController(const InputController&) = delete;
  InputController& operator=(const InputController&) = delete;

  // The frame's tap flags; the updater calls it, a caller without a frame loop may too.
  void Refresh();

  bool Enabled() const { return _enabled; }
  // Opens or closes the gate; the camera may pan and zoom exactly while it is open.
  void SetEnabled(bool enabled) override;

  // A short tap ended in this frame and the gate is open.
  bool Click() const { return _enabled && _isClick; }
  // The same tap, whatever the gate says: for the flows that closed the gate themselves.
  bool ClickImportant() const { return _isClick; }
  // The pointer went down in this frame.
  bool FastClick() const { return _isFastClick; }

  platform::Input& input() const { return _input; }
  platform::Camera& camera() const { return _camera; }

 private:
  platform::Input& _input;
  platform::Camera& _camera;
  platform::FrameLoop& _frameLoop;
  bool _enabled = true;
  bool _isClick = false;
  bool _isFastClick = false;
  // No press seen yet: a release that started before the game did is no tap.
  double _pointerDownTime = -1.0e300;
  Connection _updater;
};

}  // namespace quorvale::roads
