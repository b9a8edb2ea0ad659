#include "platform/notify/desktop_notifications.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include <libnotify/notify.h>

#include "base/log.h"

namespace quorvale::platform {

namespace {

constexpr const char* SERVICE_NAME = "org.freedesktop.Notifications";
// The bus answers its own questions at once; a bus that does not is as good as none, and the game must not wait.
constexpr int BUS_TIMEOUT_MS = 1000;

// Without an address GLib would try to start a bus of its own (autolaunch), which outlives the game; a session
// that has a bus says where it is.
bool SessionBusAnnounced() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') {
    return true;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  return runtime != nullptr && *runtime != '\0' &&
         std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

// Asks the bus `method` (a question about names) and hands the answer to `read`; false when it cannot be asked.
template <typename Read>
bool AskBus(GDBusConnection* bus, const char* method, GVariant* parameters, const char* replyType, Read read,
            std::string* why) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", method, parameters, G_VARIANT_TYPE(replyType),
                                                G_DBUS_CALL_FLAGS_NONE, BUS_TIMEOUT_MS, nullptr, &error);
  if (reply == nullptr) {
    *why = error != nullptr ? error->message : "no answer";
    g_clear_error(&error);
    return false;
  }
  read(reply);
  g_variant_unref(reply);
  return true;
}

// Whether something on the session bus shows notifications now or is started on the first one.
bool ServiceOnSessionBus(std::string* why) {
  if (!SessionBusAnnounced()) {
    *why = "there is no session bus";
    return false;
  }
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    *why = error != nullptr ? error->message : "the session bus cannot be reached";
    g_clear_error(&error);
    return false;
  }
  gboolean owned = FALSE;
  bool found = AskBus(
      bus, "NameHasOwner", g_variant_new("(s)", SERVICE_NAME), "(b)",
      [&owned](GVariant* reply) { g_variant_get(reply, "(b)", &owned); }, why);
  if (found && owned == FALSE) {
    bool activatable = false;
    found = AskBus(
        bus, "ListActivatableNames", nullptr, "(as)",
        [&activatable](GVariant* reply) {
          GVariantIter* names = nullptr;
          g_variant_get(reply, "(as)", &names);
          const gchar* name = nullptr;
          while (g_variant_iter_loop(names, "&s", &name)) {
            activatable = activatable || g_strcmp0(name, SERVICE_NAME) == 0;
          }
          g_variant_iter_free(names);
        },
        why);
    if (found && !activatable) {
      *why = "nobody on the session bus shows notifications";
      found = false;
    }
  }
  g_object_unref(bus);
  return found;
}

NotifyUrgency UrgencyOf(NotificationImportance importance) {
  // Critical is the desktop's word for what must not be missed (a battery running out); a delivery is not that.
  return importance <= NotificationImportance::Low ? NOTIFY_URGENCY_LOW : NOTIFY_URGENCY_NORMAL;
}

}  // namespace

struct DesktopNotifications::State {
  struct Waiting {
    LocalNotification notification;
    NotifyUrgency urgency = NOTIFY_URGENCY_NORMAL;
  };

  std::map<std::string, std::filesystem::path> icons;
  bool running = false;
  std::vector<NotificationChannel> channels;
  std::vector<Waiting> waiting;
  // Shown and not yet taken back, so that the player's return can close them.
  std::vector<NotifyNotification*> shown;

  std::string IconPath(const std::string& name) const {
    auto icon = icons.find(name);
    std::error_code error;
    if (icon == icons.end() || !std::filesystem::is_regular_file(icon->second, error)) {
      return {};
    }
    return std::filesystem::absolute(icon->second, error).string();
  }

  void Show(const Waiting& entry) {
    const std::string icon = IconPath(entry.notification.smallIcon);
    NotifyNotification* notification = notify_notification_new(
        entry.notification.title.c_str(), entry.notification.text.c_str(), icon.empty() ? nullptr : icon.c_str());
    notify_notification_set_urgency(notification, entry.urgency);
    GError* error = nullptr;
    if (notify_notification_show(notification, &error) == FALSE) {
      log::Warn("Local notifications: \"{}\" cannot be shown: {}", entry.notification.title,
                error != nullptr ? error->message : "no reason given");
      g_clear_error(&error);
      g_object_unref(notification);
      return;
    }
    shown.push_back(notification);
  }

  void CloseShown() {
    for (NotifyNotification* notification : shown) {
      GError* error = nullptr;
      if (notify_notification_close(notification, &error) == FALSE) {
        log::Warn("Local notifications: a shown one cannot be taken back: {}",
                  error != nullptr ? error->message : "no reason given");
        g_clear_error(&error);
      }
      g_object_unref(notification);
    }
    shown.clear();
  }
};

DesktopNotifications::DesktopNotifications(const std::string& appName,
                                           std::map<std::string, std::filesystem::path> icons)
    : _state(std::make_unique<State>()) {
  _state->icons = std::move(icons);
  std::string why;
  if (!ServiceOnSessionBus(&why)) {
    log::Info("Local notifications: no notification service runs ({}); they stay silent", why);
    return;
  }
  if (notify_init(appName.c_str()) == FALSE) {
    log::Info("Local notifications: the notification service cannot be used; they stay silent");
    return;
  }
  _state->running = true;
  log::Info("Local notifications: shown by the desktop's notification service");
}

DesktopNotifications::~DesktopNotifications() {
  if (!_state->running) {
    return;
  }
  if (!_state->waiting.empty()) {
    // Nothing shows them once the game is gone: a desktop keeps no notification for later.
    log::Info("Local notifications: {} waiting ones end with the game", _state->waiting.size());
  }
  for (NotifyNotification* notification : _state->shown) {
    g_object_unref(notification);
  }
  notify_uninit();
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
  auto& channels = _state->channels;
  auto known = std::find_if(channels.begin(), channels.end(),
                            [&channel](const NotificationChannel& c) { return c.id == channel.id; });
  if (known == channels.end()) {
    channels.push_back(channel);
  }
}

void DesktopNotifications::Schedule(const LocalNotification& notification, const std::string& channelId) {
  if (!_state->running) {
    return;
  }
  const auto& channels = _state->channels;
  auto channel = std::find_if(channels.begin(), channels.end(),
                              [&channelId](const NotificationChannel& c) { return c.id == channelId; });
  const NotificationImportance importance =
      channel != channels.end() ? channel->importance : NotificationImportance::Default;
  _state->waiting.push_back({notification, UrgencyOf(importance)});
}

void DesktopNotifications::CancelAll() {
  if (!_state->running) {
    return;
  }
  _state->waiting.clear();
  _state->CloseShown();
}

void DesktopNotifications::ShowDue(int64_t nowSeconds) {
  auto& waiting = _state->waiting;
  if (waiting.empty()) {
    return;
  }
  auto due = std::stable_partition(waiting.begin(), waiting.end(), [nowSeconds](const State::Waiting& entry) {
    return entry.notification.fireTime > nowSeconds;
  });
  std::vector<State::Waiting> showing(std::make_move_iterator(due), std::make_move_iterator(waiting.end()));
  waiting.erase(due, waiting.end());
  for (const State::Waiting& entry : showing) {
    _state->Show(entry);
  }
}

bool DesktopNotifications::ServiceRunning() const {
  return _state->running;
}

std::size_t DesktopNotifications::Waiting() const {
  return _state->waiting.size();
}

}  // namespace quorvale::platform
