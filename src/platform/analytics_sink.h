#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvale::platform {

// One assembled report: its event name (for reports without one, the operation's name, such as "Progress") and its
// parameters as texts, in the catalogue's order.
struct AnalyticsEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;

  friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

// The analytics service a face may attach. No build attaches a real one, so reports go nowhere unless a face hands
// the game a sink (the desktop game's file of reports, a test's recorder).
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Send(const AnalyticsEvent& event) = 0;
};

}  // namespace quorvale::platform
