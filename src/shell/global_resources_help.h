#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/signal.h"
#include "shell/window_manager.h"

namespace quorvale::platform {
class FrameLoop;
class Localization;
}  // namespace quorvale::platform

namespace quorvale::roads {
class InputController;
}

namespace quorvale::services {
class Analytics;
}

namespace quorvale::shell {

// The help bubble of the electricity counter. Any later tap puts it away, and so does a window opening.
class GlobalResourcesHelp final : public HelpBubble {
 public:
  static constexpr std::string_view TERM_ELECTRICITY = "GlobalResourceHelpElectricity";

  GlobalResourcesHelp(const platform::Localization& localization, roads::InputController& input,
                      platform::FrameLoop& frameLoop, services::Analytics& analytics);
  GlobalResourcesHelp(const GlobalResourcesHelp&) = delete;
  GlobalResourcesHelp& operator=(const GlobalResourcesHelp&) = delete;

  // The electricity counter's button; nothing while input is shut.
  void ShowElecticity();
  void Hide() override { _visible = false; }

  bool Visible() const { return _visible; }
  const std::string& Text() const { return _text; }
  // Grows each time the bubble's layout must be rebuilt to fit a new text.
  int LayoutVersion() const { return _layoutVersion; }

 private:
  void Update();

  const platform::Localization& _localization;
  roads::InputController& _input;
  platform::FrameLoop& _frameLoop;
  services::Analytics& _analytics;
  bool _visible = false;
  std::string _text;
  int _layoutVersion = 0;
  uint64_t _shownFrame = 0;
  Connection _updater;
};

}  // namespace quorvale::shell
