#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "game/scenes/alert_presenter.h"

namespace quorvale::testing {

// Keeps what it was asked to show.
class RecordingAlertPresenter final : public game::AlertPresenter {
 public:
  void Show(game::AlertDialog dialog) override { open.push_back(std::move(dialog)); }

  // Presses button `index` of the newest open dialog, as the shell would; false when there is no such button.
  bool Press(std::size_t index) {
    if (open.empty() || index >= open.back().buttons.size()) {
      return false;
    }
    game::AlertDialog dialog = std::move(open.back());
    open.pop_back();
    closed.push_back(dialog);
    if (dialog.buttons[index].onPress) {
      dialog.buttons[index].onPress();
    }
    return true;
  }

  std::vector<game::AlertDialog> open;
  std::vector<game::AlertDialog> closed;
};

}  // namespace quorvale::testing
