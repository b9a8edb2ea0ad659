/*
 * Plays the shipped game for 45 seconds on a store kept in a file, changes the bank balance and
 * the profile, then quits. A second store opened on the same file must hold those changes, and a
 * second game started on it must show them; the two halves share nothing but the file.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "economy/global_resource.h"
#include "platform/fs/profile_folder.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "progression/profile.h"
#include "testing/headless_game.h"
#include "testing/temp_folder.h"

namespace quorvale::tests {
namespace {

TEST(HeadlessRunTest, ShippedGameSavesAndRestoresThroughTheRealStore) {
  TempFolder folder;
  const auto file = platform::PreferenceStoreFile(folder.Path());
  {
    auto store = platform::SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    HeadlessGame::Options options;
    // The game gets a bare pointer, so the store is declared first and outlives it.
    options.store = store.get();
    HeadlessGame game(std::move(options));
    ASSERT_NE(game.installer, nullptr);
    game.Start();
    game.Play(45.0);
    game.controller().FindGlobalResource("Banks")->SetCount(120);
    game.controller().GetProfile().Set(3, 180);
    game.Raise(platform::AppEvent::Quitting);
  }

  auto store = platform::SqlitePreferenceStore::Open(file);
  ASSERT_NE(store, nullptr);
  // The date follows the game's own clock: its start plus the 45 seconds played.
  EXPECT_EQ(store->GetInt("last_date"), static_cast<int32_t>(HeadlessGame::START_UNIX_SECONDS) + 45);
  EXPECT_EQ(store->GetString("profile"), R"({"Experience":180,"Level":3})");
  auto globals = nlohmann::json::parse(store->GetString("global_resources"));
  ASSERT_EQ(globals.size(), 3U);

  HeadlessGame::Options options;
  options.store = store.get();
  HeadlessGame again(std::move(options));
  again.Start();
  EXPECT_EQ(again.controller().FindGlobalResource("Banks")->Count(), 120);
  EXPECT_EQ(again.controller().GetProfile().Level(), 3);
  EXPECT_EQ(again.controller().GetProfile().Experience(), 180);
}

}  // namespace
}  // namespace quorvale::tests
