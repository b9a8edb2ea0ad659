/*
 * Follows paid colonists through a whole game: buying one, the people counter, the save, the
 * upload, the restart and the day of leaving. The games of a test share the fixture's store, so a
 * later one starts from what an earlier one saved. A server copy stands in for the network, taking
 * the upload in one test and handing out a prepared record in the other.
 */
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/stored_keys.h"
#include "economy/global_resource.h"
#include "game/save/game_controller.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/scene_screens.h"
#include "platform/testing/memory_preference_store.h"
#include "progression/colonist_controller.h"
#include "testing/headless_game.h"
#include "testing/server_copy.h"

namespace quorvale::tests {
namespace {

using progression::ColonistType;

class ColonistsWorldTest : public ::testing::Test {
 protected:
  // The network may be null, for a game that has only its store. Store and network are passed as
  // plain pointers and have to outlive the game returned.
  std::unique_ptr<HeadlessGame> Launch(game::NetworkManager* network = nullptr) {
    HeadlessGame::Options options;
    options.store = &store;
    options.networkManager = network;
    auto game = std::make_unique<HeadlessGame>(std::move(options));
    game->Start();
    return game;
  }

  static economy::GlobalResource& People(HeadlessGame& game) {
    return *game.controller().FindGlobalResource(economy::GlobalResource::NAME_PEOPLE);
  }

  platform::testing::MemoryPreferenceStore store;
};

TEST_F(ColonistsWorldTest, ABoughtColonistRaisesThePeopleUntilItLeavesAndTravelsInTheUpload) {
  ServerCopy network;
  auto game = Launch(&network);
  game->controller().FindGlobalResource(economy::GlobalResource::NAME_BANKS)->SetCount(100);
  progression::ColonistController& colonists = game->installer->colonistController();
  // Capacity and text are noted before the purchase, because the end of the test expects exactly
  // these values back.
  const int32_t capacity = People(*game).Capacity();
  const std::string before = game->installer->screens().peopleView->Text();

  ASSERT_TRUE(colonists.AddPaidColonist(ColonistType::DAY).has_value());
  EXPECT_EQ(People(*game).Capacity(), capacity + 1);
  EXPECT_NE(game->installer->screens().peopleView->Text(), before);
  EXPECT_NE(game->installer->screens().peopleView->Text().find("#DBFF44"), std::string::npos);

  game->Raise(platform::AppEvent::Quitting);
  ASSERT_TRUE(network.uploaded);
  // One text goes both ways: the upload and the local store must each hold what the controller
  // itself writes.
  EXPECT_EQ(network.uploaded->paidColonists, colonists.Text());
  EXPECT_EQ(store.GetString(std::string(keys::COLONISTS)), colonists.Text());

  // The next start still counts it; a day later it has gone and taken its place with it.
  game.reset();
  // No network is passed this time, so the colonist can only have come from the store.
  game = Launch();
  EXPECT_EQ(game->installer->colonistController().PaidColonists().size(), 1U);
  EXPECT_EQ(People(*game).Capacity(), capacity + 1);
  // A day colonist stays 86400 seconds. Moving the clock alone changes nothing yet; the short play
  // after it lets the game notice that the time is up.
  game->clock.AdvanceSeconds(86400);
  game->Play(1.5);
  EXPECT_FALSE(game->installer->colonistController().HasColonists());
  EXPECT_EQ(People(*game).Capacity(), capacity);
  EXPECT_EQ(game->installer->screens().peopleView->Text(), before);
}

TEST_F(ColonistsWorldTest, ADownloadedGameBringsItsColonists) {
  {
    // This game only fills the store with valid texts, from which the downloaded record is then
    // put together.
    auto game = Launch();
    game->controller().SaveAll();
  }
  game::NetworkLoad record;
  record.builds = store.GetString(std::string(keys::BUILDS), "[]");
  record.harvests = store.GetString(std::string(keys::HARVESTS), "[]");
  record.globalResources = store.GetString(std::string(keys::GLOBAL_RESOURCES), "[]");
  // The record is dated 100 seconds after the local save, which makes it the newer of the two.
  const int32_t date = store.GetInt(std::string(keys::LAST_DATE), 0) + 100;
  // The colonist leaves 604800 seconds, or seven days, after the record's date. Type 3 is the
  // stored number for a week's stay, as the check below reads it back.
  record.paidColonists = R"([{"Date":)" + std::to_string(date + 604800) + R"(,"Type":3}])";
  record._id = "downloaded";
  record.date = date;
  ServerCopy network(record);
  // The local save holds no colonist, so the one found below must come from the record.
  auto game = Launch(&network);
  const auto& staying = game->installer->colonistController().PaidColonists();
  ASSERT_EQ(staying.size(), 1U);
  EXPECT_EQ(staying[0].Type, ColonistType::WEEK);
  EXPECT_EQ(staying[0].Date, date + 604800);
}

}  // namespace
}  // namespace quorvale::tests
