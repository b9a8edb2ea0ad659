#pragma once

#include <cstdint>

namespace quorvale::platform {

// The device's wall clock. Game code never reads the real clock except through this.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 00:00:00 UTC.
  virtual double UnixMillis() const = 0;
  // The local time zone's standard offset from UTC in seconds, daylight saving not applied.
  virtual int32_t BaseUtcOffsetSeconds() const = 0;
  // The local time zone's offset from UTC in seconds right now, daylight saving applied.
  virtual int32_t CurrentUtcOffsetSeconds() const = 0;
};

}  // namespace quorvale::platform
