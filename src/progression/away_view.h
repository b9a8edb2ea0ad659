#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "progression/colonist_controller.h"
#include "routes/route_controller.h"
#include "shell/window.h"

namespace quorvale::platform {
class Localization;
}

namespace quorvale::economy {
class BuildController;
}

namespace quorvale::shell {
class WindowManager;
}

namespace quorvale::progression {

// One route's share of a catch-up: what every vehicle that drives it delivered, counted together.
using AwayRoute = routes::CatchUpDelivery;

// What happened while the player was away, as the catch-up credited it.
struct AwayReport {
  int64_t seconds = 0;
  // In the order the catch-up first reached each route.
  std::vector<AwayRoute> routes;
  // The buildings whose requirements are all in now, in the map's order, by name and by title term.
  std::vector<std::string> readyToLevelUp;
  std::vector<std::string> readyTitles;
  // Colonists whose time ran out while the player was away; they leave at the next check.
  int32_t colonistsLeft = 0;
};

AwayReport MakeAwayReport(const routes::CatchUp& catchUp, const economy::BuildController& builds,
                          const std::vector<PaidColonist>& colonists);

// The "while you were away" window: opened through the window manager after a catch-up of a minute or more, closed
// with one tap.
class AwayView final : public shell::Window {
 public:
  static constexpr int64_t MIN_SECONDS = 60;
  static constexpr std::string_view TERM_TITLE = "Away/Title";
  static constexpr std::string_view TERM_TIME = "Away/Time";
  static constexpr std::string_view TERM_ROUTE = "Away/Route";
  static constexpr std::string_view TERM_NO_DELIVERIES = "Away/NoDeliveries";
  static constexpr std::string_view TERM_READY = "Away/Ready";
  static constexpr std::string_view TERM_COLONISTS = "Away/ColonistsLeft";
  static constexpr std::string_view TERM_CLOSE = "Away/Close";

  AwayView(shell::WindowManager& windows, const platform::Localization& localization);
  AwayView(const AwayView&) = delete;
  AwayView& operator=(const AwayView&) = delete;

  // Queues the window for a report of a minute away or more; a shorter one shows nothing. A report that comes while
  // the window waits or shows replaces the one it holds.
  void Offer(AwayReport report);
  void Show() override;
  void Hide() override;
  // The player's tap on the close button.
  void Close();

  bool Visible() const { return _visible; }
  const AwayReport& Report() const { return _report; }

  // The texts the window shows, in the player's language.
  std::string Title() const;
  std::string TimeLine() const;
  std::vector<std::string> RouteLines() const;
  std::string ReadyLine() const;
  std::string ColonistsLine() const;
  std::string CloseLabel() const;

  // "2 h 05 min", "3 min", "1 d 4 h".
  static std::string Duration(int64_t seconds);

 private:
  std::string Term(std::string_view term) const;

  shell::WindowManager& _windows;
  const platform::Localization& _localization;
  AwayReport _report;
  bool _visible = false;
};

}  // namespace quorvale::progression
