/*
 * Derives 32-bit game time from the installed clock: milliseconds are checked, cut to seconds and
 * shifted by serverDiff. A clock must be installed through UseClock or ScopedClock before the time
 * is read or SetServerTime is called, since both go through DeviceClock. The millisecond readings
 * leave the server offset out.
 */
#include "common/epoch.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace quorvale::common {

namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;

// Stored times are 32-bit; a value past their range wraps as the stored form would, instead of being undefined.
int ToStored(int64_t seconds) {
  // Going through uint32_t keeps the low 32 bits, so 2147483648 becomes -2147483648.
  return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(seconds)));
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // C++ division truncates toward zero, so a quotient with mixed signs and a remainder is one too
  // high: -1 / 86400 gives 0, but the floor is -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) {
    --q;
  }
  return q;
}

DateTime AtSeconds(int64_t seconds) {
  return DateTime{std::chrono::seconds{seconds}};
}

}  // namespace

int Epoch::serverDiff = 0;
const platform::Clock* Epoch::_clock = nullptr;

void Epoch::UseClock(const platform::Clock& clock) {
  _clock = &clock;
}

void Epoch::RemoveClock() {
  _clock = nullptr;
}

bool Epoch::HasClock() {
  return _clock != nullptr;
}

const platform::Clock& Epoch::DeviceClock() {
  if (_clock == nullptr) {
    throw std::logic_error("Epoch: no clock installed (call Epoch::UseClock before reading the time)");
  }
  return *_clock;
}

int64_t Epoch::DeviceSeconds() {
  const double millis = DeviceClock().UnixMillis();
  // Keeps the cast below defined by refusing NaN, infinities and huge values; 9.0e15 is just under
  // 2^53, up to which a double holds every whole number.
  if (!std::isfinite(millis) || std::fabs(millis) > 9.0e15) {
    throw std::logic_error("Epoch: the clock gave an impossible time");
  }
  // Integer division truncates toward zero, also for times before 1970.
  return static_cast<int64_t>(millis) / 1000;
}

int Epoch::Current() {
  return ToStored(DeviceSeconds() + serverDiff);
}

void Epoch::SetServerTime(int time) {
  // With a device time of 970 and a server time of 1000 the offset is 30, and Current then gives
  // 1000.
  serverDiff = ToStored(static_cast<int64_t>(time) - DeviceSeconds());
}

DateTime Epoch::FromSeconds(int seconds) {
  return AtSeconds(seconds);
}

int Epoch::GetTimestamp(DateTime date) {
  return ToStored(date.time_since_epoch().count() + serverDiff);
}

double Epoch::CurrentMs() {
  return DeviceClock().UnixMillis();
}

int Epoch::SecondsElapsed(int t1) {
  return SecondsElapsed(Current(), t1);
}

int Epoch::SecondsElapsed(int t1, int t2) {
  // Subtracts in 64 bits, since two ints far apart would overflow.
  const int64_t difference = static_cast<int64_t>(t1) - t2;
  return ToStored(difference < 0 ? -difference : difference);
}

double Epoch::SecondsElapsedMs(double t1) {
  // The result is in milliseconds, and t1 must come from CurrentMs, as neither reading includes
  // the server offset.
  return CurrentMs() - t1;
}

int Epoch::TimezoneOffset() {
  return DeviceClock().BaseUtcOffsetSeconds() / 3600;
}

DateTime Epoch::Today() {
  const int64_t localNow = DeviceSeconds() + DeviceClock().CurrentUtcOffsetSeconds();
  // Rounds down to the start of the local day: 90000 becomes 86400, and -1 becomes -86400.
  const int64_t localMidnight = FloorDiv(localNow, SECONDS_PER_DAY) * SECONDS_PER_DAY;
  return AtSeconds(localMidnight - static_cast<int64_t>(TimezoneOffset()) * 3600 + serverDiff);
}

DateTime Epoch::UtcNow() {
  return AtSeconds(DeviceSeconds() + serverDiff);
}

DateTime Epoch::Now() {
  return AtSeconds(DeviceSeconds() + DeviceClock().CurrentUtcOffsetSeconds() + serverDiff);
}

Epoch::ScopedClock::ScopedClock(const platform::Clock& clock)
    : _previousClock(Epoch::_clock), _previousServerDiff(Epoch::serverDiff) {
  Epoch::_clock = &clock;
  Epoch::serverDiff = 0;
}

// Nested scopes must end in reverse order of creation, or an older clock and offset would be put
// back too early.
Epoch::ScopedClock::~ScopedClock() {
  Epoch::_clock = _previousClock;
  Epoch::serverDiff = _previousServerDiff;
}

std::string UtcDateTimeText(int32_t unixSeconds) {
  const auto time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace quorvale::common
