/*
 * Turns the result of a catch-up into a report and shows it as lines of text in a window.
 * MakeAwayReport gathers the figures once; Offer stores them and asks the window manager to open
 * the window. The text methods then build their lines from the stored report on each call, looking
 * terms up anew, so they follow the current language. An empty string from one of the optional
 * lines means there is nothing to tell.
 */
#include "progression/away_view.h"

#include <algorithm>

#include "common/fill.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/level_build.h"
#include "platform/localization.h"
#include "routes/route_controller.h"
#include "shell/window_manager.h"

namespace quorvale::progression {

AwayReport MakeAwayReport(const routes::CatchUp& catchUp, const economy::BuildController& builds,
                          const std::vector<PaidColonist>& colonists) {
  AwayReport report;
  report.seconds = catchUp.seconds;
  for (const routes::CatchUpDelivery& delivery : catchUp.deliveries) {
    // A route is known by resource, start and destination together. Two vehicles on one route with
    // 3 loads of 30 units and 2 loads of 20 units in total become one entry of 5 loads and 50
    // units; the titles come from the first delivery.
    auto route = std::find_if(report.routes.begin(), report.routes.end(), [&](const AwayRoute& known) {
      return known.resource == delivery.resource && known.from == delivery.from && known.to == delivery.to;
    });
    if (route == report.routes.end()) {
      report.routes.push_back(delivery);
    } else {
      route->loads += delivery.loads;
      route->units += delivery.units;
    }
  }
  for (const auto& build : builds.Builds()) {
    // Buildings that have no levels fail the cast and are passed over. Name and title are pushed
    // together, so both lists keep the same length and order.
    const auto* levelled = dynamic_cast<const economy::LevelBuild*>(build.get());
    if (levelled != nullptr && levelled->NeedLevelUp()) {
      report.readyToLevelUp.push_back(build->Name());
      report.readyTitles.push_back(build->Title());
    }
  }
  // A colonist whose date equals the end of the catch-up counts as gone too.
  report.colonistsLeft =
      static_cast<int32_t>(std::count_if(colonists.begin(), colonists.end(),
                                         [&](const PaidColonist& colonist) { return colonist.Date <= catchUp.until; }));
  return report;
}

AwayView::AwayView(shell::WindowManager& windows, const platform::Localization& localization)
    : _windows(windows), _localization(localization) {}

void AwayView::Offer(AwayReport report) {
  if (report.seconds < MIN_SECONDS) {
    return;
  }
  // Stored before Open, so that whatever the manager does at once already reads the new report.
  _report = std::move(report);
  if (!_windows.HasWindow(*this)) {
    _windows.Open(*this);
  }
}

void AwayView::Show() {
  _visible = true;
}

void AwayView::Hide() {
  if (!_visible) {
    return;
  }
  // Cleared before the base class is told, so a nested call to Hide returns at the guard.
  _visible = false;
  shell::Window::Hide();
}

void AwayView::Close() {
  // The manager follows the window's close and shows the next one.
  Hide();
}

std::string AwayView::Term(std::string_view term) const {
  return _localization.Get(term);
}

std::string AwayView::Title() const {
  return Term(TERM_TITLE);
}

std::string AwayView::TimeLine() const {
  return common::Fill(Term(TERM_TIME), "{0}", Duration(_report.seconds));
}

std::vector<std::string> AwayView::RouteLines() const {
  std::vector<std::string> lines;
  for (const AwayRoute& route : _report.routes) {
    std::string line = Term(TERM_ROUTE);
    line = common::Fill(std::move(line), "{resource}", _localization.Get(route.resourceTitle));
    line = common::Fill(std::move(line), "{from}", _localization.Get(route.fromTitle));
    line = common::Fill(std::move(line), "{to}", _localization.Get(route.toTitle));
    line = common::Fill(std::move(line), "{loads}", std::to_string(route.loads));
    line = common::Fill(std::move(line), "{units}", std::to_string(route.units));
    lines.push_back(std::move(line));
  }
  // Without deliveries the list still holds one line, which says so.
  if (lines.empty()) {
    lines.push_back(Term(TERM_NO_DELIVERIES));
  }
  return lines;
}

// Tests the names but joins the titles, which relies on MakeAwayReport filling both lists in step.
std::string AwayView::ReadyLine() const {
  if (_report.readyToLevelUp.empty()) {
    return {};
  }
  std::string names;
  for (const std::string& title : _report.readyTitles) {
    names += (names.empty() ? "" : ", ") + _localization.Get(title);
  }
  return common::Fill(Term(TERM_READY), "{0}", names);
}

std::string AwayView::ColonistsLine() const {
  if (_report.colonistsLeft == 0) {
    return {};
  }
  return common::Fill(Term(TERM_COLONISTS), "{0}", std::to_string(_report.colonistsLeft));
}

std::string AwayView::CloseLabel() const {
  return Term(TERM_CLOSE);
}

// Rounds down to whole minutes and shows at most two units. 7530 seconds are 125 minutes, so "2 h
// 05 min"; 100800 seconds are 28 hours, so "1 d 4 h", with the minutes dropped. A negative time
// counts as 0.
std::string AwayView::Duration(int64_t seconds) {
  const int64_t minutes = std::max<int64_t>(seconds, 0) / 60;
  const int64_t hours = minutes / 60;
  const int64_t days = hours / 24;
  const auto two = [](int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  if (days > 0) {
    return std::to_string(days) + " d " + std::to_string(hours % 24) + " h";
  }
  if (hours > 0) {
    return std::to_string(hours) + " h " + two(minutes % 60) + " min";
  }
  return std::to_string(minutes) + " min";
}

}  // namespace quorvale::progression
