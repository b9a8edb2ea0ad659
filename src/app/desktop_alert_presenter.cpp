#include "app/desktop_alert_presenter.h"

#include <vector>

#include <SDL.h>

#include "base/log.h"

namespace quorvale::app {

std::optional<std::size_t> DesktopAlertPresenter::Ask(const game::AlertDialog& dialog) const {
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (std::size_t i = 0; i < dialog.buttons.size(); ++i) {
    buttons.push_back({0, static_cast<int>(i), dialog.buttons[i].text.c_str()});
  }
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                               nullptr,
                               dialog.title.c_str(),
                               dialog.text.c_str(),
                               static_cast<int>(buttons.size()),
                               buttons.data(),
                               nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) {
    log::Warn("Dialog \"{}\" could not be shown: {}", dialog.title, SDL_GetError());
    return std::nullopt;
  }
  return static_cast<std::size_t>(pressed);
}

void DesktopAlertPresenter::Show(game::AlertDialog dialog) {
  if (dialog.buttons.empty()) {
    log::Info("Dialog: {}: {}", dialog.title, dialog.text);
    return;
  }
  // Two buttons: the choice between a fresh game (first) and an offered game (second), which --choose answers.
  std::optional<std::size_t> index;
  if (dialog.buttons.size() == 2 && _choice != AppOptions::Choice::Ask) {
    index = _choice == AppOptions::Choice::New ? 0 : 1;
  } else if (!_headless) {
    index = Ask(dialog);
  }
  if (!index) {
    // Nobody to ask: the last button, which is the only one or the offered game (it loses nothing the server lacks).
    index = dialog.buttons.size() - 1;
  }
  log::Info("Dialog \"{}\": {}", dialog.title, dialog.buttons[*index].text);
  auto action = std::move(dialog.buttons[*index].onPress);
  if (action) {
    _scheduler.Delay(0.0, std::move(action)).Release();
  }
}

}  // namespace quorvale::app
