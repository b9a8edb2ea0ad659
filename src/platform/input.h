#pragma once

namespace quorvale::platform {

// A point on the screen in pixels, as the face reports the pointer.
struct ScreenPoint {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const ScreenPoint& a, const ScreenPoint& b) = default;
};

// The primary pointer (mouse button or first touch) as the face polled it for the current frame. The edges hold for
// exactly the frame in which they happened.
class Input {
 public:
  virtual ~Input() = default;
  // The pointer went down in this frame.
  virtual bool PointerPressed() const = 0;
  // The pointer is down (the frame it went down included).
  virtual bool PointerHeld() const = 0;
  // The pointer went up in this frame.
  virtual bool PointerReleased() const = 0;
  virtual ScreenPoint PointerPosition() const = 0;
  // A user-interface element (window, button, panel) has the pointer: the map must not take it.
  virtual bool InterfaceHasFocus() const = 0;
};

}  // namespace quorvale::platform
