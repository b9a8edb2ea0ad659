/*
 * Checks the backups of the local game that are kept inside the preference store itself, under
 * SaveBackups::KEY. SetNetworkSave takes one before it writes a downloaded game, and Restore takes
 * one of the current game before it writes an old one back, so either step can be undone. The list
 * runs from newest to oldest and is cut at MAX_BACKUPS. The tests compare snapshots of the whole
 * store, which also reveals keys that were left behind or lost.
 */
#include "game/save/save_backups.h"

#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "common/string_compressor.h"
#include "game/cloud_save_fixture.h"

namespace quorvale::game {
namespace {

using platform::PrefValue;
using Snapshot = std::map<std::string, PrefValue>;

// The backup list is left out unless asked for, because taking a backup or restoring one changes
// the list, and snapshots from before and after could then never be equal. Get can be dereferenced
// unchecked since the key comes from the store's own Keys().
Snapshot Everything(const platform::PreferenceStore& store, bool withBackups = false) {
  Snapshot snapshot;
  for (const auto& key : store.Keys()) {
    if (withBackups || key != SaveBackups::KEY) {
      snapshot.emplace(key, *store.Get(key));
    }
  }
  return snapshot;
}

// Local and downloaded values differ wherever both set a key, so a value that was not restored
// shows up in a comparison. For example, SPECIAL_OFFER_TIMER is 77 locally and 1 in the download.
class SaveBackupsTest : public testing::CloudSaveFixture {
 protected:
  // A local game with a value under some of the keys a download writes, and one key it never touches.
  void StoreLocalGame(int32_t lastDate) {
    store.SetString("builds", "[\"local builds\"]");
    store.SetString("roads", "[\"local roads\"]");
    store.SetString("harvests", "[\"local vehicles\"]");
    store.SetString("profile", R"({"Experience":3,"Level":2})");
    store.SetInt("last_date", lastDate);
    store.SetInt("SPECIAL_OFFER_TIMER", 77);
    store.SetInt("sound", 0);
  }

  // A downloaded game that carries every optional part, so that SetNetworkSave writes every key it can.
  NetworkLoad FullDownload() {
    NetworkLoad load = NetworkLoad::FromId("acct");
    load.date = NOW - 5;
    load.builds = "[\"server builds\"]";
    load.harvests = "[]";
    // Roads travel compressed, unlike the plain text of builds and harvests, so the download has
    // to carry them in that form.
    load.roads = common::StringCompressor::CompressString(compression, "[\"server roads\"]");
    load.subscription = true;
    load.profile = R"({"Experience":0,"Level":9})";
    load.routeSpeeds = "[]";
    load.paidColonists = "[]";
    load.specialOffers = "[]";
    load.settings = R"({"SPECIAL_OFFER_TIMER":1,"SPECIAL_OFFER_ADDED_TIME":1,"CURRENT_SPECIAL_OFFER":1,
      "SUBSCRIPTION_DAY_REWARD_TIME":"2024-01-01","LAST_SPECIAL_OFFER":1,"RANDOM_AD_TIMER":1,
      "BONUS_BANKS_SHOWN":1,"Unique_PU":1})";
    return load;
  }
};

TEST_F(SaveBackupsTest, RestoringTheBackupUndoesADownloadedGameExactly) {
  StoreLocalGame(NOW - 100);
  const Snapshot before = Everything(store);
  // No test code calls Keep here: the backup found below was taken by SetNetworkSave.
  controller->SetNetworkSave(FullDownload());
  // Without a visible change, the comparison after Restore would pass even if Restore did nothing.
  ASSERT_NE(Everything(store), before);

  // Durable with the downloaded game, in the same flush.
  EXPECT_TRUE(store.GetFlushed(SaveBackups::KEY).has_value());
  auto backups = SaveBackups::List(store);
  ASSERT_EQ(backups.size(), 1U);
  EXPECT_EQ(backups[0].date, NOW);
  // The local date, not the download's NOW - 5, which shows that the backup was taken before the
  // downloaded game was written.
  EXPECT_EQ(backups[0].lastDate, NOW - 100);

  ASSERT_TRUE(SaveBackups::Restore(store, 0, NOW + 60));
  // Every key the download wrote is back, and keys it created are gone again.
  EXPECT_EQ(Everything(store), before);
  EXPECT_FALSE(store.HasPendingWrites());  // and durable
}

TEST_F(SaveBackupsTest, KeepsTheNewestThreeNewestFirst) {
  // A stored last_date alone is enough for Keep to have something to save. Five rounds leave those
  // of i = 5, 4 and 3; the first two drop off the end.
  for (int32_t i = 1; i <= 5; ++i) {
    store.SetInt("last_date", 1000 * i);
    ASSERT_TRUE(SaveBackups::Keep(store, NOW + i));
  }
  auto backups = SaveBackups::List(store);
  ASSERT_EQ(backups.size(), SaveBackups::MAX_BACKUPS);
  std::vector<std::pair<int32_t, int32_t>> dates;
  for (const auto& backup : backups) {
    dates.emplace_back(backup.date, backup.lastDate);
  }
  EXPECT_THAT(dates,
              ::testing::ElementsAre(std::pair{NOW + 5, 5000}, std::pair{NOW + 4, 4000}, std::pair{NOW + 3, 3000}));
}

