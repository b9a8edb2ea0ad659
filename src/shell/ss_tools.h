#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "roads/road_controller_collaborators.h"
#include "roads/road_price.h"
#include "services/toasts.h"

namespace quorvale::platform {
class FrameLoop;
class Localization;
}  // namespace quorvale::platform

namespace quorvale::shell {

using ToastPosition = services::ToastPosition;

// How long a toast stays.
enum class ToastTime { threeSecond = 0, twoSecond = 1, oneSecond = 2 };

float Seconds(ToastTime time);

// Short messages over the map. Each stays for its time on the game clock, then leaves; several may show at once.
// The road controller, the route controller and the road price panel reach it through Terms() and Texts().
class SSTools final : public services::Toasts {
 public:
  struct Toast {
    std::string text;
    ToastPosition position = ToastPosition::Center;
    // Game time (the frame loop's) at which it leaves.
    double expiresAt = 0;
  };

  SSTools(platform::FrameLoop& frameLoop, const platform::Localization& localization);
  SSTools(const SSTools&) = delete;
  SSTools& operator=(const SSTools&) = delete;

  void ShowMessage(std::string text, ToastPosition position, ToastTime time);
  void ShowMessage(std::string text, ToastPosition position, float seconds) override;
  // The text of a localization term.
  void ShowTerm(std::string_view term, ToastPosition position, float seconds) override;

  // Oldest first. Expired toasts leave in the frame that reaches their time.
  const std::vector<Toast>& Toasts() const { return _toasts; }

  roads::RoadToasts& Terms() { return _terms; }
  roads::Toasts& Texts() { return _texts; }

 private:
  class TermToasts final : public roads::RoadToasts {
   public:
    explicit TermToasts(SSTools& tools) : _tools(tools) {}
    void ShowMessage(std::string_view term, ToastPosition position, float seconds) override {
      _tools.ShowTerm(term, position, seconds);
    }

   private:
    SSTools& _tools;
  };
  class TextToasts final : public roads::Toasts {
   public:
    explicit TextToasts(SSTools& tools) : _tools(tools) {}
    void ShowMessage(std::string text, ToastPosition position, float seconds) override {
      _tools.ShowMessage(std::move(text), position, seconds);
    }

   private:
    SSTools& _tools;
  };

  void RemoveExpired();

  platform::FrameLoop& _frameLoop;
  const platform::Localization& _localization;
  std::vector<Toast> _toasts;
  TermToasts _terms{*this};
  TextToasts _texts{*this};
  Connection _updater;
};

}  // namespace quorvale::shell
