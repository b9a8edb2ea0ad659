/*
 * Checks HttpNetworkManager against a scripted HTTP client: the requests it builds, how it takes
 * or refuses answers, and what it does to the game clock and the stored identity. A request only
 * goes into the client's list, Answer or AnswerError queues its outcome, and completions run
 * during Poll, never inside the call that sent the request. Answers are matched to requests in
 * order. Tests that adopt a server time set the static Epoch offset back to 0, since it would
 * outlast the fixture. Most tests are tables of cases run through one shared manager.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "common/epoch.h"
#include "common/utils.h"
#include "game/net/http_network_manager.h"
#include "platform/testing/fake_device.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/scripted_http_client.h"

namespace quorvale::game {
namespace {

using platform::HttpMethod;
using platform::testing::ScriptedHttpClient;

constexpr int32_t DEVICE_NOW = 1'700'000'000;

// The doubled braces are literal braces to fmt. The id, times and device id are parameters because
// the tests vary them, while the other fields only make the answer look like a saved game.
std::string SavedGame(std::string_view id, int32_t serverTime, int32_t date, std::string_view deviceId = "dev-1") {
  return fmt::format(R"({{"deviceId":"{}","builds":"[]","harvests":[],"_id":"{}","serverTime":{},"date":{}}})",
                     deviceId, id, serverTime, date);
}

class HttpNetworkManagerTest : public ::testing::Test {
 protected:
  HttpNetworkManagerTest() { device.info.bundleId = "net.quorvale.game"; }

  HttpNetworkManager& Network() { return *network; }
  // Needs at least one request to have been sent.
  const platform::HttpRequest& LastRequest() const { return http.Requests().back(); }

  platform::testing::ManualClock clock{DEVICE_NOW * 1000.0};
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::MemoryPreferenceStore store;
  platform::testing::FakeDevice device;
  ScriptedHttpClient http;
  // One address ends in a slash and the other does not, yet the URLs expected below have a single
  // slash before the path.
  NetworkSettings settings{"https://save.test/", "https://lookup.test", false};
  // Held by pointer so that a test can destroy the manager while requests are pending.
  std::unique_ptr<HttpNetworkManager> network = std::make_unique<HttpNetworkManager>(http, store, device, settings);
};

TEST_F(HttpNetworkManagerTest, EachOperationSendsItsPathBodyAndHeaders) {
  NetworkSave upload;
  upload.deviceId = "dev-1";
  struct Case {
    const char* name;
    std::function<void(HttpNetworkManager&)> start;
    HttpMethod method;
    std::string url;
    std::string body;
  };
  // Reserved characters are percent-encoded wherever a value enters a URL: "a b/c?d" becomes
  // a%20b%2Fc%3Fd, so the slash cannot start a new path segment. The same holds for values in a
  // query, where "+" becomes %2B.
  const std::vector<Case> cases = {
      {"download, identity encoded", [](auto& n) { n.GetSave("a b/c?d"); }, HttpMethod::Get,
       "https://save.test/user/a%20b%2Fc%3Fd", ""},
      {"upload", [&](auto& n) { n.UploadSave(upload); }, HttpMethod::Put, "https://save.test/user",
       upload.ToJsonText()},
      {"auth", [](auto& n) { n.Auth("google", "dev 1", "tok", "fb", nullptr); }, HttpMethod::Post,
       "https://save.test/user/auth?network=google&device_id=dev%201&access_token=tok&fbid=fb", ""},
      {"referrer", [](auto& n) { n.Referrer("u1", "r+2", nullptr); }, HttpMethod::Post,
       "https://save.test/user/referrer?user=u1&referrer=r%2B2", ""},
      {"push token", [](auto& n) { n.PushToken("dev-1", "t=1"); }, HttpMethod::Post,
       "https://save.test/user/pushtoken?device_id=dev-1&token=t%3D1", ""},
      {"new game", [](auto& n) { n.NewGame("id#7", "dev 7"); }, HttpMethod::Post,
       "https://save.test/user/newGame?user=id%237&device_id=dev%207", ""},
      {"app store lookup", [](auto& n) { n.CheckIOSUpdate(nullptr); }, HttpMethod::Get,
       "https://lookup.test/lookup?bundleId=net.quorvale.game", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.start(Network());
    ASSERT_FALSE(http.Requests().empty());
    const auto& request = LastRequest();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.url, c.url);
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(ScriptedHttpClient::Header(request, "Content-Type"), "application/json");
  }
  // One request for each case, so no operation sends a second one on the side.
  EXPECT_EQ(http.Requests().size(), cases.size());
}

TEST_F(HttpNetworkManagerTest, AccessTokenWithQuerySeparatorsReachesTheServerIntact) {
  // Holds the characters that carry meaning in a query: separators, an escape sign, and a plus
  // that could be read as a space.
  const std::string token = "a&b=c?d%e+f";
  Network().Auth("facebook", "dev-1", token, "12", nullptr);
  const std::string& url = LastRequest().url;
  // The server splits the query at "&" and "=" before unescaping: the token must survive that as one value.
  auto parameters = common::Utils::GetRequestParameters(url.substr(url.find('?')));
  EXPECT_EQ(parameters["access_token"], token);
  EXPECT_EQ(parameters["fbid"], "12");
  EXPECT_EQ(parameters["network"], "facebook");
  // The four are network, device_id, access_token and fbid. An unescaped "&" in the token would
  // have made a fifth.
  EXPECT_EQ(parameters.size(), 4U);
}

TEST_F(HttpNetworkManagerTest, DownloadAnyAnsweredSavedGameWhateverItsStatus) {
  // For a download the body decides, not the status: even a 500 carrying a saved game is accepted.
  for (int status : {200, 404, 500}) {
    SCOPED_TRACE(status);
    bool done = false;
    Network().GetSave("dev-1", [&] { done = true; });
    http.Answer(status, SavedGame("acct-" + std::to_string(status), DEVICE_NOW + 500, 1234, "server-id"));
    EXPECT_FALSE(done);  // never inside the call
    http.Poll();
    EXPECT_TRUE(done);
    ASSERT_TRUE(Network().Save().has_value());
    EXPECT_EQ(Network().Save()->_id, "acct-" + std::to_string(status));
    EXPECT_EQ(Network().Save()->date, 1234);
    // Game time follows the server; the identity the server returned is durable.
    EXPECT_EQ(common::Epoch::Current(), DEVICE_NOW + 500);
    EXPECT_EQ(store.GetFlushed("DeviceId"), platform::PrefValue(std::string("server-id")));
    // Back to the device clock, so that the next pass has to adopt the server's time again.
    common::Epoch::serverDiff = 0;
  }
}

TEST_F(HttpNetworkManagerTest, DownloadThatIsNotASavedGameKeepsThePreviousOne) {
  struct Case {
    const char* name;
    std::function<void()> answer;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"not JSON", [&] { http.Answer(200, "<html>Bad gateway</html>"); }, "not a saved game"},
      {"JSON but no object", [&] { http.Answer(502, "[1,2]"); }, "not a saved game"},
      {"no answer", [&] { http.AnswerError("Connection refused"); }, "Error: Connection refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetString("DeviceId", "kept");
    // A save already held, and an identity already stored, which a bad answer must not replace.
    Network().SetSave(NetworkLoad::FromId("held"));
    log::Capture capture;
    bool done = false;
    Network().GetSave("dev-1", [&] { done = true; });
    c.answer();
    http.Poll();
    // The callback runs after a failure as well, so a caller waiting for the download to end is
    // not left hanging.
    EXPECT_TRUE(done);
    EXPECT_TRUE(capture.Contains(c.logged));
    ASSERT_TRUE(Network().Save().has_value());
    EXPECT_EQ(Network().Save()->_id, "held");
    EXPECT_EQ(store.GetString("DeviceId"), "kept");
    EXPECT_EQ(common::Epoch::Current(), DEVICE_NOW);
  }
}

TEST_F(HttpNetworkManagerTest, DownloadWithoutTimeOrIdentityKeepsDeviceClockAndStoredIdentity) {
  store.SetString("DeviceId", "kept");
  Network().GetSave("dev-1");
  // A saved game that lacks serverTime and deviceId: the game is taken, and the missing fields
  // change nothing.
  http.Answer(200, R"({"_id":"acct","date":99})");
  http.Poll();
  ASSERT_TRUE(Network().Save().has_value());
  EXPECT_EQ(Network().Save()->_id, "acct");
  EXPECT_EQ(common::Epoch::Current(), DEVICE_NOW);
  EXPECT_EQ(store.GetString("DeviceId"), "kept");
}

TEST_F(HttpNetworkManagerTest, AServerTimeBefore2020OrBeforeTheFirstStartIsIgnored) {
  constexpr int32_t YEAR_2020 = 1'577'836'800;  // 2020-01-01 00:00:00 UTC
  constexpr int32_t FIRST_START = DEVICE_NOW - 86'400;
  struct Case {
    const char* name;
    int32_t firstStart;  // 0: never recorded
    int32_t serverTime;
    bool adopted;
  };
  // A server time has to reach both bounds, the start of 2020 and the recorded first start, and a
  // time equal to a bound passes. In the last case 5000 is later than the first start at 1000 but
  // still long before 2020, so it is refused.
  const std::vector<Case> cases = {
      {"a second after the epoch", 0, 1, false},
      {"the last second of 2019", 0, YEAR_2020 - 1, false},
      {"the first second of 2020", 0, YEAR_2020, true},
      {"a second before the first start", FIRST_START, FIRST_START - 1, false},
      {"at the first start", FIRST_START, FIRST_START, true},
      {"before 2020 with an older first start on record", 1000, 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetInt("startDate", c.firstStart);
    log::Capture capture;
    Network().GetSave("dev-1");
    http.Answer(200, SavedGame("acct", c.serverTime, 1234, "server-id"));
    http.Poll();
    // The game is taken either way; only its clock is not.
    ASSERT_TRUE(Network().Save().has_value());
    EXPECT_EQ(Network().Save()->date, 1234);
    EXPECT_EQ(store.GetString("DeviceId"), "server-id");
    // A refused time leaves the game on the device clock instead of being moved up to the nearest
    // bound.
    EXPECT_EQ(common::Epoch::Current(), c.adopted ? c.serverTime : DEVICE_NOW);
    EXPECT_EQ(capture.Contains("keeping the device clock"), !c.adopted);
    common::Epoch::serverDiff = 0;
  }
}

TEST_F(HttpNetworkManagerTest, DevelopmentBuildKeepsTheDeviceClock) {
  settings.developmentBuild = true;
  // Needs a manager of its own, as the fixture's was already built from the earlier settings.
  HttpNetworkManager development(http, store, device, settings);
  development.GetSave("dev-1");
  http.Answer(200, SavedGame("acct", DEVICE_NOW + 3600, 1));
  http.Poll();
  ASSERT_TRUE(development.Save().has_value());
  EXPECT_EQ(common::Epoch::Current(), DEVICE_NOW);
  // Only the clock is exempt in a development build: the returned identity is still stored.
  EXPECT_EQ(store.GetString("DeviceId"), "dev-1");
}

TEST_F(HttpNetworkManagerTest, ServerCopyWinsOnlyWhenMoreThanTenSecondsNewer) {
  store.SetInt("last_date", 1000);
  // The local stamp is 1000, so 1010 is ten seconds newer and loses, 1011 wins, and an older copy
  // at 999 loses.
  for (auto [date, wins] : {std::pair{1010, false}, {1011, true}, {999, false}}) {
    SCOPED_TRACE(date);
    NetworkLoad load = NetworkLoad::FromId("acct");
    load.date = date;
    EXPECT_EQ(Network().CheckSaveDate(&load), wins);
  }
  // With no copy to compare, the local game stays.
  EXPECT_FALSE(Network().CheckSaveDate(nullptr));
}

TEST_F(HttpNetworkManagerTest, UploadLogsItsOutcome) {
  struct Case {
    const char* name;
    std::function<void()> answer;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"accepted", [&] { http.Answer(200, "ignored"); }, "Upload complete!"},
      {"error status", [&] { http.Answer(503, "busy"); }, "Upload failed: HTTP 503"},
      {"no answer", [&] { http.AnswerError("Operation timed out"); }, "Upload failed: Operation timed out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log::Capture capture;
    Network().UploadSave(NetworkSave{});
    EXPECT_TRUE(Network().UploadsInFlight());
    c.answer();
    http.Poll();
    EXPECT_FALSE(Network().UploadsInFlight());
    EXPECT_TRUE(capture.Contains(c.logged));
    // The success line must appear for the accepted upload and be absent from both failures.
    EXPECT_EQ(capture.Contains("Upload complete!"), std::string_view(c.logged) == "Upload complete!");
  }
}

TEST_F(HttpNetworkManagerTest, UploadIsSkippedWhileDisabled) {
  Network().SetUploadDisabled(true);
  Network().UploadSave(NetworkSave{});
  // The upload is dropped before any request is made, not held back until uploads are enabled
  // again.
  EXPECT_TRUE(http.Requests().empty());
  EXPECT_FALSE(Network().UploadsInFlight());
  Network().SetUploadDisabled(false);
  Network().UploadSave(NetworkSave{});
  EXPECT_EQ(http.Requests().size(), 1U);
}

TEST_F(HttpNetworkManagerTest, QuitWaitsForUploadsOnlyAsLongAsTheyCanEnd) {
  Network().GetSave("dev-1");  // a download still pending does not hold up the quit
  Network().UploadSave(NetworkSave{});
  // The upload has no answer yet, so the wait gives up at its time limit and reports that it is
  // not idle.
  EXPECT_FALSE(Network().PollUntilIdle(std::chrono::milliseconds(50)));  // nothing will answer the download
  http.Answer(200, "{}");                                                // the download's answer, then the upload's
  http.Answer(200, "");
  log::Capture capture;
  EXPECT_TRUE(Network().PollUntilIdle(std::chrono::milliseconds(50)));
  EXPECT_TRUE(capture.Contains("Upload complete!"));
  // With no upload left, even a wait of zero reports idle.
  EXPECT_TRUE(Network().PollUntilIdle(std::chrono::milliseconds(0)));
}

TEST_F(HttpNetworkManagerTest, ReferralCountsOnlyALowerCaseOk) {
  struct Case {
    std::optional<int> status;  // null: no answer
    std::string body;
    bool accepted;
  };
  // The body must match exactly, so a capital letter or a trailing line break is refused, and so
  // is the right body under an error status.
  const std::vector<Case> cases = {
      {200, "ok", true}, {200, "OK", false}, {200, "ok\n", false}, {500, "ok", false}, {std::nullopt, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Empty until the callback runs, which tells a refusal apart from a callback that was never
    // called.
    std::optional<bool> result;
    Network().Referrer("u", "r", [&](bool accepted) { result = accepted; });
    if (c.status) {
      http.Answer(*c.status, c.body);
    } else {
      http.AnswerError("Could not resolve host");
    }
    http.Poll();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.accepted);
  }
}

TEST_F(HttpNetworkManagerTest, AuthPassesTheAccountsGameOnlyWhenOneCame) {
  std::vector<std::string> received;
  const auto start = [&] {
    Network().Auth("google", "dev-1", "tok", "", [&](NetworkLoad l) { received.push_back(l._id); });
  };
  start();
  http.Answer(200, SavedGame("acct", 1, 2));
  start();
  // A valid saved game under an error status. Unlike a download, a sign-in does look at the
  // status, so "other" must not come through.
  http.Answer(401, SavedGame("other", 1, 2));
  start();
  http.Answer(200, "not json");
  start();
  http.AnswerError("TLS handshake failed");
  // A single poll delivers the four outcomes. Only the first is a good status with a saved game,
  // so the callback runs once.
  http.Poll();
  EXPECT_THAT(received, ::testing::ElementsAre("acct"));
}

TEST_F(HttpNetworkManagerTest, AccessTokenNeverReachesTheLog) {
  log::Capture capture;
  Network().Auth("google", "dev-1", "SECRET-TOKEN", "", nullptr);
  // The failure path is the one worth checking, because an error message could easily quote the
  // request's URL and the token in its query.
  http.AnswerError("Connection refused");
  http.Poll();
  for (const auto& line : capture.Lines()) {
    EXPECT_EQ(line.find("SECRET-TOKEN"), std::string::npos) << line;
  }
}

TEST_F(HttpNetworkManagerTest, AppStoreUpdateOnlyForOneNewerBuild) {
  device.info.appVersion = "1.4.2";
  struct Case {
    std::string body;
    bool update;
  };
  // Versions compare number by number, so 1.10 is newer than 1.4.2 since 10 is above 4, while 1.4
  // is older. Two results, none, a version that is not numeric or a body that is not JSON all
  // count as no update, and the callback still gets its answer.
  const std::vector<Case> cases = {
      {R"({"resultCount":1,"results":[{"version":"1.10"}]})", true},
      {R"({"resultCount":1,"results":[{"version":"1.4.2"}]})", false},
      {R"({"resultCount":1,"results":[{"version":"1.4"}]})", false},
      {R"({"resultCount":2,"results":[{"version":"2.0"},{"version":"2.1"}]})", false},
      {R"({"resultCount":1,"results":[]})", false},
      {R"({"resultCount":1,"results":[{"version":"beta"}]})", false},
      {"<html>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::optional<bool> result;
    Network().CheckIOSUpdate([&](bool update) { result = update; });
    http.Answer(200, c.body);
    http.Poll();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.update);
  }
  log::Capture capture;
  // Without a callback the check still runs and logs the store's version followed by the installed
  // one.
  Network().CheckIOSUpdate(nullptr);
  http.Answer(200, R"({"resultCount":1,"results":[{"version":"2.0"}]})");
  http.Poll();
  EXPECT_TRUE(capture.Contains("2.0 1.4.2"));
}

TEST(CompareVersions, ComparesPartByPartAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    std::optional<int> order;
  };
  // A missing part counts as zero, so 1.2 equals 1.2.0, and 2 comes before 10 because parts are
  // numbers and not text. An empty part, a letter, an empty string or a minus sign makes the
  // version unreadable, and the result is then empty instead of an order.
  const std::vector<Case> cases = {
      {"1.10", "1.9", 1},  {"1.2", "1.2.0", 0}, {"2", "10", -1}, {"1.2.3", "1.2.4", -1},
      {"1..2", "1.2", {}}, {"1.2a", "1.2", {}}, {"", "1", {}},   {"1.-1", "1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(HttpNetworkManager::CompareVersions(c.a, c.b), c.order);
  }
}

TEST_F(HttpNetworkManagerTest, DestroyedManagerDropsLateAnswers) {
  Network().GetSave("dev-1");
  Network().UploadSave(NetworkSave{});
  network.reset();
  // Destroying the manager withdraws its pending requests from the client.
  EXPECT_EQ(http.InFlight(), 0U);
  // Carries a server time nine seconds ahead, so a completion that still ran would move the clock
  // checked below.
  http.Answer(200, SavedGame("acct", DEVICE_NOW + 9, 1));
  http.Poll();  // nothing left to call; under the sanitizers a dangling completion would show here
  EXPECT_EQ(common::Epoch::Current(), DEVICE_NOW);
}

}  // namespace
}  // namespace quorvale::game
