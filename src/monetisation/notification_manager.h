#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "platform/frame_loop.h"
#include "routes/harvest.h"

namespace quorvale::platform {
class Localization;
class LocalNotifications;
class PreferenceStore;
}  // namespace quorvale::platform
namespace quorvale::economy {
class Resource;
}
namespace quorvale::routes {
class RouteGameState;
}
namespace quorvale::roads {
class InputController;
}
namespace quorvale::shell {
class AlertManager;
}

namespace quorvale::monetisation {

// While the player is away, one notification per delivery route says when its target's input will be full; the
// player's return takes them all back. Also the alert that the game went on on another device.
class NotificationManager {
 public:
  static constexpr std::string_view KEY_NOTIFY = keys::NOTIFY;
  static constexpr std::string_view CHANNEL_ID = "channel_id";
  static constexpr std::string_view CHANNEL_NAME = "Default Channel";
  static constexpr std::string_view CHANNEL_DESCRIPTION = "Generic notifications";
  static constexpr std::string_view SMALL_ICON = "icon_push";
  static constexpr std::string_view TERM_DELIVERED = "NotificationResourceDeliveredText";
  static constexpr std::string_view RESOURCE_PLACEHOLDER = "{resource}";
  static constexpr std::string_view TERM_CONFIRMATION = "Confirmation";
  static constexpr std::string_view TERM_ANOTHER_DEVICE_TEXT = "Settings/AlertAnotherDeviceText";
  static constexpr std::string_view TERM_ANOTHER_DEVICE_BUTTON = "Settings/AlertAnotherDeviceBtn";
  // Shorter waits are not worth a notification; a week ahead nobody waits for one.
  static constexpr float MIN_SECONDS = 10.0F;
  static constexpr float MAX_SECONDS = 604800.0F;

  struct Platform {
    const platform::PreferenceStore& store;
    platform::FrameLoop& frameLoop;
    const platform::Localization& localization;
    platform::LocalNotifications& notifications;
  };
  struct World {
    // The route controller's vehicles, in its order.
    const routes::HarvestList& harvests;
    std::function<float(const routes::Harvest&)> routeSpeed;
    const routes::RouteGameState& game;
  };
  struct Collaborators {
    shell::AlertManager& alerts;
    roads::InputController& input;
    // Starts the game again from its loading scene.
    std::function<void()> loadStartScene;
  };

  NotificationManager(Platform platform, World world, Collaborators collaborators);
  NotificationManager(const NotificationManager&) = delete;
  NotificationManager& operator=(const NotificationManager&) = delete;

  // The scene's start: what an earlier run left scheduled goes, and the player's comings and goings are followed.
  void Start();
  void OnAppEvent(platform::AppEvent event);

  void CancelNotifications();
  // The scheduling pass.
  void CalcRoutesTime();
  bool IsScheduled() const { return _scheduled; }

  void OpenAnotherDeviceDialog();

 private:
  void CalcCountUsesResources();
  // Whether the source of `harvest` will be supplied with what `needResources` more of `resource` take; it raises
  // the running estimate by the time the feeding routes need.
  bool CalcRouteTime(const economy::Resource& resource, const routes::Harvest& harvest, double needResources,
                     std::size_t depth);
  void ScheduleNotification(const routes::Harvest& harvest, float time);

  Platform _platform;
  World _world;
  Collaborators _c;
  bool _scheduled = false;
  float _estimate = 0.0F;
  Connection _appEvents;
};

}  // namespace quorvale::monetisation
