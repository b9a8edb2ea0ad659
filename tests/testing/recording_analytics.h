#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "services/analytics.h"

namespace quorvale::testing {

// Keeps every report the analytics manager dispatches, in order, with its exact name and parameters.
class RecordingAnalyticsSink final : public services::AnalyticsSink {
 public:
  void Send(const services::AnalyticsEvent& event) override { events.push_back(event); }

  std::size_t Count(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [name](const auto& event) { return event.name == name; }));
  }

  std::vector<services::AnalyticsEvent> events;
};

}  // namespace quorvale::testing
