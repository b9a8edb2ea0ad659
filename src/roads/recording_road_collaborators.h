/*
 * Implements the road toast and analytics interfaces by appending each call's arguments to a
 * public vector, in call order, for the owner to read or compare afterwards.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "roads/road_controller_collaborators.h"

namespace quorvale::roads {

// Stand-ins that keep what they were asked to show or report and do nothing else.

class RecordingRoadToasts final : public RoadToasts {
 public:
  struct Message {
    std::string term;
    ToastPosition position = ToastPosition::Center;
    float seconds = 0;

    // Compares member by member, so seconds must match exactly, without a tolerance.
    friend bool operator==(const Message&, const Message&) = default;
  };

  void ShowMessage(std::string_view term, ToastPosition position, float seconds) override {
    // The term is copied into an owned string, since the caller's view may end with the call.
    messages.push_back({std::string(term), position, seconds});
  }

  std::vector<Message> messages;
};

class RecordingRoadAnalytics final : public RoadAnalytics {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    friend bool operator==(const Event&, const Event&) = default;
  };

  void Report(std::string_view event, std::vector<AnalyticsParameter> parameters) override {
    events.push_back({std::string(event), std::move(parameters)});
  }

  // Grows with each report; the owner clears it when a fresh start is needed.
  std::vector<Event> events;
};

}  // namespace quorvale::roads
