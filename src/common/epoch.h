#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace quorvale::common {

// A point in time to the second. UtcNow, FromSeconds and Today hold UTC instants; Now holds the device's local
// wall-clock reading in the same representation (its fields read as local time), as the game shows it.
using DateTime = std::chrono::sys_seconds;

// Game time: 32-bit Unix seconds from the device clock, corrected by the server's offset. Everything runs on the
// main thread, so the offset and the installed clock are plain process-wide values.
class Epoch {
 public:
  // Seconds to add to the device clock to obtain server time; 0 until SetServerTime.
  static int serverDiff;

  // The clock must outlive its use; a clock is installed once by the composition root (or a test's ScopedClock).
  static void UseClock(const platform::Clock& clock);
  // Without a clock every read below throws std::logic_error.
  static void RemoveClock();
  static bool HasClock();

  static int Current();
  static void SetServerTime(int time);
  static DateTime FromSeconds(int seconds);
  static int GetTimestamp(DateTime date);
  static double CurrentMs();
  static int SecondsElapsed(int t1);
  static int SecondsElapsed(int t1, int t2);
  static double SecondsElapsedMs(double t1);
  static int TimezoneOffset();
  static DateTime Today();
  static DateTime UtcNow();
  static DateTime Now();

  // Installs a clock with a zero server offset for its lifetime, then puts back the previous clock and offset.
  class ScopedClock {
   public:
    explicit ScopedClock(const platform::Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

   private:
    const platform::Clock* _previousClock;
    int _previousServerDiff;
  };

 private:
  static const platform::Clock& DeviceClock();
  static int64_t DeviceSeconds();

  static const platform::Clock* _clock;
};

// "yyyy-MM-dd HH:mm:ss" in UTC: how the stored reward dates are written.
std::string UtcDateTimeText(int32_t unixSeconds);

}  // namespace quorvale::common
