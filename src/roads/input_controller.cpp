/*
 * Turns pointer presses and releases into flags that the next refresh clears, and ties camera
 * movement to the input gate.
 */
#include "roads/input_controller.h"

#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/input.h"

namespace quorvale::roads {

InputController::InputController(platform::Input& input, platform::Camera& camera, platform::FrameLoop& frameLoop)
    : _input(input), _camera(camera), _frameLoop(frameLoop) {
  _updater = _frameLoop.AddUpdater([this](float) { Refresh(); });
}

void InputController::Refresh() {
  _isClick = false;
  _isFastClick = false;
  const double now = _frameLoop.Time();
  if (_input.PointerPressed()) {
    _isFastClick = true;
    _pointerDownTime = now;
  }
  // A press at 10.00 released at 10.10 is a tap, at 10.20 it is not. The press is handled first,
  // so both within one refresh count as a tap.
  if (_input.PointerReleased() && !_input.InterfaceHasFocus() && now - _pointerDownTime < CLICK_TIME) {
    _isClick = true;
  }
}

void InputController::SetEnabled(bool enabled) {
  _enabled = enabled;
  _camera.SetPanAllowed(enabled);
  _camera.SetZoomAllowed(enabled);
}

}  // namespace quorvale::roads
