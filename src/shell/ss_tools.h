#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "services/toasts.h"

namespace quorvale::platform {
class FrameLoop;
class Localization;
}  // namespace quorvale::platform

namespace quorvale::shell {

// How long a toast stays.
enum class ToastTime { threeSecond = 0, twoSecond = 1, oneSecond = 2 };

float Seconds(ToastTime time);

// Short messages over the map. Each stays for its time on the game clock, then leaves; several may show at once.
class SSTools final : public services::Toasts {
 public:
  struct Toast {
    std::string text;
    services::ToastPosition position = services::ToastPosition::Center;
    // Game time (the frame loop's) at which it leaves.
    double expiresAt = 0;
  };

  SSTools(platform::FrameLoop& frameLoop, const platform::Localization& localization);
  SSTools(const SSTools&) = delete;
  SSTools& operator=(const SSTools&) = delete;

  void ShowMessage(std::string text, services::ToastPosition position, ToastTime time);
  void ShowMessage(std::string text, services::ToastPosition position, float seconds) override;
  // The text of a localization term.
  void ShowTerm(std::string_view term, services::ToastPosition position, float seconds) override;

  // Oldest first. Expired toasts leave in the frame that reaches their time.
  const std::vector<Toast>& Toasts() const { return _toasts; }

 private:
  void RemoveExpired();

  platform::FrameLoop& _frameLoop;
  const platform::Localization& _localization;
  std::vector<Toast> _toasts;
  Connection _updater;
};

}  // namespace quorvale::shell
