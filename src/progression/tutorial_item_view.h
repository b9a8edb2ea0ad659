#pragma once

#include <functional>

#include "progression/tutorial_content.h"

namespace quorvale::roads {
class InputController;
}

namespace quorvale::progression {

// One hint of a step tutorial: the authored pointer, bubble and button, and the step its button performs.
class TutorialItemView {
 public:
  explicit TutorialItemView(TutorialHint hint) : _hint(std::move(hint)) {}

  // Activates the hint; its button then opens the input gate, runs OnClick and hides the hint.
  void Show();
  // Drops the button's action and deactivates the hint.
  void Hide();
  // The hint's button was pressed. False when it is not shown or cannot be pressed now.
  bool Press(roads::InputController& input);

  bool Active() const { return _active; }
  bool Clickable() const { return _clickable && _hint.button; }
  void SetClickable(bool clickable) { _clickable = clickable; }
  const TutorialHint& Hint() const { return _hint; }

  std::function<void()> OnClick;

 private:
  TutorialHint _hint;
  bool _active = false;
  bool _clickable = true;
};

}  // namespace quorvale::progression
