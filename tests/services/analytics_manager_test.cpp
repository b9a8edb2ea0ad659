/*
 * Checks what AnalyticsManager carries from one start of the game to the next through the
 * preference store, and which reports it sends by itself. Each test launches a manager on an
 * in-memory store, moves time, and then reads the recorded events and the stored values. Launching
 * again on the same store stands for a later start. Two kinds of time are kept apart: the manual
 * clock gives the dates, while frames stepped by Play add up to play time.
 */
#include "services/analytics_manager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/epoch.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "testing/recording_analytics.h"

namespace quorvale::services {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// In seconds, as the manager stores its dates. The dates made from it below stay under the 32-bit
// limit of 2'147'483'647.
constexpr int32_t NOW = 1'800'000'000;
constexpr int32_t DAY = 86'400;

class AnalyticsManagerTest : public ::testing::Test {
 protected:
  // A start of the game on the store as it stands, as the scene makes one.
  AnalyticsManager& Launch(platform::FrameLoop* frameLoop = nullptr) {
    // The old manager lets go of the sink before it is replaced, so from here on only the new one
    // can add events.
    if (manager) {
      manager->RemoveSink(sink);
    }
    // The new manager is built before the assignment destroys the old one, so for a moment both
    // exist on the same store.
    manager = std::make_unique<AnalyticsManager>(store);
    // Must come before Start: the day report is sent from within Start and would otherwise miss
    // the sink.
    manager->AddSink(sink);
    manager->Start(frameLoop);
    return *manager;
  }

  // Steps whole frames until at least `seconds` have passed, so 0.7 at the default step runs two
  // frames, 1.0 s in all. Halves are exact in binary floating point, and the sums in these tests
  // do not drift.
  void Play(float seconds, float step = 0.5F) {
    for (float played = 0.0F; played < seconds; played += step) {
      frames.Step(step);
    }
  }

  // Reads what has been flushed, which is what survives a killed process. The store's plain
  // getters show the current value instead.
  std::optional<platform::PrefValue> Durable(std::string_view key) const { return store.GetFlushed(key); }

  // The factor is a double, as the product in milliseconds would overflow int32_t.
  platform::testing::ManualClock clock{NOW * 1000.0};
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::MemoryPreferenceStore store;
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  quorvale::testing::RecordingAnalyticsSink sink;
  std::unique_ptr<AnalyticsManager> manager;
};

TEST_F(AnalyticsManagerTest, FirstStartEverStampsTheDateAndCountsOneSessionWithoutADayReport) {
  AnalyticsManager& analytics = Launch();

  EXPECT_EQ(analytics.Session(), 1);
  EXPECT_EQ(analytics.StartDate(), NOW);
  EXPECT_EQ(analytics.CurElapsedDays(), 0);
  EXPECT_FALSE(analytics.HasPurchase());
  EXPECT_TRUE(sink.events.empty());
  // The start flushes: a kill right after it still finds this start counted and the first start's date kept.
  EXPECT_EQ(Durable("session"), platform::PrefValue(1));
  EXPECT_EQ(Durable("startDate"), platform::PrefValue(NOW));
  EXPECT_EQ(AnalyticsManager::Instance(), &analytics);

  // An hour later a second stamp would differ from NOW, so the date check below can tell a kept
  // date from a rewritten one.
  clock.AdvanceSeconds(3600);
  EXPECT_EQ(Launch().Session(), 2);
  EXPECT_EQ(manager->StartDate(), NOW) << "later starts keep the first start's date";
}

TEST_F(AnalyticsManagerTest, DayReportComesOnceForEachNewWholeDay) {
  struct Case {
    // Negative puts the first start after the present: -2 * DAY stores NOW + 172'800.
    int32_t secondsSinceFirstStart;
    int32_t reportedDays;
    // -1: no day report.
    int32_t expectedCount;
  };
  // Only whole days count: 3 * 86'400 - 1 = 259'199 s are still 2 days. A count equal to or below
  // the one already reported sends nothing.
  const Case cases[] = {
      {3 * DAY, 0, 3},
      {3 * DAY + 5, 0, 3},
      {3 * DAY - 1, 0, 2},
      {3 * DAY, 3, -1},
      {3 * DAY, 5, -1},
      {0, 0, -1},
      // Elapsed time is the distance between the two dates, so a clock put back before the first start counts too.
      {-2 * DAY, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.secondsSinceFirstStart << " s since the first start, " << c.reportedDays
                                      << " days reported");
    // Assigning a fresh store wipes the previous case but keeps the object in place, so the
    // manager still alive from that case goes on referring to a valid store.
    store = {};
    sink.events.clear();
    store.SetInt("startDate", NOW - c.secondsSinceFirstStart);
    store.SetInt("elapsedDays", c.reportedDays);
    store.SetInt("session", 4);
    // 630 s are 10 whole minutes, the 24h_time expected below. The stored session 4 becomes 5 with
    // the launch.
    store.SetFloat("time", 630.0F);
    Launch();
    if (c.expectedCount < 0) {
      EXPECT_TRUE(sink.events.empty());
      // The stored count must not move down either: with 5 reported and 3 elapsed it stays 5.
      EXPECT_EQ(store.GetInt("elapsedDays"), c.reportedDays);
      continue;
    }
    const std::string days = std::to_string(c.expectedCount);
    ASSERT_EQ(sink.events.size(), 1U);
    EXPECT_EQ(sink.events[0].params,
              (Params{{"24h_count", days}, {"24h_time", "10"}, {"24h_sessions", "5"}, {"session_id", "5"}}));
    EXPECT_EQ(Durable("elapsedDays"), platform::PrefValue(c.expectedCount));

    // A second start on the same day has nothing new to tell.
    Launch();
    EXPECT_EQ(sink.events.size(), 1U);
  }
}

TEST_F(AnalyticsManagerTest, MinuteReportsCoverTheFirstHourOfTotalPlayTime) {
  // A fresh player: the first frame reports minute 0, then each new whole minute once.
  Launch(&frames);
  // Total play time goes 0.5, 59.5, 60.5 s. Only the first frame and the crossing of 60 s report,
  // hence two events.
  Play(0.5F);
  Play(59.0F);
  Play(1.0F);
  ASSERT_EQ(sink.Count("MinuteReport"), 2);
  EXPECT_EQ(sink.events[0].params, (Params{{"time", "0"}, {"session_n", "1"}, {"session_id", "1"}}));
  EXPECT_EQ(sink.events[1].params, (Params{{"time", "1"}, {"session_n", "1"}, {"session_id", "1"}}));

  // Play time carries over starts: from 59:59, crossing 60:00 gives minute 60, and nothing comes after it.
  sink.events.clear();
  store.SetFloat("time", 3599.0F);
  Launch(&frames);
  Play(0.5F);
  EXPECT_TRUE(sink.events.empty()) << "minute 59 was reported in an earlier start";
  Play(0.5F);
  ASSERT_EQ(sink.events.size(), 1U);
  EXPECT_EQ(sink.events[0].name, "MinuteReport");
  EXPECT_EQ(sink.events[0].params, (Params{{"time", "60"}, {"session_n", "2"}, {"session_id", "2"}}));
  Play(180.0F);
  EXPECT_EQ(sink.events.size(), 1U);
}

TEST_F(AnalyticsManagerTest, PlayTimeIsWrittenBackWhenTheGameLosesFocusPausesOrQuits) {
  struct Case {
    platform::AppEvent event;
    bool writes;
  };
  // The writing events come first: 2, 4 and 6 s are stored in turn. At 8 and 10 s nothing is
  // written, so the stored time stays 6.
  const Case cases[] = {{platform::AppEvent::FocusLost, true},
                        {platform::AppEvent::Paused, true},
                        {platform::AppEvent::Quitting, true},
                        {platform::AppEvent::FocusGained, false},
                        {platform::AppEvent::Resumed, false}};
  Launch(&frames);
  float played = 0.0F;
  float written = 0.0F;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event));
    Play(2.0F);
    played += 2.0F;
    frames.RaiseAppEvent(c.event);
    if (c.writes) {
      written = played;
    }
    EXPECT_EQ(Durable("time"), platform::PrefValue(written));
  }
  // The next start goes on from what was written, not from zero.
  Launch(&frames);
  EXPECT_FLOAT_EQ(manager->Time(), written);
}

