#pragma once

#include <string>
#include <vector>

#include "platform/local_notifications.h"

namespace quorvale::platform::testing {

// Keeps what the game registered and scheduled; cancelling empties the schedule, as a device's service would.
class FakeLocalNotifications : public LocalNotifications {
 public:
  struct Scheduled {
    LocalNotification notification;
    std::string channelId;
  };

  void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
  void Schedule(const LocalNotification& notification, const std::string& channelId) override {
    scheduled.push_back({notification, channelId});
  }
  void CancelAll() override {
    scheduled.clear();
    ++cancelCount;
  }

  std::vector<NotificationChannel> channels;
  std::vector<Scheduled> scheduled;
  int cancelCount = 0;
};

}  // namespace quorvale::platform::testing
