#pragma once

#include <cstdint>
#include <vector>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "services/analytics.h"

namespace quorvale::platform {
class FrameLoop;
class PreferenceStore;
}  // namespace quorvale::platform

namespace quorvale::services {

// The analytics service of the game: assembles every report of the catalogue and hands it to its sinks (none by
// default, since no analytics service is attached), and keeps the play statistics in the preference store: starts,
// total play time, building level-ups, the first start's date and whether the player ever bought something.
class AnalyticsManager final : public Analytics {
 public:
  static constexpr std::string_view KEY_SESSION = keys::SESSION;
  static constexpr std::string_view KEY_TIME = keys::TIME;
  static constexpr std::string_view KEY_PROGRESS = keys::PROGRESS;
  static constexpr std::string_view KEY_START_DATE = keys::START_DATE;
  static constexpr std::string_view KEY_ELAPSED_DAYS = keys::ELAPSED_DAYS;
  static constexpr std::string_view KEY_LEVEL_TIME_SPENT = keys::LEVEL_TIME_SPENT;
  static constexpr std::string_view KEY_UNIQUE_PURCHASE = keys::UNIQUE_PURCHASE;
  // Minute reports cover the first hour of total play time.
  static constexpr int32_t LAST_MINUTE_REPORTED = 60;

  explicit AnalyticsManager(platform::PreferenceStore& store);
  ~AnalyticsManager() override;
  AnalyticsManager(const AnalyticsManager&) = delete;
  AnalyticsManager& operator=(const AnalyticsManager&) = delete;

  // The process's manager: the one that started last and is still alive; null before.
  static AnalyticsManager* Instance();

  // Sinks must outlive the manager or be removed first.
  void AddSink(AnalyticsSink& sink);
  void RemoveSink(AnalyticsSink& sink);

  // Counts this start, stamps the first start's date, makes the day report when a new day has come, and flushes.
  // With a frame loop, play time is counted each frame and written back when the game loses focus, pauses or quits.
  void Start(platform::FrameLoop* frameLoop);
  // Adds play time; makes the minute report when a new whole minute within the first hour is reached.
  void CountTime(float seconds);
  // Writes the play time back to the store and flushes.
  void SaveTime();

  int32_t Session() const { return _session; }
  float Time() const { return _time; }
  int32_t StartDate() const { return _startDate; }
  int32_t CurElapsedDays() const { return _curElapsedDays; }
  bool HasPurchase() const;

 protected:
  void Dispatch(AnalyticsEvent event) override;
  int32_t SessionId() const override { return _session; }
  int32_t CountProgress() override;
  void NoteProfileLevel() override;
  void NotePurchase() override;

 private:
  void CheckStartDate();
  void MinuteReport();

  platform::PreferenceStore& _store;
  std::vector<AnalyticsSink*> _sinks;
  int32_t _progress = 0;
  int32_t _session = 0;
  float _time = 0;
  int32_t _timeMinute = -1;
  int32_t _startDate = 0;
  int32_t _curElapsedDays = 0;
  Connection _updater;
  Connection _appEvents;
};

}  // namespace quorvale::services
