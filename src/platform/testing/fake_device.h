#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"

namespace quorvale::platform::testing {

// Records what the game asked of the device.
class FakeDevice : public Device {
 public:
  bool OpenUrl(std::string_view url) override {
    openedUrls.emplace_back(url);
    return openSucceeds;
  }
  void Share(std::string_view text) override { sharedTexts.emplace_back(text); }
  void SetClipboard(std::string_view text) override { clipboard = std::string(text); }
  DeviceInfo Info() const override { return info; }

  DeviceInfo info{"TestModel", "TestDevice", "1.0.0", "quorvale"};
  // What OpenUrl answers; the address is recorded either way.
  bool openSucceeds = true;
  std::vector<std::string> openedUrls;
  std::vector<std::string> sharedTexts;
  std::string clipboard;
};

}  // namespace quorvale::platform::testing