TEST_F(AnalyticsManagerTest, LevelUpsAreCountedAcrossStartsAndAProfileLevelKeepsItsPlayMinutes) {
  Launch(&frames);
  manager->Progress("OilPlatform", 1);
  manager->Progress("MiningIron", 2);
  EXPECT_EQ(store.GetInt("progress"), 2);
  Launch(&frames);
  sink.events.clear();
  // Level is the running number of Progress calls, two from the earlier start plus this one. The
  // building's own level 2 goes into Building.
  manager->Progress("OilPlatform", 2);
  ASSERT_EQ(sink.events.size(), 1U);
  EXPECT_EQ(sink.events[0].params, (Params{{"Level", "3"}, {"Building", "OilPlatform 2"}, {"session_id", "2"}}));

  // 150 s are two and a half minutes, stored as 2. The frames also send minute reports, which is
  // why the check below takes the last event.
  Play(150.0F);
  manager->ProfileLevel(4);
  EXPECT_EQ(store.GetInt("level_time_spent"), 2) << "whole minutes of the total play time";
  EXPECT_EQ(sink.events.back(), (AnalyticsEvent{"ProfileLevel", {{"level", "4"}}}));
}

TEST_F(AnalyticsManagerTest, OnlyTheFirstCompletedPurchaseIsRecorded) {
  Launch();
  const ProductPrice price{"EUR", "4,99 €"};
  manager->ShopBuy("banks_100", "T-1", price);
  EXPECT_TRUE(manager->HasPurchase());
  EXPECT_EQ(Durable("Unique_PU"), platform::PrefValue(1)) << "flushed with the purchase";

  // Comparing the store's operation count also catches a second write of the same 1, which the
  // value alone would not show.
  const int operations = store.Operations();
  manager->ShopBuy("banks_500", "T-2", price);
  EXPECT_EQ(store.Operations(), operations) << "a later purchase writes nothing";
  EXPECT_EQ(store.GetInt("Unique_PU"), 1);
  EXPECT_EQ(sink.Count("ShopBuy"), 2);
}

}  // namespace
}  // namespace quorvale::services
