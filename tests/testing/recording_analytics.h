#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "services/analytics.h"

namespace quorvale::testing {

// Attached to the real analytics manager, keeps every assembled report in the order it was sent.
class RecordingAnalyticsSink final : public services::AnalyticsSink {
 public:
  void Send(const services::AnalyticsEvent& event) override { events.push_back(event); }

  int Count(std::string_view name) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [name](const auto& event) { return event.name == name; }));
  }

  std::vector<services::AnalyticsEvent> events;
};

}  // namespace quorvale::testing
