/*
 * Sends the events to the registered sinks and keeps the play statistics in the preference store.
 * Start loads the counters, counts the new session, may send a day report and then hooks into the
 * frame loop, which drives the play clock and its minute reports. Sinks should be added before
 * Start, or they miss that day report.
 */
#include "services/analytics_manager.h"

#include <algorithm>
#include <cmath>

#include "common/epoch.h"
#include "platform/frame_loop.h"
#include "platform/preference_store.h"

namespace quorvale::services {

namespace {

// Set by Start, not by the constructor, so it is null until then.
AnalyticsManager* instance = nullptr;

int32_t WholeMinutes(float seconds) {
  return static_cast<int32_t>(std::floor(seconds / 60.0F));
}

constexpr int32_t SECONDS_PER_DAY = 86400;

}  // namespace

AnalyticsManager::AnalyticsManager(platform::PreferenceStore& store) : _store(store) {}

AnalyticsManager::~AnalyticsManager() {
  // Only the current instance clears the pointer; an older one must not wipe out its successor.
  if (instance == this) {
    instance = nullptr;
  }
}

AnalyticsManager* AnalyticsManager::Instance() {
  return instance;
}

void AnalyticsManager::AddSink(AnalyticsSink& sink) {
  _sinks.push_back(&sink);
}

void AnalyticsManager::RemoveSink(AnalyticsSink& sink) {
  std::erase(_sinks, &sink);
}

void AnalyticsManager::Start(platform::FrameLoop* frameLoop) {
  instance = this;
  _progress = _store.GetInt(KEY_PROGRESS, 0);
  _session = _store.GetInt(KEY_SESSION, 0);
  _time = _store.GetFloat(KEY_TIME, 0.0F);
  // -1 marks a player with no play time, so the first frame reports minute 0.
  _timeMinute = _time == 0.0F ? -1 : WholeMinutes(_time);

  // Raised before the date check, so a day report includes this session.
  _session += 1;
  _store.SetInt(KEY_SESSION, _session);
  CheckStartDate();

  if (frameLoop != nullptr) {
    _updater = frameLoop->AddUpdater([this](float deltaTime) { CountTime(deltaTime); });
    _appEvents = frameLoop->AppEvents().Connect([this](platform::AppEvent event) {
      if (event == platform::AppEvent::FocusLost || event == platform::AppEvent::Paused ||
          event == platform::AppEvent::Quitting) {
        SaveTime();
      }
    });
  }
}

// Day 0 is the first start. The day report goes out only when the whole days passed exceed the
// stored number, so several starts on one day report once, and skipped days give one report.
void AnalyticsManager::CheckStartDate() {
  _startDate = _store.GetInt(KEY_START_DATE, 0);
  if (_startDate == 0) {
    _startDate = common::Epoch::Current();
    _store.SetInt(KEY_START_DATE, _startDate);
  }
  _curElapsedDays = common::Epoch::SecondsElapsed(_startDate) / SECONDS_PER_DAY;
  if (_store.GetInt(KEY_ELAPSED_DAYS, 0) < _curElapsedDays) {
    _store.SetInt(KEY_ELAPSED_DAYS, _curElapsedDays);
    ReportWithSession("DayReport", {{"24h_count", std::to_string(_curElapsedDays)},
                                    {"24h_time", std::to_string(WholeMinutes(_time))},
                                    {"24h_sessions", std::to_string(_session)}});
  }
  _store.Flush();
}

// From 125 seconds, minute 2, the next report comes at 180. A long frame that skips minutes
// reports just the last one.
void AnalyticsManager::CountTime(float seconds) {
  _time += seconds;
  const int32_t minute = WholeMinutes(_time);
  if (_timeMinute < 0 || (_timeMinute < minute && minute <= LAST_MINUTE_REPORTED)) {
    _timeMinute = minute;
    MinuteReport();
  }
}

void AnalyticsManager::MinuteReport() {
  ReportWithSession("MinuteReport", {{"time", std::to_string(_timeMinute)}, {"session_n", std::to_string(_session)}});
}

// Play time reaches the store only here, so time since the last save is lost if the game ends
// without one of these events.
void AnalyticsManager::SaveTime() {
  _store.SetFloat(KEY_TIME, _time);
  _store.Flush();
}

bool AnalyticsManager::HasPurchase() const {
  // Only a recorded purchase counts: a downloaded settings map writes 0 for a player who never bought.
  return _store.GetInt(KEY_UNIQUE_PURCHASE, -1) > 0;
}

void AnalyticsManager::Dispatch(AnalyticsEvent event) {
  // A sink must not add or remove sinks while being sent to, as that would invalidate this loop.
  for (AnalyticsSink* sink : _sinks) {
    sink->Send(event);
  }
}

int32_t AnalyticsManager::CountProgress() {
  _progress += 1;
  _store.SetInt(KEY_PROGRESS, _progress);
  return _progress;
}

void AnalyticsManager::NoteProfileLevel() {
  _store.SetInt(KEY_LEVEL_TIME_SPENT, WholeMinutes(_time));
}

// Writes once and flushes at once; later purchases change nothing.
void AnalyticsManager::NotePurchase() {
  if (!HasPurchase()) {
    _store.SetInt(KEY_UNIQUE_PURCHASE, 1);
    _store.Flush();
  }
}

}  // namespace quorvale::services
