/*
 * Carries a dialog from its setup to its end: the shorter Open forms lead to one that fills the
 * fields and then starts the opening tween. A button press or a permitted Close ends in the
 * manager's Destroy, which frees the dialog, so neither touches a member after that call.
 */
#include "shell/alert_dialog.h"

#include <utility>

#include "platform/localization.h"
#include "platform/tweens.h"
#include "shell/alert_manager.h"

namespace quorvale::shell {

void AlertDialog::SetBtn2Text(std::string text) {
  _btn2Text = std::move(text);
  _btn2Visible = true;
}

AlertContent& AlertDialog::SetTemplate(std::unique_ptr<AlertContent> content) {
  _content = std::move(content);
  return *_content;
}

void AlertDialog::Open() {
  _open = true;
  // Each opening grows from zero again, even when the scale had already reached 1.
  _scale = 0.0F;
  _scaleTween = _manager.tweens().TweenFloat(0.0F, 1.0F, {.duration = OPEN_SECONDS, .ease = platform::Ease::OutBack},
                                             [this](float scale) { _scale = scale; });
}

void AlertDialog::Close() {
  if (_allowClose) {
    _manager.Destroy(_id);
  }
}

void AlertDialog::Open(std::string title, std::string text, std::string buttonText, bool allowClose,
                       std::function<void()> action) {
  SetTitle(std::move(title));
  SetText(std::move(text));
  SetBtnText(std::move(buttonText));
  SetAllowClose(allowClose);
  SetBtnAction(std::move(action));
  Open();
}

void AlertDialog::Open(std::string title, std::string text, std::function<void()> action) {
  Open(std::move(title), std::move(text), true, std::move(action));
}

void AlertDialog::Open(std::string title, std::string text, bool allowClose, std::function<void()> action) {
  Open(std::move(title), std::move(text), _manager.localization().Get(AlertManager::TERM_OK), allowClose,
       std::move(action));
}

void AlertDialog::Open(std::string title, std::string text, std::string buttonText, std::function<void()> action) {
  Open(std::move(title), std::move(text), std::move(buttonText), true, std::move(action));
}

void AlertDialog::PressBtn() {
  Press(_btnAction);
}

void AlertDialog::PressBtn2() {
  // Until SetBtn2Text is called the second button stays hidden and its press does nothing, even if
  // an action was set.
  if (_btn2Visible) {
    Press(_btn2Action);
  }
}

void AlertDialog::Press(std::function<void()>& action) {
  if (!_open) {
    return;
  }
  // The action may destroy this dialog (or open others); only locals are touched after it.
  AlertManager& manager = _manager;
  const uint64_t id = _id;
  // Moved to a local so that the callable outlives the dialog that stored it, should it destroy
  // that dialog while running; an empty one is skipped.
  auto run = std::move(action);
  if (run) {
    run();
  }
  manager.Destroy(id);
}

}  // namespace quorvale::shell
