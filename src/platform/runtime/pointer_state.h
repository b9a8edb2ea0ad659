#pragma once

#include "platform/input.h"

namespace quorvale::platform {

// The pointer as the face reports it: Press and Release set the edge for the coming frame; EndFrame, called after
// each frame, clears the edges. A window feeds it from its mouse and touch events; a headless game never presses.
class PointerState final : public Input {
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

  // Set while an interface element (a panel, a button) has the pointer, so the map ignores it.
  bool interfaceFocus = false;

 private:
  ScreenPoint _position;
  bool _pressed = false;
  bool _held = false;
  bool _released = false;
};

}  // namespace quorvale::platform
