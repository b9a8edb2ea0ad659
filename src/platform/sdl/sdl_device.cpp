/*
 * Reads the machine's facts once at construction and passes addresses and clipboard text to SDL.
 * OpenUrl goes on only after IsAllowedUrl accepts the address, and Share is a clipboard write plus
 * a log line. SDL failures are logged, and only OpenUrl also reports them to its caller.
 */
#include "platform/sdl/sdl_device.h"

#include <array>
#include <climits>
#include <utility>

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "base/log.h"

namespace quorvale::platform {

namespace {

constexpr std::array<std::string_view, 3> ALLOWED_SCHEMES = {"https", "http", "mailto"};

// Folds ASCII letters only, independent of the locale, so "HTTPS" matches "https".
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::string MachineName() {
  utsname names{};
  if (uname(&names) != 0) {
    return "unknown";
  }
  return names.machine;
}

std::string HostName() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  // The last byte is held back and stays zero, so the name is terminated even if it fills the
  // buffer.
  if (gethostname(name.data(), name.size() - 1) != 0) {
    return "unknown";
  }
  return name.data();
}

}  // namespace

SdlDevice::SdlDevice(std::string appVersion) {
  _info.model = MachineName();
  _info.name = HostName();
  _info.appVersion = std::move(appVersion);
  _info.bundleId = "quorvale";
}

bool SdlDevice::IsAllowedUrl(std::string_view url) {
  // Control characters and spaces have no place in an address and could confuse the handler it goes to.
  for (const char c : url) {
    // As a signed char, a UTF-8 byte above 0x7F would be negative and be refused as a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      return false;
    }
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) {
    return false;
  }
  const std::string_view scheme = url.substr(0, colon);
  for (const std::string_view allowed : ALLOWED_SCHEMES) {
    if (EqualsIgnoringCase(scheme, allowed)) {
      // Something must follow the colon: "mailto:" alone is refused.
      return colon + 1 < url.size();
    }
  }
  return false;
}

bool SdlDevice::OpenUrl(std::string_view url) {
  if (!IsAllowedUrl(url)) {
    log::Warn("SdlDevice: refused to open '{}' (only http, https and mailto addresses are opened)", url);
    return false;
  }
  // SDL needs a terminated string, which a view does not promise.
  const std::string address(url);
  if (SDL_OpenURL(address.c_str()) != 0) {
    log::Warn("SdlDevice: could not open '{}': {}", url, SDL_GetError());
    return false;
  }
  return true;
}

void SdlDevice::Share(std::string_view text) {
  SetClipboard(text);
  log::Info("SdlDevice: no share sheet on the desktop, the text was copied to the clipboard");
}

void SdlDevice::SetClipboard(std::string_view text) {
  const std::string copy(text);
  if (SDL_SetClipboardText(copy.c_str()) != 0) {
    log::Warn("SdlDevice: could not set the clipboard: {}", SDL_GetError());
  }
}

DeviceInfo SdlDevice::Info() const {
  return _info;
}

}  // namespace quorvale::platform
