/*
 * Keeps a list of toasts, each stamped when added with the game time at which it ends. The term
 * and enum forms resolve to text and seconds and pass through one overload that appends, while a
 * frame updater removes what has expired.
 */
#include "shell/ss_tools.h"

#include <utility>

#include "platform/frame_loop.h"
#include "platform/localization.h"

namespace quorvale::shell {

float Seconds(ToastTime time) {
  switch (time) {
    case ToastTime::threeSecond:
      return 3.0F;
    case ToastTime::twoSecond:
      return 2.0F;
    case ToastTime::oneSecond:
      return 1.0F;
  }
  // Reached only by a value outside the enumerators, which then lasts as long as the longest.
  return 3.0F;
}

SSTools::SSTools(platform::FrameLoop& frameLoop, const platform::Localization& localization)
    : _frameLoop(frameLoop),
      _localization(localization),
      _updater(frameLoop.AddUpdater([this](float) { RemoveExpired(); })) {}

void SSTools::ShowMessage(std::string text, services::ToastPosition position, ToastTime time) {
  ShowMessage(std::move(text), position, Seconds(time));
}

void SSTools::ShowMessage(std::string text, services::ToastPosition position, float seconds) {
  _toasts.push_back({std::move(text), position, _frameLoop.Time() + static_cast<double>(seconds)});
}

void SSTools::ShowTerm(std::string_view term, services::ToastPosition position, float seconds) {
  ShowMessage(_localization.Get(term), position, seconds);
}

void SSTools::RemoveExpired() {
  const double now = _frameLoop.Time();
  std::erase_if(_toasts, [now](const Toast& toast) { return toast.expiresAt <= now; });
}

}  // namespace quorvale::shell
