// Coming back to a game another device went on with: the server's copy, asked for again on return, is newer than
// the moment this game was left, so the player is told and the game starts again from the loading scene, with the
// stored date put back so that the loading takes the server's copy.
#include <gtest/gtest.h>

#include "game/save/game_controller.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/scene_screens.h"
#include "shell/alert_dialog.h"
#include "shell/alert_manager.h"
#include "testing/headless_game.h"
#include "testing/server_copy.h"

namespace quorvale::tests {
namespace {

class ContinuedElsewhereTest : public ::testing::Test {
 protected:
  ContinuedElsewhereTest() : game(Options()) {}

  HeadlessGame::Options Options() {
    HeadlessGame::Options options;
    options.networkManager = &server;
    options.restartScenes = [this] { ++restarts; };
    return options;
  }
  void SetUp() override {
    ASSERT_NE(game.installer, nullptr);
    game.Start();
    game.Step();
  }
  shell::AlertManager& alerts() { return game.installer->screens().alerts; }
  int32_t LastDate() { return game.store().GetInt(game::GameController::SAVE_LAST_DATE, 0); }

  // The game goes to the background; meanwhile the server's copy is saved `later` seconds after it was left.
  int32_t LeaveWhileSavedElsewhere(int32_t later) {
    game.Raise(platform::AppEvent::Paused);
    const int32_t leftAt = LastDate();
    game::NetworkLoad copy;
    copy.date = leftAt + later;
    server.later = copy;
    game.Play(120.0);
    return leftAt;
  }

  ServerCopy server;
  int restarts = 0;
  HeadlessGame game;
};

TEST_F(ContinuedElsewhereTest, ANewerCopyOnReturnAsksToLoadItAndPutsTheDateBack) {
  const int32_t leftAt = LeaveWhileSavedElsewhere(60);
  game.Raise(platform::AppEvent::FocusGained);
  game.Step();

  EXPECT_FALSE(server.askedBy.empty()) << "the server is asked for this device's game";
  ASSERT_EQ(alerts().OpenDialogs().size(), 1U);
  EXPECT_EQ(alerts().OpenDialogs()[0]->Text(), game.localization.Get("Settings/AlertAnotherDeviceText"));
  EXPECT_GT(LastDate(), leftAt) << "the catch-up on return stamped the date";

  alerts().OpenDialogs()[0]->PressBtn();

  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(LastDate(), leftAt);
  EXPECT_TRUE(game::CheckSaveDate(game.store(), &*server.Save())) << "the loading scene will take the server's copy";
}

TEST_F(ContinuedElsewhereTest, TheGamesOwnUploadOrNoLeavingAsksNothing) {
  // A copy within the start's margin is this game's own upload on leaving.
  LeaveWhileSavedElsewhere(game::GameController::SAVE_DATE_MARGIN_SECONDS);
  game.Raise(platform::AppEvent::FocusGained);
  game.Step();
  EXPECT_TRUE(alerts().OpenDialogs().empty());

  // Gaining focus without having left asks the server nothing.
  server.askedBy.clear();
  game.Raise(platform::AppEvent::FocusGained);
  EXPECT_TRUE(server.askedBy.empty());
  EXPECT_EQ(restarts, 0);
}

}  // namespace
}  // namespace quorvale::tests
