// The desktop's notifications against a stand-in notification service on a private session bus, and with no bus.
#include "platform/notify/desktop_notifications.h"

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace quorvale::platform {
namespace {

// GDBus checks incoming calls against this description and turns away methods or argument types it
// does not list, so Answer can unpack parameters without checking their types.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
  </interface>
</node>)";

// Serves the notification interface on its own connection and thread, and keeps what it was asked.
class StandInService {
 public:
  struct Shown {
    std::string summary;
    std::string body;
    std::string icon;
    uint8_t urgency = 255;
  };

  // Blocks until Run reports success or failure, so a caller never talks to the bus before the
  // service owns its name or has given up.
  explicit StandInService(std::string address) : _address(std::move(address)) {
    // The thread starts in the body, not in the initialiser list, because Run uses the mutex, the
    // condition and _loop, which are declared after _thread and would not exist yet.
    _thread = std::thread([this] { Run(); });
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _ready || _failed; });
  }
  // Without a loop, Run is already on its way out, so only the join is needed. The join also keeps
  // the members alive until Run has unregistered the object that holds a pointer to them.
  ~StandInService() {
    if (_loop != nullptr) {
      g_main_loop_quit(_loop);
    }
    _thread.join();
  }
  StandInService(const StandInService&) = delete;
  StandInService& operator=(const StandInService&) = delete;

  bool Ready() const { return _ready; }
  // Returns a copy taken under the lock, because Answer appends on the service's thread while the
  // test reads.
  std::vector<Shown> shown() {
    std::lock_guard lock(_mutex);
    return _shown;
  }
  std::vector<uint32_t> closed() {
    std::lock_guard lock(_mutex);
    return _closed;
  }

 private:
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    static_cast<StandInService*>(self)->Answer(method, parameters, invocation);
  }

  void Answer(const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    const std::string name = method;
    std::lock_guard lock(_mutex);
    if (name == "Notify") {
      const gchar* summary = nullptr;
      const gchar* body = nullptr;
      const gchar* icon = nullptr;
      GVariant* hints = nullptr;
      // The & formats borrow strings from parameters, so they are copied into Shown and not freed
      // here, while @a{sv} hands over a reference that must be released. Null targets skip values
      // the tests do not need.
      g_variant_get(parameters, "(&su&s&s&s^a&s@a{sv}i)", nullptr, nullptr, &icon, &summary, &body, nullptr, &hints,
                    nullptr);
      Shown shown{summary, body, icon, 255};
      // The lookup leaves its target alone when the hint is missing, so 255, outside the
      // specification's levels 0 to 2, means that no urgency byte was sent.
      g_variant_lookup(hints, "urgency", "y", &shown.urgency);
      g_variant_unref(hints);
      _shown.push_back(shown);
      // The count after the push serves as the id, so the first notification gets 1, the id the
      // test later expects in CloseNotification.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", static_cast<guint32>(_shown.size())));
    } else if (name == "CloseNotification") {
      guint32 id = 0;
      g_variant_get(parameters, "(u)", &id);
      _closed.push_back(id);
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "GetCapabilities") {
      const gchar* none[] = {nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", none));
    } else {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stand-in", "tests", "1", "1.2"));
    }
  }

  void Run() {
    GMainContext* context = g_main_context_new();
    // GDBus delivers a registered object's calls to the context that was the thread's default at
    // registration, so this push must come before the registration, and _loop must run the same
    // context.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        _address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    // From here on each step runs only if the one before it succeeded, so error receives at most
    // one failure, the first, as GLib requires.
    GDBusNodeInfo* node = bus != nullptr ? g_dbus_node_info_new_for_xml(kIntrospection, &error) : nullptr;
    static const GDBusInterfaceVTable vtable = {&StandInService::OnCall, nullptr, nullptr, {}};
    guint registration = 0;
    if (node != nullptr) {
      registration = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0],
                                                       &vtable, this, nullptr, &error);
    }
    // The name is requested after the object is registered, so a client that sees the name owned
    // finds the object behind it.
    GVariant* owned =
        registration != 0
            ? g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                          "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4U),
                                          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error)
            : nullptr;
    if (owned != nullptr) {
      g_variant_unref(owned);
      _loop = g_main_loop_new(context, FALSE);
    }
    {
      std::lock_guard lock(_mutex);
      _ready = _loop != nullptr;
      _failed = !_ready;
      if (error != nullptr) {
        ADD_FAILURE() << "the stand-in service cannot start: " << error->message;
      }
    }
    _changed.notify_all();
    g_clear_error(&error);
    if (_loop != nullptr) {
      g_main_loop_run(_loop);
      g_main_loop_unref(_loop);
    }
    if (registration != 0) {
      g_dbus_connection_unregister_object(bus, registration);
    }
    if (node != nullptr) {
      g_dbus_node_info_unref(node);
    }
    if (bus != nullptr) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::string _address;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _changed;
  GMainLoop* _loop = nullptr;
  bool _ready = false;
  bool _failed = false;
  std::vector<Shown> _shown;
  std::vector<uint32_t> _closed;
};

