#pragma once

#include <string>
#include <string_view>

namespace quorvale::platform {

struct DeviceInfo {
  std::string model;
  std::string name;
  std::string appVersion;
  std::string bundleId;
};

// What the device offers beyond the game: opening addresses, sharing, the clipboard, facts about itself.
class Device {
 public:
  virtual ~Device() = default;
  // Hands an address (https:, mailto:) to the system; false when nothing could take it.
  virtual bool OpenUrl(std::string_view url) = 0;
  virtual void Share(std::string_view text) = 0;
  virtual void SetClipboard(std::string_view text) = 0;
  virtual DeviceInfo Info() const = 0;
};

}  // namespace quorvale::platform
