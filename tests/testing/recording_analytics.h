#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics_sink.h"

namespace quorvale::testing {

// Keeps every report the analytics manager hands to its sinks, in order, so a test can read what the real catalogue
// assembled: its exact name and parameters.
class RecordingAnalyticsSink final : public platform::AnalyticsSink {
 public:
  void Send(const platform::AnalyticsEvent& event) override { events.push_back(event); }

  // How many reports of that name were sent.
  int Count(std::string_view name) const {
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [name](const platform::AnalyticsEvent& event) { return event.name == name; }));
  }
  // The reports' names in the order they were sent.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& event : events) {
      names.push_back(event.name);
    }
    return names;
  }

  std::vector<platform::AnalyticsEvent> events;
};

}  // namespace quorvale::testing
