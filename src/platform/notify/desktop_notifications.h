#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/local_notifications.h"

namespace quorvale::platform {

// The game's notifications on the desktop session's notification service (the freedesktop one, over D-Bus).
// Desktop notifications have no time of their own, so each waits here until it is due: the face calls ShowDue on
// every pass of its loop, the minimised ones included. Where no notification service runs (no session bus, as
// under a bare X server, or nobody owning the service's name) everything stays silent after one log line.
class DesktopNotifications final : public LocalNotifications {
 public:
  // `icons` are the pictures of the small icons' names; a name without one shows no picture.
  DesktopNotifications(const std::string& appName, std::map<std::string, std::filesystem::path> icons);
  ~DesktopNotifications() override;
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  void RegisterChannel(const NotificationChannel& channel) override;
  void Schedule(const LocalNotification& notification, const std::string& channelId) override;
  void CancelAll() override;

  // Shows every waiting notification whose time is at or before `nowSeconds` (Unix seconds of the device clock).
  void ShowDue(int64_t nowSeconds);
  bool ServiceRunning() const;
  std::size_t Waiting() const;

 private:
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace quorvale::platform