LocalNotification At(std::string title, int64_t fireTime) {
  return {std::move(title), "Stone is here", "icon_push", fireTime};
}

TEST(DesktopNotificationsTest, EachIsShownWhenDueAndReturningTakesShownAndWaitingOnesBack) {
  gchar* daemon = g_find_program_in_path("dbus-daemon");
  const bool hasDaemon = daemon != nullptr;
  g_free(daemon);
  if (!hasDaemon) {
    GTEST_SKIP() << "no dbus-daemon for a private session bus";
  }
  tests::TempFolder icons;
  std::ofstream(icons.Path() / "icon_push.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  GTestDBus* session = g_test_dbus_new(G_TEST_DBUS_NONE);
  // Starts the daemon, whose address exists only from here on. The inner block then destroys the
  // client and the service, in that order, before the daemon is stopped.
  g_test_dbus_up(session);
  {
    StandInService service(g_test_dbus_get_bus_address(session));
    ASSERT_TRUE(service.Ready());
    DesktopNotifications notifications("QuorvaleTest", {{"icon_push", icons.Path() / "icon_push.svg"}});
    ASSERT_TRUE(notifications.ServiceRunning());
    notifications.RegisterChannel(
        {"channel_id", "Default Channel", "Generic notifications", NotificationImportance::High});
    notifications.Schedule(At("House", 1000), "channel_id");
    notifications.Schedule(At("Lab", 2000), "channel_id");

    notifications.ShowDue(999);
    EXPECT_TRUE(service.shown().empty()) << "nothing before its time";
    // The bound is inclusive: House, due at 1000, stays hidden at 999 and appears at exactly 1000.
    notifications.ShowDue(1000);
    ASSERT_EQ(service.shown().size(), 1U);
    EXPECT_EQ(service.shown()[0].summary, "House");
    EXPECT_EQ(service.shown()[0].body, "Stone is here");
    EXPECT_EQ(service.shown()[0].icon, (icons.Path() / "icon_push.svg").string());
    EXPECT_EQ(service.shown()[0].urgency, 1) << "a high channel is a normal desktop notification, not a critical one";
    notifications.ShowDue(1500);
    EXPECT_EQ(service.shown().size(), 1U) << "each is shown once";
    EXPECT_EQ(notifications.Waiting(), 1U);

    // House was shown under id 1 and is closed through the service, while Lab was never sent and
    // is just dropped, so the shown count stays 1 even at 5000.
    notifications.CancelAll();
    EXPECT_EQ(service.closed(), std::vector<uint32_t>{1}) << "the shown one is taken back";
    EXPECT_EQ(notifications.Waiting(), 0U);
    notifications.ShowDue(5000);
    EXPECT_EQ(service.shown().size(), 1U) << "the waiting one never comes";
  }
  g_test_dbus_down(session);
  g_object_unref(session);
}

TEST(DesktopNotificationsTest, WithoutASessionBusEverythingStaysSilent) {
  tests::TempFolder runtime;
  // GLib falls back to a socket named bus in XDG_RUNTIME_DIR when the address variable is unset,
  // so both must change for no bus to be found.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  DesktopNotifications notifications("QuorvaleTest", {});
  EXPECT_FALSE(notifications.ServiceRunning());
  notifications.Schedule(At("House", 1000), "channel_id");
  // Without a service nothing is queued; the two calls after this check pass simply by returning.
  EXPECT_EQ(notifications.Waiting(), 0U);
  notifications.ShowDue(5000);
  notifications.CancelAll();
}

}  // namespace
}  // namespace quorvale::platform
