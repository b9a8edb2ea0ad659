/*
 * Serves the time and the two UTC offsets from plain stored numbers, so repeated reads agree until
 * a setter or an advance changes them.
 */
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace quorvale::platform::testing {

// A wall clock that moves only when a test moves it.
class ManualClock : public Clock {
 public:
  explicit ManualClock(double unixMillis = 0.0, int32_t baseOffsetSeconds = 0, int32_t currentOffsetSeconds = 0)
      : _unixMillis(unixMillis), _baseOffset(baseOffsetSeconds), _currentOffset(currentOffsetSeconds) {}

  double UnixMillis() const override { return _unixMillis; }
  int32_t BaseUtcOffsetSeconds() const override { return _baseOffset; }
  int32_t CurrentUtcOffsetSeconds() const override { return _currentOffset; }

  void SetUnixMillis(double unixMillis) { _unixMillis = unixMillis; }
  void AdvanceMillis(double millis) { _unixMillis += millis; }
  // Scaled to the stored milliseconds: 1.5 adds 1500. A negative amount moves the clock back, as
  // nothing here forces time to increase.
  void AdvanceSeconds(double seconds) { _unixMillis += seconds * 1000.0; }
  // Replaces both offsets together and leaves the stored instant alone.
  void SetOffsets(int32_t baseOffsetSeconds, int32_t currentOffsetSeconds) {
    _baseOffset = baseOffsetSeconds;
    _currentOffset = currentOffsetSeconds;
  }

 private:
  double _unixMillis;
  int32_t _baseOffset;
  int32_t _currentOffset;
};

}  // namespace quorvale::platform::testing
