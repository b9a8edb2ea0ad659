#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/random.h"
#include "platform/device.h"

namespace quorvale::common {

// Where the settings screen's links lead. An empty address means the link is not configured.
struct LinkSettings {
  std::string discord;
  std::string vk;
  std::string facebook;
  std::string supportEmail;
  std::string aboutUs;
  std::string privacy;
};

// The settings screen's link buttons. A link that is not configured is logged and does nothing (no report either).
class OpenUrl {
 public:
  using IdentityProvider = std::function<std::string()>;
  // A null reporter sends no reports.
  using AnalyticsReporter = std::function<void(std::string_view eventName)>;

  OpenUrl(platform::Device& device, LinkSettings settings, IdentityProvider deviceId,
          AnalyticsReporter report = nullptr);

  void Discord();
  void VK();
  void FB();
  void MailTo();
  void AboutUs();
  void Privacy();

  // The support mail's address, with a fresh subject code each call; empty when no support address is set.
  std::string SupportMailAddress();

  // RFC 3986 percent-encoding: every byte but the unreserved characters (letters, digits, "-._~") and those in
  // `keep` becomes "%XX" with upper-case hex.
  static std::string PercentEncode(std::string_view text, std::string_view keep = "");

 private:
  void Open(std::string_view what, const std::string& address, std::string_view eventName);

  platform::Device& _device;
  LinkSettings _settings;
  IdentityProvider _deviceId;
  AnalyticsReporter _report;
  Random _random;
};

}  // namespace quorvale::common
