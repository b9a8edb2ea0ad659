#pragma once

namespace quorvale::platform {

// Scheduled local notifications and their cancellation. Its operations arrive with the features that use them.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
};

}  // namespace quorvale::platform
