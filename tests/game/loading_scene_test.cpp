/*
 * Checks how LoadingScene gets from start to the main scene: at once without a server, otherwise
 * after the download and any alert the player has to answer. A test queues the server's answer,
 * calls Start, polls the HTTP client to deliver it and then presses a button on the recorded
 * alert. The names of loaded scenes collect in a list, so an empty list means the scene is still
 * waiting. What the main scene would later apply is read from the network manager's held save.
 */
#include "game/scenes/loading_scene.h"

#include <gtest/gtest.h>

#include "cloud_save_fixture.h"
#include "testing/recording_alert_presenter.h"

namespace quorvale::game {
namespace {

class LoadingSceneTest : public testing::CloudSaveFixture {
 protected:
  LoadingSceneTest()
      : CloudSaveFixture({{"Settings/AlertNewGameText", "{id} level {level}, {cans} cans"},
                          {"Settings/AlertNewGameBtn1", "New"},
                          {"Settings/AlertNewGameBtn2", "Continue"}}) {}

  // A null server stands for a game without one. Assigning the new scene destroys the previous
  // one, but only after the new one is built.
  LoadingScene& Make(HttpNetworkManager* server) {
    scene = std::make_unique<LoadingScene>(
        LoadingScene::Services{store, gameServices, localization, alerts, server,
                               [this](std::string_view name) { loaded.emplace_back(name); }});
    return *scene;
  }

  // A saved game on the server, dated `date`.
  static std::string ServerCopy(int32_t date, const char* bonus = "null") {
    // The serverTime equals NOW, so taking it leaves the game clock where it was. The bonus is
    // pasted in as raw JSON, which is why its default is the word null.
    return std::string(R"({"_id":"acc7","deviceId":"dev7","serverTime":1800000000,"date":)") + std::to_string(date) +
           R"(,"profile":{"Experience":9,"Level":4},)" +
           R"("globalResources":[{"Name":"Banks","Count":77,"Capacity":100}],"bonus":)" + bonus + "}";
  }

