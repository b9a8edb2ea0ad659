#include "progression/tutorial_item_view.h"

#include <utility>

#include "roads/input_controller.h"

namespace quorvale::progression {

void TutorialItemView::Show() {
  _active = true;
  _clickable = true;
}

void TutorialItemView::Hide() {
  OnClick = nullptr;
  _active = false;
}

bool TutorialItemView::Press(roads::InputController& input) {
  if (!_active || !Clickable()) {
    return false;
  }
  input.SetEnabled(true);
  // The step usually shows the next hint, and may end the tutorial that owns this one.
  std::function<void()> action = std::move(OnClick);
  Hide();
  if (action) {
    action();
  }
  return true;
}

}  // namespace quorvale::progression
