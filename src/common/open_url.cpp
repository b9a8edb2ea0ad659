/*
 * Turns a press on a settings link into a request to the device to open an address. Each button
 * method hands Open a label for the log, an address and an event name, and Open alone decides
 * whether to log, launch and report. The support link differs in that its address is built on
 * every press from device details, the identity callback and a random code drawn from the object's
 * generator.
 */
#include "common/open_url.h"

#include <utility>

#include "base/log.h"
#include "common/utils.h"

namespace quorvale::common {

namespace {

constexpr int SUBJECT_CODE_LENGTH = 8;

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

OpenUrl::OpenUrl(platform::Device& device, LinkSettings settings, IdentityProvider deviceId, AnalyticsReporter report)
    : _device(device),
      _settings(std::move(settings)),
      _deviceId(std::move(deviceId)),
      _report(std::move(report)),
      _random(Random::EntropySeed()) {}

void OpenUrl::Discord() {
  Open("Discord", _settings.discord, "SettingsDiscord");
}

void OpenUrl::VK() {
  Open("VK", _settings.vk, "SettingsVk");
}

void OpenUrl::FB() {
  Open("Facebook", _settings.facebook, "SettingsFacebook");
}

void OpenUrl::MailTo() {
  Open("Support mail", SupportMailAddress(), "SettingsSupport");
}

void OpenUrl::AboutUs() {
  // An empty event name makes Open skip the report.
  Open("About us", _settings.aboutUs, "");
}

void OpenUrl::Privacy() {
  Open("Privacy policy", _settings.privacy, "");
}

std::string OpenUrl::SupportMailAddress() {
  if (_settings.supportEmail.empty()) {
    return "";
  }
  const platform::DeviceInfo info = _device.Info();
  const std::string identity = _deviceId ? _deviceId() : std::string("-");
  std::string address = "mailto:";
  // "@" separates the mailbox from its domain and must stay as it is; anything else unusual is escaped.
  address += PercentEncode(_settings.supportEmail, "@");
  // The literal pieces are already escaped (%20 is a space, %0D%0A a line break), so only inserted
  // values go through PercentEncode; encoding the whole would turn each "%" into "%25".
  address += "?subject=Quorvale%20Help%20";
  address += Utils::RandomString(SUBJECT_CODE_LENGTH, _random);
  address += "&body=";
  address += "Device%20ID:%20";
  address += PercentEncode(identity);
  address += "%0D%0ADevice:%20";
  address += PercentEncode(info.model);
  address += "%20";
  address += PercentEncode(info.name);
  address += "%0D%0AVersion:%20";
  address += PercentEncode(info.appVersion);
  address += "%0D%0A";
  return address;
}

std::string OpenUrl::PercentEncode(std::string_view text, std::string_view keep) {
  constexpr std::string_view HEX = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (IsUnreserved(c) || keep.find(c) != std::string_view::npos) {
      out.push_back(c);
      continue;
    }
    // Going through unsigned char keeps bytes from 0x80 up non-negative where char is signed, so
    // both indexes stay within 0 to 15: byte 0xC3 gives "%C3".
    const auto byte = static_cast<unsigned char>(c);
    out.push_back('%');
    out.push_back(HEX[byte >> 4]);
    out.push_back(HEX[byte & 0x0F]);
  }
  return out;
}

void OpenUrl::Open(std::string_view what, const std::string& address, std::string_view eventName) {
  if (address.empty()) {
    log::Warn("OpenUrl: {} link is not configured", what);
    return;
  }
  // A refusal is only logged; the report below is still sent.
  if (!_device.OpenUrl(address)) {
    log::Warn("OpenUrl: the device could not open the {} link", what);
  }
  if (_report && !eventName.empty()) {
    _report(eventName);
  }
}

}  // namespace quorvale::common