TEST_F(SaveBackupsTest, RestoreCanBeUndoneEvenFromTheOldestBackup) {
  StoreLocalGame(100);
  const Snapshot first = Everything(store);
  SaveBackups::Keep(store, NOW);
  store.SetString("builds", "[\"second\"]");
  SaveBackups::Keep(store, NOW + 1);
  store.SetString("builds", "[\"third\"]");
  SaveBackups::Keep(store, NOW + 2);
  store.SetString("builds", "[\"current\"]");
  const Snapshot current = Everything(store);

  // The list is now third, second, first at indexes 0 to 2. Restore puts "current" in front and
  // drops "first", yet "first" is the game it has to write, so the chosen backup must be read
  // before the list is cut.
  ASSERT_TRUE(SaveBackups::Restore(store, 2, NOW + 3));  // the oldest; taking a backup first pushes it out
  EXPECT_EQ(Everything(store), first);
  ASSERT_EQ(SaveBackups::List(store).size(), SaveBackups::MAX_BACKUPS);
  // Index 0 now holds the game that the previous Restore replaced.
  ASSERT_TRUE(SaveBackups::Restore(store, 0, NOW + 4));
  EXPECT_EQ(Everything(store), current);
}

TEST_F(SaveBackupsTest, NothingToKeepOrRestore) {
  store.SetInt("sound", 1);  // not part of a saved game
  EXPECT_FALSE(SaveBackups::Keep(store, NOW));
  EXPECT_FALSE(store.HasKey(SaveBackups::KEY));
  // The backup list is included this time, so a failed Restore that stored even an empty list
  // would be noticed.
  const Snapshot before = Everything(store, true);
  EXPECT_FALSE(SaveBackups::Restore(store, 0, NOW));
  EXPECT_EQ(Everything(store, true), before);
}

TEST_F(SaveBackupsTest, UnreadableStoredBackupsAreLeftOut) {
  // The second record has a key and no value, which is a valid form and must not be taken for
  // damage.
  const std::string good = R"({"date":5,"last_date":4,"records":[{"key":"builds","string":"[1]"},{"key":"profile"}]})";
  struct Case {
    std::string text;
    std::size_t readable;
  };
  // Text that is not a list yields nothing. Inside a list, damage costs only the backup it is in:
  // a date given as text, an int given as text, a record with two values, or an entry that is no
  // object leaves the good one readable.
  const std::vector<Case> cases = {
      {"not json", 0},
      {R"({"date":1})", 0},
      {"[" + good + "]", 1},
      {"[" + good + R"(,{"date":"x","last_date":1,"records":[]}])", 1},
      {"[" + good + R"(,{"date":1,"last_date":1,"records":[{"key":"builds","int":"7"}]}])", 1},
      {"[" + good + R"(,{"date":1,"last_date":1,"records":[{"key":"builds","int":1,"string":"a"}]}])", 1},
      {"[" + good + R"(,7,null])", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    store.SetString(SaveBackups::KEY, c.text);
    log::Capture capture;
    EXPECT_EQ(SaveBackups::List(store).size(), c.readable);
    // Only the undamaged list may be read in silence; each of the other cases has to leave a log
    // line.
    EXPECT_EQ(capture.Lines().empty(), c.readable == 1 && c.text == "[" + good + "]");
  }
  // A later download still keeps its backup over an unreadable list.
  store.SetString(SaveBackups::KEY, "not json");
  store.SetString("builds", "[\"local\"]");
  EXPECT_TRUE(SaveBackups::Keep(store, NOW));
  EXPECT_EQ(SaveBackups::List(store).size(), 1U);
}

TEST_F(SaveBackupsTest, RestoreWritesOnlyTheKeysOfASavedGame) {
  // The stored text names two keys outside a saved game. Restore has to filter by key instead of
  // writing whatever the list contains, or an old backup could change the sound setting or the
  // device's identity.
  store.SetString(SaveBackups::KEY,
                  R"([{"date":5,"last_date":4,"records":[{"key":"builds","string":"[1]"},{"key":"sound","int":0},
                      {"key":"DeviceId","string":"someone else"}]}])");
  store.SetInt("sound", 1);
  ASSERT_TRUE(SaveBackups::Restore(store, 0, NOW));
  EXPECT_EQ(store.GetString("builds"), "[1]");
  EXPECT_EQ(store.GetInt("sound"), 1);
  EXPECT_FALSE(store.HasKey("DeviceId"));
}

TEST_F(SaveBackupsTest, ValuesKeepTheirKind) {
  store.SetString("builds", "[]");
  store.SetInt("last_date", 12);
  store.SetFloat("Tutorial", 1.5F);  // a kind nobody writes there, yet the backup must not change it
  ASSERT_TRUE(SaveBackups::Keep(store, NOW));
  const std::string text = store.GetString(SaveBackups::KEY);
  auto backups = SaveBackups::FromJsonText(text);
  ASSERT_EQ(backups.size(), 1U);
  // Reading and writing again must give the same text, or kinds and values could drift each time
  // the list is rewritten.
  EXPECT_EQ(SaveBackups::ToJsonText(backups), text);
  // All three keys are changed or removed first, so the checks below can pass only through
  // Restore.
  store.SetString("builds", "x");
  store.SetInt("last_date", 99);
  store.DeleteKey("Tutorial");
  ASSERT_TRUE(SaveBackups::Restore(store, 0, NOW));
  // Comparing whole PrefValues checks the kind along with the value, which GetInt or GetString
  // would not show.
  EXPECT_EQ(store.Get("builds"), PrefValue(std::string("[]")));
  EXPECT_EQ(store.Get("last_date"), PrefValue(12));
  EXPECT_EQ(store.Get("Tutorial"), PrefValue(1.5F));
}

}  // namespace
}  // namespace quorvale::game
