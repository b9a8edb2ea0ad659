#pragma once

#include <string>

#include "platform/device.h"

namespace quorvale::platform {

// The desktop's device: addresses go to the system's handler through SDL, and sharing falls back to the clipboard
// because a desktop has no share sheet. Clipboard use needs SDL's video subsystem to be running.
class SdlDevice : public Device {
 public:
  explicit SdlDevice(std::string appVersion);

  // Only http:, https: and mailto: addresses are handed on; anything else (file:, custom schemes) is refused.
  bool OpenUrl(std::string_view url) override;
  void Share(std::string_view text) override;
  void SetClipboard(std::string_view text) override;
  DeviceInfo Info() const override;

  static bool IsAllowedUrl(std::string_view url);

 private:
  DeviceInfo _info;
};

}  // namespace quorvale::platform
