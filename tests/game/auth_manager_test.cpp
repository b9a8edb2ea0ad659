/*
 * Drives the account linking from request to outcome against the fixture's fake network, store and
 * game services. A test sets the held game, sends an auth request, supplies the server's answer
 * and polls to have it handled. An answer with the held game's id only marks a button, while
 * another id opens a dialog whose two buttons keep the local game or replace it with the
 * account's. The outcome is then read from the button texts, the recorded alerts, the store and
 * the hook calls. The last test covers the sharing of the referral link instead.
 */
#include "game/net/auth_manager.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/string_compressor.h"
#include "game/cloud_save_fixture.h"
#include "game/net/referrer_manager.h"
#include "game/save/save_backups.h"
#include "testing/recording_alert_presenter.h"

namespace quorvale::game {
namespace {

using ::testing::ElementsAre;

// The dialog text has four placeholders, and the expected strings in the tests below are these
// terms with the values filled in.
testing::CloudSaveFixture::Terms ChooseGameTerms() {
  return {
      {"Settings/BtnConnect", "Connect"},
      {"Settings/BtnConnected", "Connected"},
      {"Settings/AlertNewGameTitle", "Choose your game"},
      {"Settings/AlertNewGameText", "Game {id}: level {level}, {cans} cans, saved {date} UTC."},
      {"Settings/AlertAuthBtn1", "Keep this one"},
      {"Settings/AlertNewGameBtn2", "Play that one"},
  };
}

// A game as the server would return it, with facts the dialog has to dig out: level 7 from the
// profile and 250 cans from the "Banks" entry. "People" comes first so that taking the wrong entry
// would show 3.
NetworkLoad AccountGame(std::string id) {
  NetworkLoad load = NetworkLoad::FromId(std::move(id));
  load.deviceId = "phone-1";  // the device that holds the account's game
  load.date = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
  load.profile = R"({"Experience":10,"Level":7})";
  load.globalResources = R"([{"Name":"People","Count":3},{"Name":"Banks","Count":250}])";
  load.builds = R"([{"name":"AccountStorage"}])";
  return load;
}

class AuthManagerTest : public testing::CloudSaveFixture {
 protected:
  // The space in the player id is deliberate: it has to come out percent-encoded in the request.
  AuthManagerTest() : CloudSaveFixture(ChooseGameTerms()) { gameServices.playerId = "player 1"; }

  // Creates the manager on first use, so a test can prepare the network and store beforehand, and
  // can reset `auth` to get a fresh one. Both hooks append to `calls`, which therefore keeps their
  // order.
  AuthManager& Auth() {
    if (!auth) {
      auth = std::make_unique<AuthManager>(network, *controller, alerts,
                                           AuthManager::Platform{store, gameServices, localization},
                                           AuthManager::Hooks{[this] { calls.push_back("enableInput"); },
                                                              [this] { calls.push_back("restartLoading"); }});
    }
    return *auth;
  }

  // Links an account and lets the server answer with `answer`.
  void Link(const std::string& networkName, const NetworkLoad& answer) {
    Auth().AuthRequest(networkName, "token", "");
    http.Answer(200, answer.ToJsonText());
    http.Poll();
  }