  ::quorvale::testing::RecordingAlertPresenter alerts;
  std::vector<std::string> loaded;
  std::unique_ptr<LoadingScene> scene;
};

TEST_F(LoadingSceneTest, WithoutAServerTheMainSceneLoadsAtOnce) {
  Make(nullptr).Start();
  EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
  EXPECT_EQ(store.GetInt("FirstRun", 1), 0) << "the first run is over once it has started";
  EXPECT_FALSE(store.GetFlushed("FirstRun").has_value()) << "it is stored with the first game, not before it";
}

TEST_F(LoadingSceneTest, TheFirstStartIsRecordedInGameTimeAndNeverMoved) {
  Make(nullptr).Start();
  EXPECT_EQ(store.GetInt("startDate", 0), NOW) << "without a server: the device clock";
  EXPECT_FALSE(store.GetFlushed("startDate").has_value()) << "it is stored with the first game, not before it";

  store = {};
  // The server runs one hour ahead of the device, so the recorded start shows which clock was
  // used.
  http.Answer(200, R"({"_id":"acc7","deviceId":"dev7","serverTime":)" + std::to_string(NOW + 3600) + "}");
  Make(&network).Start();
  http.Poll();
  ASSERT_EQ(loaded.size(), 2U);
  EXPECT_EQ(store.GetInt("startDate", 0), NOW + 3600) << "after the server's clock is taken";

  clock.AdvanceSeconds(600);
  // A later server time that must not replace the start date already on record.
  http.Answer(200, R"({"_id":"acc7","deviceId":"dev7","serverTime":)" + std::to_string(NOW + 9000) + "}");
  Make(&network).Start();
  http.Poll();
  ASSERT_EQ(loaded.size(), 3U);
  EXPECT_EQ(store.GetInt("startDate", 0), NOW + 3600);
  // The offset is static and would otherwise carry over into the tests that follow.
  common::Epoch::serverDiff = 0;
}

TEST_F(LoadingSceneTest, FirstRunOffersANewerServerGame) {
  http.Answer(200, ServerCopy(NOW - 60));
  auto& loading = Make(&network);
  loading.Start();
  EXPECT_EQ(loading.GetState(), LoadingScene::State::Downloading);
  EXPECT_TRUE(loaded.empty()) << "nothing loads before the download ends";
  http.Poll();
  ASSERT_EQ(alerts.open.size(), 1U);
  EXPECT_EQ(alerts.open[0].text, "acc7 level 4, 77 cans");
  EXPECT_FALSE(alerts.open[0].dismissible);
  EXPECT_EQ(alerts.open[0].buttons[1].text, "Continue");

  // Button 1 continues with the server's game, button 0 starts afresh.
  ASSERT_TRUE(alerts.Press(1));
  EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
  ASSERT_TRUE(network.Save().has_value());
  EXPECT_EQ(network.Save()->date, NOW - 60) << "the main scene applies the server's game";
}

TEST_F(LoadingSceneTest, AnswersAndButtonsAfterTheSceneIsGoneDoNothing) {
  http.Answer(200, ServerCopy(NOW - 60));
  Make(&network).Start();
  scene.reset();
  http.Poll();
  EXPECT_TRUE(alerts.open.empty());
  ASSERT_TRUE(network.Save().has_value()) << "the download itself still lands in the network manager";
  EXPECT_EQ(network.Save()->_id, "acc7");

  http.Answer(200, ServerCopy(NOW - 60));
  store.SetInt("FirstRun", 1);
  Make(&network).Start();
  http.Poll();
  ASSERT_EQ(alerts.open.size(), 1U);
  scene.reset();
  // Counted before the press, so that a request sent by the button's handler would show.
  const std::size_t requests = http.Requests().size();
  ASSERT_TRUE(alerts.Press(0));
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(http.Requests().size(), requests) << "no reset of the server's game from a scene that is gone";
}

TEST_F(LoadingSceneTest, StartingAfreshResetsTheServerGameAndHoldsOnlyItsId) {
  http.Answer(200, ServerCopy(NOW - 60));
  Make(&network).Start();
  http.Poll();
  // Queued ahead of the press, as the answer to the new-game request that the press sends.
  http.Answer(200, "ok");
  ASSERT_TRUE(alerts.Press(0));
  EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
  ASSERT_TRUE(network.Save().has_value());
  EXPECT_EQ(network.Save()->_id, "acc7");
  EXPECT_EQ(network.Save()->date, 0);
  // The held copy has its date cleared to 0, which can never be more than ten seconds ahead of the
  // local stamp.
  EXPECT_FALSE(CheckSaveDate(store, &*network.Save())) << "so the main scene does not apply it";
  ASSERT_EQ(http.Requests().size(), 2U);
  EXPECT_NE(http.Requests()[1].url.find("/user/newGame?user=acc7&device_id=dev7"), std::string::npos);
}

TEST_F(LoadingSceneTest, NoChoiceAfterTheFirstRunOrForAnOlderCopyOrAFailedDownload) {
  struct Case {
    const char* name;
    bool firstRun;
    bool networkError;
    int32_t date;
  };
  // Each case fails a single condition for the choice: not the first run, a copy dated only 10
  // against a store with no stamp, or no copy at all.
  const Case cases[] = {
      {"later start", false, false, NOW}, {"copy not newer", true, false, 10}, {"download failed", true, true, NOW}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store = {};
    loaded.clear();
    alerts = {};
    // The network manager is shared by the cases, and a failed download keeps the save it held
    // before.
    network.SetSave(std::nullopt);
    store.SetInt("FirstRun", c.firstRun ? 1 : 0);
    if (c.networkError) {
      http.AnswerError("connection refused");
    } else {
      http.Answer(200, ServerCopy(c.date));
    }
    Make(&network).Start();
    http.Poll();
    EXPECT_TRUE(alerts.open.empty());
    EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
  }
}

TEST_F(LoadingSceneTest, BonusMessageIsShownInTheInterfaceLanguage) {
  const char* bonus = R"({"resources":[{"Name":"Banks","Count":5}],"textEn":"Gift","textRu":"Подарок","textDe":""})";
  for (auto [language, expected] : {std::pair{"English", "Gift"}, std::pair{"Russian", "Подарок"}}) {
    SCOPED_TRACE(language);
    struct Lang final : platform::Localization {
      std::string language;
      // Returns the term itself, so the alert's title below is the bare term.
      std::string Get(std::string_view term) const override { return std::string(term); }
      std::string CurrentLanguage() const override { return language; }
      bool SetLanguage(std::string_view) override { return false; }
      std::vector<std::string> Languages() const override { return {language}; }
    } lang;
    lang.language = language;
    store = {};
    // Not a first run, so no choice of games is offered and the bonus is the only alert.
    store.SetInt("FirstRun", 0);
    loaded.clear();
    alerts = {};
    http.Answer(200, ServerCopy(NOW, bonus));
    // Built locally because it refers to lang, which lives for one pass only. Declared after lang,
    // it is also destroyed before it.
    LoadingScene loading(
        {store, gameServices, lang, alerts, &network, [this](std::string_view name) { loaded.emplace_back(name); }});
    loading.Start();
    http.Poll();
    ASSERT_EQ(alerts.open.size(), 1U);
    EXPECT_EQ(alerts.open[0].title, "AlertDialogNotification");
    EXPECT_EQ(alerts.open[0].text, expected);
    EXPECT_TRUE(loaded.empty()) << "the main scene waits for the button";
    ASSERT_TRUE(alerts.Press(0));
    EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
  }
}

}  // namespace
}  // namespace quorvale::game
