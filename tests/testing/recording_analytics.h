#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "services/analytics.h"

namespace quorvale::testing {

// Keeps every report the analytics manager dispatches, in order, so a test can read what the real catalogue
// assembled: its exact name and parameters.
class RecordingAnalyticsSink final : public services::AnalyticsSink {
 public:
  void Send(const services::AnalyticsEvent& event) override { events.push_back(event); }

  // How many reports of that name were sent.
  int Count(std::string_view name) const {
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [name](const services::AnalyticsEvent& event) { return event.name == name; }));
  }

  std::vector<services::AnalyticsEvent> events;
};

}  // namespace quorvale::testing
