#pragma once

#include "platform/input.h"

namespace quorvale::platform::testing {

// The pointer as a test moves it. Press and Release set the edge for the coming frame; EndFrame, called after each
// frame, clears the edges the way the next poll of a real face would.
class ScriptedInput final : public Input {
 public:
  bool PointerPressed() const override { return _pressed; }
  bool PointerHeld() const override { return _held; }
  bool PointerReleased() const override { return _released; }
  ScreenPoint PointerPosition() const override { return _position; }
  bool InterfaceHasFocus() const override { return interfaceFocus; }

  void Press(ScreenPoint at) {
    _position = at;
    _pressed = true;
    _held = true;
  }
  void MoveTo(ScreenPoint to) { _position = to; }
  void Release() {
    if (_held) {
      _released = true;
    }
    _held = false;
  }
  void EndFrame() {
    _pressed = false;
    _released = false;
  }

  bool interfaceFocus = false;

 private:
  ScreenPoint _position;
  bool _pressed = false;
  bool _held = false;
  bool _released = false;
};

}  // namespace quorvale::platform::testing
