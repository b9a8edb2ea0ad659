#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace quorvale::platform {

// The real wall clock and the process's local time zone (TZ, or the system's zone).
class SystemClock : public Clock {
 public:
  double UnixMillis() const override;
  int32_t BaseUtcOffsetSeconds() const override;
  int32_t CurrentUtcOffsetSeconds() const override;
};

}  // namespace quorvale::platform
