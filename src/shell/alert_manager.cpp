/*
 * Owns the dialogs in a list kept in creation order and frees them by id. Show, ShowAlert and
 * ShowConfirmation each make a dialog and open it at once, while Create and ShowBonusBanks hand
 * back one still closed. Pointers and references given out hold until that dialog is destroyed;
 * growth of the list does not move the dialogs, because it stores owning pointers.
 */
#include "shell/alert_manager.h"

#include <algorithm>
#include <utility>

#include "platform/localization.h"

namespace quorvale::shell {

namespace {
AlertManager* instance = nullptr;
}  // namespace

AlertManager::AlertManager(const platform::Localization& localization, platform::Tweens& tweens, bool allowCloseDefault)
    : _localization(localization), _tweens(tweens), _allowCloseDefault(allowCloseDefault) {
  instance = this;
}

AlertManager::~AlertManager() {
  // Clears the pointer only if it is still this manager's: if B was made after A, destroying A
  // leaves B in place.
  if (instance == this) {
    instance = nullptr;
  }
}

AlertManager* AlertManager::Instance() {
  return instance;
}

AlertDialog& AlertManager::Create() {
  _dialogs.push_back(std::make_unique<AlertDialog>(*this, _nextId++, _allowCloseDefault));
  return *_dialogs.back();
}

AlertDialog& AlertManager::ShowBonusBanks() {
  return Create();
}

AlertDialog& AlertManager::Show(std::string title, std::string text, std::vector<Button> buttons, bool allowClose) {
  AlertDialog& dialog = Create();
  // An empty list still needs a first button, since buttons[0] is read below; buttons past the
  // second are ignored.
  if (buttons.empty()) {
    buttons.push_back({_localization.Get(TERM_OK), nullptr});
  }
  if (buttons.size() > 1) {
    dialog.SetBtn2Text(std::move(buttons[1].text));
    dialog.SetBtn2Action(std::move(buttons[1].action));
  }
  dialog.Open(std::move(title), std::move(text), std::move(buttons[0].text), allowClose, std::move(buttons[0].action));
  return dialog;
}

void AlertManager::ShowAlert(std::string_view titleTerm, std::string_view textTerm, std::string_view buttonTerm,
                             std::function<void()> onButton) {
  Create().Open(_localization.Get(titleTerm), _localization.Get(textTerm), _localization.Get(buttonTerm),
                std::move(onButton));
}

void AlertManager::ShowConfirmation(std::string title, std::string text, std::function<void()> onOk) {
  Create().Open(std::move(title), std::move(text), std::move(onOk));
}

std::vector<AlertDialog*> AlertManager::Dialogs() const {
  std::vector<AlertDialog*> dialogs;
  for (const auto& dialog : _dialogs) {
    dialogs.push_back(dialog.get());
  }
  return dialogs;
}

std::vector<AlertDialog*> AlertManager::OpenDialogs() const {
  std::vector<AlertDialog*> dialogs;
  for (const auto& dialog : _dialogs) {
    if (dialog->IsOpen()) {
      dialogs.push_back(dialog.get());
    }
  }
  return dialogs;
}

void AlertManager::Destroy(uint64_t id) {
  auto it = std::find_if(_dialogs.begin(), _dialogs.end(), [id](const auto& dialog) { return dialog->Id() == id; });
  // An unknown id is normal here: a button whose action closed its own dialog asks for it a second
  // time.
  if (it == _dialogs.end()) {
    return;
  }
  // Out of the list before it dies, so that whatever its destruction sets off finds the list consistent.
  std::unique_ptr<AlertDialog> dying = std::move(*it);
  _dialogs.erase(it);
}

}  // namespace quorvale::shell
