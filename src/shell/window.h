#pragma once

#include "base/signal.h"

namespace quorvale::shell {

// A full window that waits its turn in the window manager's queue. A subclass that overrides Hide calls this one,
// or the queue never moves on.
class Window {
 public:
  virtual ~Window() = default;

  virtual void Show() {}
  virtual void Hide() { OnClose.Emit(); }

  Signal<> OnClose;
};

}  // namespace quorvale::shell
