#pragma once

#include <optional>

#include "app/app_options.h"
#include "game/scenes/alert_presenter.h"
#include "platform/scheduler.h"

namespace quorvale::app {

// Alert dialogs on the desktop until the window shell draws its own: a system message box in a window, and in a
// headless run (or with --choose) the preset answer. The pressed button's action runs at the next frame, never inside
// the code that asked for the dialog.
class DesktopAlertPresenter final : public game::AlertPresenter {
 public:
  DesktopAlertPresenter(platform::Scheduler& scheduler, bool headless, AppOptions::Choice choice)
      : _scheduler(scheduler), _headless(headless), _choice(choice) {}

  void Show(game::AlertDialog dialog) override;

 private:
  std::optional<std::size_t> Ask(const game::AlertDialog& dialog) const;

  platform::Scheduler& _scheduler;
  bool _headless;
  AppOptions::Choice _choice;
};

}  // namespace quorvale::app
