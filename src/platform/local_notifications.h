#pragma once

#include <cstdint>
#include <string>

namespace quorvale::platform {

// How loudly a channel's notifications call for attention, on the platforms' common 0 (none) to 4 (high) scale.
enum class NotificationImportance : int32_t { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
};

struct LocalNotification {
  std::string title;
  std::string text;
  // The name of the small picture beside the texts.
  std::string smallIcon;
  // When it is shown, Unix seconds of the device's clock.
  int64_t fireTime = 0;
};

// Notifications the game leaves behind to be shown at their time, while the player is away, and their cancellation.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  // Registering a channel that exists already changes nothing.
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  virtual void Schedule(const LocalNotification& notification, const std::string& channelId) = 0;
  // Every notification of the game still to come and every one already shown goes.
  virtual void CancelAll() = 0;
};

}  // namespace quorvale::platform
