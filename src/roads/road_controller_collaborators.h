#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/toasts.h"

namespace quorvale::roads {

// What the road controller asks of the screens around it; the shell and the analytics manager implement these as
// they arrive, recording stand-ins (recording_road_collaborators.h) serve until then.

using ToastPosition = services::ToastPosition;

// Short messages over the map.
class RoadToasts {
 public:
  virtual ~RoadToasts() = default;
  // `term` is a localization term; the toast shows its text for `seconds`.
  virtual void ShowMessage(std::string_view term, ToastPosition position, float seconds) = 0;
};

struct AnalyticsParameter {
  std::string name;
  int64_t value = 0;

  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

class RoadAnalytics {
 public:
  virtual ~RoadAnalytics() = default;
  virtual void Report(std::string_view event, std::vector<AnalyticsParameter> parameters) = 0;
};

}  // namespace quorvale::roads
