#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvale::game {

// An alert dialog as the window shell shows it: texts already translated and filled in, and the buttons in order.
struct AlertDialog {
  struct Button {
    std::string text;
    std::function<void()> onPress;
  };

  std::string title;
  std::string text;
  std::vector<Button> buttons;
  // False: only a button closes it (no close cross, no tap outside, no back key).
  bool dismissible = true;
};

// Shows alert dialogs. Pressing a button closes its dialog first, then runs the button's action.
class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  virtual void Show(AlertDialog dialog) = 0;
};

}  // namespace quorvale::game
