#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "roads/road_editing_collaborators.h"
#include "routes/route_controller_collaborators.h"
#include "shell/alert_dialog.h"

namespace quorvale::platform {
class Localization;
class Tweens;
}  // namespace quorvale::platform

namespace quorvale::shell {

// Makes and keeps the alert dialogs. Alerts stand outside the window queue: several may be open at once, the newest
// on top. It is also the dialog side the route controller and road editing call.
class AlertManager final : public routes::RouteAlerts, public roads::RoadDialogs {
 public:
  static constexpr std::string_view TERM_OK = "AlertDialogOk";

  // `allowCloseDefault` is what a new dialog starts with, as its template would say.
  AlertManager(const platform::Localization& localization, platform::Tweens& tweens, bool allowCloseDefault = true);
  ~AlertManager() override;
  AlertManager(const AlertManager&) = delete;
  AlertManager& operator=(const AlertManager&) = delete;

  static AlertManager* Instance();

  // A new dialog, not yet open.
  AlertDialog& Create();
  // The bonus-banks dialog: a plain dialog whose contents its caller fills in.
  AlertDialog& ShowBonusBanks();

  // A dialog of already translated texts with its buttons in order (one or two), opened at once.
  struct Button {
    std::string text;
    std::function<void()> action;
  };
  AlertDialog& Show(std::string title, std::string text, std::vector<Button> buttons, bool allowClose);

  void ShowAlert(std::string_view titleTerm, std::string_view textTerm, std::string_view buttonTerm,
                 std::function<void()> onButton) override;
  void ShowConfirmation(std::string title, std::string text, std::function<void()> onOk) override;

  // Every dialog made and not destroyed yet, oldest first; open ones are the ones the screen shows.
  std::vector<AlertDialog*> Dialogs() const;
  std::vector<AlertDialog*> OpenDialogs() const;
  AlertDialog* Newest() const { return _dialogs.empty() ? nullptr : _dialogs.back().get(); }

  const platform::Localization& localization() const { return _localization; }
  platform::Tweens& tweens() const { return _tweens; }

 private:
  friend class AlertDialog;
  // By number rather than by reference: a button's action may already have destroyed its dialog.
  void Destroy(uint64_t id);

  const platform::Localization& _localization;
  platform::Tweens& _tweens;
  bool _allowCloseDefault;
  uint64_t _nextId = 1;
  std::vector<std::unique_ptr<AlertDialog>> _dialogs;
};

}  // namespace quorvale::shell