  ::quorvale::testing::RecordingAlertPresenter alerts;
  std::vector<std::string> calls;
  // Declared last so that it is destroyed first, while the alerts and `calls` it refers to still
  // exist.
  std::unique_ptr<AuthManager> auth;
};

TEST_F(AuthManagerTest, ButtonsShowTheLinkedAccountsOfTheHeldGame) {
  EXPECT_FALSE(Auth().IsGoogleLogined());
  Auth().Start();
  EXPECT_EQ(Auth().GoogleButtonText(), "Connect");

  NetworkLoad held = NetworkLoad::FromId("mine");
  // The second field is the Google account and the third, used further down, the Apple one.
  held.auth = game::Auth{std::nullopt, "google-account", std::nullopt};
  network.SetSave(held);
  Auth().Start();
  EXPECT_EQ(Auth().FacebookButtonText(), "Connect");
  EXPECT_EQ(Auth().GoogleButtonText(), "Connected");
  EXPECT_TRUE(Auth().IsGoogleLogined());
  EXPECT_FALSE(Auth().IsAppleLogined());
  EXPECT_FALSE(Auth().IsFacebookLogined());

  held.auth = game::Auth{std::nullopt, std::nullopt, "apple-account"};
  network.SetSave(held);
  Auth().Start();
  EXPECT_EQ(Auth().GoogleButtonText(), "Connect");
  EXPECT_EQ(Auth().AppleButtonText(), "Connected");
}

// The held game and the answer share the id "same", so there is nothing to choose and no dialog
// may open. A network that has no button, such as "twitter", leaves all three texts unchanged.
TEST_F(AuthManagerTest, AccountThatAlreadyHoldsThisGameMarksOnlyItsButton) {
  struct Case {
    const char* network;
    std::vector<std::string> texts;  // facebook, google, apple
  };
  const std::vector<Case> cases = {
      {"facebook", {"Connected", "Connect", "Connect"}},
      {"google", {"Connect", "Connected", "Connect"}},
      {"apple", {"Connect", "Connect", "Connected"}},
      {"twitter", {"Connect", "Connect", "Connect"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network);
    // Without a new manager, a "Connected" left by the previous case could carry over into this
    // one.
    auth.reset();
    network.SetSave(NetworkLoad::FromId("same"));
    Link(c.network, NetworkLoad::FromId("same"));
    EXPECT_THAT(
        (std::vector<std::string>{Auth().FacebookButtonText(), Auth().GoogleButtonText(), Auth().AppleButtonText()}),
        ::testing::ElementsAreArray(c.texts));
    EXPECT_TRUE(alerts.open.empty());
  }
}

// No poll is needed, because the request is recorded as soon as it is made. The device id is the
// game services' player id, and the last argument becomes `fbid`.
TEST_F(AuthManagerTest, LinkingSendsThePlayersIdentity) {
  Auth().AuthRequest("google", "tok", "fb1");
  ASSERT_EQ(http.Requests().size(), 1U);
  EXPECT_EQ(http.Requests()[0].url,
            "https://save.test/user/auth?network=google&device_id=player%201&access_token=tok&fbid=fb1");
}

TEST_F(AuthManagerTest, OtherAccountGameOpensTheChooseDialogWithItsFacts) {
  network.SetSave(NetworkLoad::FromId("mine"));
  Link("google", AccountGame("acct-42"));
  ASSERT_EQ(alerts.open.size(), 1U);
  const AlertDialog& dialog = alerts.open.back();
  EXPECT_EQ(dialog.title, "Choose your game");
  EXPECT_EQ(dialog.text, "Game acct-42: level 7, 250 cans, saved 2023-11-14 22:13:20 UTC.");
  // The player has to pick one of the two games; the dialog cannot be closed without a choice.
  EXPECT_FALSE(dialog.dismissible);
  ASSERT_EQ(dialog.buttons.size(), 2U);
  EXPECT_EQ(dialog.buttons[0].text, "Keep this one");
  EXPECT_EQ(dialog.buttons[1].text, "Play that one");
}

TEST_F(AuthManagerTest, DialogTextForAGameWithoutProfileOrCurrency) {
  NetworkLoad bare = NetworkLoad::FromId("{level}");  // a placeholder inside a value is not filled again
  bare.date = 0;
  bare.globalResources = R"([{"Name":"People","Count":3}])";
  // A missing profile leaves the level blank, a missing "Banks" entry counts as 0 cans, and date 0
  // is the start of the Unix epoch.
  EXPECT_EQ(Auth().ChooseGameText(bare), "Game {level}: level , 0 cans, saved 1970-01-01 00:00:00 UTC.");
}

TEST_F(AuthManagerTest, KeepingThisGameResetsTheAccountsGameAndHoldsIt) {
  store.SetString("builds", "[\"local\"]");
  Link("google", AccountGame("acct-42"));
  ASSERT_TRUE(alerts.Press(0));
  EXPECT_TRUE(alerts.open.empty());
  ASSERT_EQ(http.Requests().size(), 2U);
  // The reset names the device id stored in the account's game, "phone-1", not this player's own
  // id.
  EXPECT_EQ(http.Requests()[1].url, "https://save.test/user/newGame?user=acct-42&device_id=phone-1");
  ASSERT_TRUE(network.Save().has_value());
  // The second request has had no answer yet, so holding the account's id does not wait for one.
  // The local buildings stay, nothing restarts and uploads remain on.
  EXPECT_EQ(network.Save()->_id, "acct-42");
  EXPECT_EQ(store.GetString("builds"), "[\"local\"]");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(network.UploadDisabled());
}

TEST_F(AuthManagerTest, PlayingTheAccountsGameReplacesTheLocalOneAndRestartsLoading) {
  store.SetString("builds", "[\"local\"]");
  store.SetString("ReferrerUrl", "https://invite.test/me");
  NetworkLoad account = AccountGame("acct-42");
  account.roads = common::StringCompressor::CompressString(compression, "[]");
  Link("google", account);
  ASSERT_TRUE(alerts.Press(1));

  // Checks the flushed value, not just the one set in memory, since loading starts over right
  // after.
  EXPECT_EQ(store.GetFlushed("builds"), platform::PrefValue(account.builds));
  EXPECT_FALSE(store.HasKey("ReferrerUrl"));
  EXPECT_TRUE(network.UploadDisabled());
  EXPECT_THAT(calls, ElementsAre("enableInput", "restartLoading"));
  // The game it replaced can be had back.
  auto backups = SaveBackups::List(store);
  // The replaced game is the only backup, so index 0 brings the local buildings back.
  ASSERT_EQ(backups.size(), 1U);
  EXPECT_TRUE(SaveBackups::Restore(store, 0, NOW));
  EXPECT_EQ(store.GetString("builds"), "[\"local\"]");
}

// Covers two failures: a connection error, and a 200 answer whose body is not valid JSON.
TEST_F(AuthManagerTest, FailedLinkShowsNothing) {
  Auth().AuthRequest("google", "tok", "");
  http.AnswerError("Connection refused");
  Auth().AuthRequest("google", "tok", "");
  http.Answer(200, "{oops");
  http.Poll();
  EXPECT_TRUE(alerts.open.empty());
}

TEST_F(AuthManagerTest, AnswerAfterTheManagerIsGoneIsIgnored) {
  Auth().AuthRequest("google", "tok", "");
  auth.reset();
  // This game would open the dialog if it were handled, so the empty alert list shows the late
  // answer was dropped.
  http.Answer(200, AccountGame("acct").ToJsonText());
  http.Poll();
  EXPECT_TRUE(alerts.open.empty());
}

TEST_F(AuthManagerTest, ReferralLinkIsSharedOnlyWithAHeldGameAndALink) {
  ReferrerManager referrer(network, store, device);
  referrer.Init();
  store.SetString("ReferrerUrl", "https://invite.test/me");
  EXPECT_FALSE(referrer.ShareReferrerLink());  // no saved game yet
  network.SetSave(NetworkLoad::FromId("mine"));
  store.SetString("ReferrerUrl", "");
  EXPECT_FALSE(referrer.ShareReferrerLink());
  store.SetString("ReferrerUrl", "https://invite.test/me");
  EXPECT_TRUE(referrer.ShareReferrerLink());
  // Exactly one entry, so the two refused calls passed nothing to the device.
  EXPECT_THAT(device.sharedTexts, ElementsAre("https://invite.test/me"));
}

}  // namespace
}  // namespace quorvale::game
