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

// Keeps what it was asked to show, for tests and for a face without a window.
class RecordingAlertPresenter final : public AlertPresenter {
 public:
  void Show(AlertDialog dialog) override { open.push_back(std::move(dialog)); }

  // Presses button `index` of the newest open dialog, as the shell would; false when there is no such button.
  bool Press(std::size_t index) {
    if (open.empty() || index >= open.back().buttons.size()) {
      return false;
    }
    AlertDialog dialog = std::move(open.back());
    open.pop_back();
    closed.push_back(dialog);
    if (dialog.buttons[index].onPress) {
      dialog.buttons[index].onPress();
    }
    return true;
  }

  std::vector<AlertDialog> open;
  std::vector<AlertDialog> closed;
};

}  // namespace quorvale::game
