/*
 * Drives a running save server over loopback HTTP and checks the upload, download, account
 * linking, referral, new game and push token routes as a game client meets them. The fixture opens
 * a store, starts a server on it and sends requests with one client; answers are read back through
 * NetworkLoad or as plain JSON. Some tests look past HTTP into the store or service, to prove that
 * a refusal wrote nothing or to attach a bonus. The server's clock stands still unless a test sets
 * it, so stamped dates can be compared exactly. Players get unique names because a PostgreSQL
 * database may be shared between runs.
 */
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "game/save/network_records.h"
#include "server_fixture.h"

namespace quorvale::server::testing {
namespace {

using game::NetworkLoad;
using game::NetworkSave;

// Percent-encodes everything but letters, digits and - _ . ~, so a value cannot break out of its
// path segment or query parameter: "a&b c" becomes "a%26b%20c".
std::string Encode(std::string_view text) {
  std::string out;
  // The loop variable must be unsigned: isalnum is undefined for negative values, and a negative
  // char would be formatted with a minus sign instead of two hex digits.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

// Members are destroyed in reverse order, so the client goes before the server and the server
// before the sign-in provider it was given a pointer to. The store belongs to the base class and
// outlives all three.
class SaveServerTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // GTEST_SKIP in the base SetUp returns from that function only, so this one goes on running
    // with a null store when PostgreSQL is not configured.
    if (store) {
      // The body limit is 64 KiB (65536 bytes), which the "too large" upload below has to exceed.
      // The 24 server threads equal the 24 connections StoreTest asks of the store.
      running = std::make_unique<RunningServer>(*store, 64u << 10, 24, &signIn);
      client = running->Client();
    }
  }
  void TearDown() override {
    // The client's connection is dropped before the server stops and joins its thread. Both resets
    // do nothing when the test was skipped and neither was created.
    client.reset();
    running.reset();
  }

  httplib::Result Put(const std::string& body) { return client->Put("/user", body, "application/json"); }
  httplib::Result Post(const std::string& path) { return client->Post(path, "", "application/json"); }

  // No answer, a status other than 200 and a body that does not parse all come back as nullopt.
  // Tests that care which one it was call the client directly.
  std::optional<NetworkLoad> Download(const std::string& deviceId) {
    auto answer = client->Get("/user/" + Encode(deviceId));
    if (!answer || answer->status != 200) {
      return std::nullopt;
    }
    return NetworkLoad::FromJsonText(answer->body);
  }

  // Uploads a small game for the identity and returns the server's account identifier for it.
  std::string Upload(const std::string& deviceId, const std::string& builds = R"([{"Name":"Farm"}])") {
    NetworkSave save;
    save.deviceId = deviceId;
    save.builds = builds;
    auto answer = Put(save.ToJsonText());
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is
    // recorded here and the missing answer is handled by hand below. An empty result means that no
    // identifier was found.
    EXPECT_TRUE(answer && answer->status == 200) << (answer ? answer->body : "no answer");
    if (!answer) {
      return {};
    }
    auto parsed = json::Parse(answer->body, "test");
    return parsed ? json::GetString(*parsed, "_id").value_or("") : "";
  }

  ScriptedSignIn signIn;
  std::unique_ptr<RunningServer> running;
  std::unique_ptr<httplib::Client> client;
};

// One full round trip: what the client sends comes back unchanged, except for the members that are
// the server's to decide.
TEST_P(SaveServerTest, UploadIsStampedKeptAndDownloadedAsTheClientReadsIt) {
  const std::string device = Unique("player");
  NetworkSave save;
  save.deviceId = device;
  save.builds = R"([{"Name":"Farm","Level":3}])";
  save.harvests = R"([{"Name":"Truck","Tier":1}])";
  save.roads = "AAAAH4sIAAAAAAAA";
  save.globalResources = R"([{"Name":"Banks","Count":12}])";
  save.routeSpeeds = std::nullopt;
  save.routeSpeedsCount = 7;
  save.paidColonists = R"([{"Count":2}])";
  save.settings = R"({"Unique_PU":1,"SUBSCRIPTION_DAY_REWARD_TIME":"2024-01-02"})";
  save.profile = R"({"Experience":50,"Level":2})";
  save.subscription = true;
  // A client must not grant itself anything, nor choose its account identifier or its date.
  save.bonus = game::NetworkBonus{std::vector<game::BonusResource>{{"Banks", 1000}}, std::nullopt, "Free!", "", ""};
  // The text is parsed back into JSON so that members can be forged or added which the typed
  // record would not let the test set this way.
  auto body = *json::Parse(save.ToJsonText(), "test");
  body["_id"] = "forged";
  body["date"] = 5;
  body["futureMember"] = {1, 2};

  running->now = 1'700'000'100;
  auto answer = Put(json::Dump(body));
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200) << answer->body;

  // The clock moves 60 seconds between upload and download, so the two times cannot be confused:
  // date must stay at the upload's ...100 while serverTime shows the download's ...160.
  running->now = 1'700'000'160;
  auto raw = client->Get("/user/" + device);
  ASSERT_TRUE(raw);
  ASSERT_EQ(raw->status, 200);
  EXPECT_EQ(raw->get_header_value("Content-Type"), "application/json");
  auto load = NetworkLoad::FromJsonText(raw->body);
  ASSERT_TRUE(load);
  EXPECT_EQ(load->deviceId, device);
  EXPECT_EQ(load->builds, save.builds);
  EXPECT_EQ(load->harvests, save.harvests);
  EXPECT_EQ(load->roads, save.roads);
  EXPECT_EQ(load->globalResources, save.globalResources);
  EXPECT_FALSE(load->routeSpeeds) << "null stays null";
  EXPECT_EQ(load->routeSpeedsCount, 7);
  EXPECT_EQ(load->paidColonists, save.paidColonists);
  EXPECT_EQ(load->specialOffers, "[]");
  EXPECT_EQ(load->settings, save.settings);
  EXPECT_EQ(load->profile, save.profile);
  EXPECT_TRUE(load->subscription);
  // The upload carried a bonus of 1000 Banks; the download must show none of it.
  EXPECT_FALSE(load->bonus);
  EXPECT_FALSE(load->auth);
  EXPECT_EQ(load->date, 1'700'000'100);
  EXPECT_EQ(load->serverTime, 1'700'000'160);
  EXPECT_FALSE(load->_id.empty());
  EXPECT_NE(load->_id, "forged");
  auto members = *json::Parse(raw->body, "test");
  EXPECT_EQ(members["futureMember"], json::Json({1, 2})) << "members of a newer client travel through";

  // The next upload replaces the game and its date and keeps the account identifier.
  running->now = 1'700'000'400;
  EXPECT_EQ(Upload(device, "[]"), load->_id);
  auto again = Download(device);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->builds, "[]");
  // The second upload set no profile, so the one from the first must be gone: an upload replaces
  // the saved game and does not merge into it.
  EXPECT_FALSE(again->profile);
  EXPECT_EQ(again->date, 1'700'000'400);
  EXPECT_EQ(again->_id, load->_id);
}

// Covers an identity nobody has used, one with a control character once %01 is decoded, and one of
// 300 characters.
TEST_P(SaveServerTest, RefusedDownloadsAreNoSavedGameForTheClient) {
  // The client parses every download answer as a saved game, so a refusal must not parse as one.
  for (const std::string& path :
       {"/user/" + Unique("nobody"), std::string("/user/bad%01identity"), "/user/" + std::string(300, 'x')}) {
    SCOPED_TRACE(path);
    auto answer = client->Get(path);
    ASSERT_TRUE(answer);
    // Only the unknown identity is well formed and gets 404; the other two are refused for their
    // form with 400. Unique keeps the prefix, so the path itself tells which case this is.
    EXPECT_EQ(answer->status, path.starts_with("/user/nobody") ? 404 : 400);
    EXPECT_FALSE(NetworkLoad::FromJsonText(answer->body));
  }
}

// The identity "-" stands for a player who has none yet. Both a download and an upload under it
// must hand out a fresh one.
TEST_P(SaveServerTest, PlayerWithoutIdentityGetsOneThatItsUploadsKeep) {
  auto first = Download("-");
  ASSERT_TRUE(first);
  EXPECT_NE(first->deviceId, "-");
  EXPECT_FALSE(first->deviceId.empty());
  EXPECT_FALSE(first->_id.empty());
  EXPECT_EQ(first->date, 0) << "an empty record never wins over a local game";
  // Uploading under the identity just handed out must find the same account, so the identifier
  // given with the empty record has to last beyond that answer.
  EXPECT_EQ(Upload(first->deviceId), first->_id);

  auto second = Download("-");
  ASSERT_TRUE(second);
  EXPECT_NE(second->deviceId, first->deviceId);
  EXPECT_NE(second->_id, first->_id);

  NetworkSave anonymous;
  anonymous.deviceId = "-";
  anonymous.builds = R"(["anonymous"])";
  auto answer = Put(anonymous.ToJsonText());
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200);
  auto stamped = *json::Parse(answer->body, "test");
  // The fallback is "-", so an answer without a deviceId fails the next check instead of passing
  // as a new identity.
  const std::string minted = json::GetString(stamped, "deviceId").value_or("-");
  EXPECT_NE(minted, "-");
  auto stored = Download(minted);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->builds, anonymous.builds);
  EXPECT_EQ(stored->_id, json::GetString(stamped, "_id").value_or(""));
}

// Each bad body is sent for a player who already has a game, and the stored record is compared
// with its earlier state after each one.
TEST_P(SaveServerTest, MalformedUploadsAreRefusedAndLeaveTheRecordAlone) {
  const std::string device = Unique("player");
  running->now = 1'700'000'000;
  Upload(device, R"(["original"])");
  const auto before = store->Get(device);
  ASSERT_TRUE(before);

  // Builds an upload that is valid but for one member. The member name brings its own quotes and
  // the value is raw JSON: with("\"subscription\"", "1") ends in "subscription":1. Doubled braces
  // are fmt's escape for a single one. Its builds differ from the original's, so a body accepted
  // by mistake would show in the store.
  auto with = [&](std::string_view member, std::string_view value) {
    return fmt::format(R"({{"deviceId":"{}","builds":"[]",{}:{}}})", device, member, value);
  };
  // The brackets are balanced and the text is far below the body limit, so depth is the only
  // reason to refuse it.
  std::string deep = std::string(200, '[') + std::string(200, ']');
  struct Case {
    const char* name;
    std::string body;
    int status;
  };
  // Most rows break one rule each. 4294967296 is 2 to the 32nd, one more than 32 bits can hold,
  // and the last body has 80 KiB (81920 characters) of builds against the 64 KiB limit, hence 413
  // instead of 400.
  const std::vector<Case> cases = {
      {"not JSON", fmt::format(R"({{"deviceId":"{}","builds":)", device), 400},
      {"empty body", "", 400},
      {"not an object", "[1,2,3]", 400},
      {"too deep", with("\"settings\"", "{\"a\":" + deep + "}"), 400},
      {"no identity member", R"({"builds":"[\"stolen\"]"})", 400},
      {"identity not a string", R"({"deviceId":42})", 400},
      {"identity with a control character", R"({"deviceId":"a\u0001b"})", 400},
      {"invalid UTF-8", with("\"roads\"", "\"\xff\xfe\""), 400},
      {"builds not a string", fmt::format(R"({{"deviceId":"{}","builds":[]}})", device), 400},
      {"harvests not an array", with("\"harvests\"", "\"[]\""), 400},
      {"routeSpeedsCount a fraction", with("\"routeSpeedsCount\"", "1.5"), 400},
      {"routeSpeedsCount beyond 32 bits", with("\"routeSpeedsCount\"", "4294967296"), 400},
      {"subscription a number", with("\"subscription\"", "1"), 400},
      {"settings an array", with("\"settings\"", "[]"), 400},
      {"profile a string", with("\"profile\"", "\"{}\""), 400},
      {"bonus a number", with("\"bonus\"", "7"), 400},
      {"too large", fmt::format(R"({{"deviceId":"{}","builds":"{}"}})", device, std::string(80u << 10, 'x')), 413},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock moves on before each upload, so a refusal that still stamped the record would show
    // as a changed date.
    running->now += 10;
    auto answer = Put(c.body);
    ASSERT_TRUE(answer) << "the server must answer, not drop the connection";
    EXPECT_EQ(answer->status, c.status);
    auto error = json::Parse(answer->body, "test");
    ASSERT_TRUE(error && error->is_object());
    EXPECT_TRUE(json::GetString(*error, "error")) << answer->body;
    const auto after = store->Get(device);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->save, before->save);
    EXPECT_EQ(after->date, before->date);
  }
  // A path without a route is answered in JSON as well, not with a bare error page.
  auto unknown = client->Get("/nothing/here");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_TRUE(json::Parse(unknown->body, "test"));
}

// A grant waits in the player's record until a download carries it out, and that download uses it
// up.
TEST_P(SaveServerTest, BonusIsDeliveredByOneDownloadAndSurvivesUploadsBeforeIt) {
  const std::string device = Unique("player");
  Upload(device);
  BonusGrant grant;
  grant.banks = 50;
  grant.harvests = {{"Truck", 2}};
  grant.textEn = "A gift";
  grant.textRu = "Подарок";
  ASSERT_TRUE(running->service.AttachBonus(device, grant));
  // A grant for a player the store does not know is reported as false.
  EXPECT_FALSE(running->service.AttachBonus(Unique("nobody"), grant));

  Upload(device);  // the client always uploads "bonus": null; that must not cancel a grant it has not seen
  auto load = Download(device);
  ASSERT_TRUE(load);
  ASSERT_TRUE(load->bonus);
  ASSERT_TRUE(load->bonus->resources);
  // The grant's plain number of banks reaches the client as one resource entry, {"Banks", 50}, and
  // texts that were not set arrive empty.
  ASSERT_EQ(load->bonus->resources->size(), 1u);
  EXPECT_EQ((*load->bonus->resources)[0].Name, "Banks");
  EXPECT_EQ((*load->bonus->resources)[0].Count, 50);
  ASSERT_TRUE(load->bonus->harvests);
  ASSERT_EQ(load->bonus->harvests->size(), 1u);
  EXPECT_EQ((*load->bonus->harvests)[0].Name, "Truck");
  EXPECT_EQ((*load->bonus->harvests)[0].Tier, 2);
  EXPECT_EQ(load->bonus->textEn, "A gift");
  EXPECT_EQ(load->bonus->textRu, "Подарок");
  EXPECT_EQ(load->bonus->textDe, "");

  auto next = Download(device);
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->bonus) << "paid once";
}

// Follows two devices through linking: the first claims a Google account, the second signs in with
// that same account, then links a Facebook account of its own.
TEST_P(SaveServerTest, AccountsLinkToOneGameAndLeadOtherDevicesToIt) {
  const std::string first = Unique("phone");
  const std::string second = Unique("tablet");
  // The token holds characters with a meaning in query strings, where a raw & would end the value
  // and a raw + may be read as a space.
  const std::string token = Unique("tok&en=1 +%");
  const std::string firstId = Upload(first);
  auto link = [&](const std::string& network, const std::string& device, const std::string& accessToken,
                  const std::string& fbid) {
    return Post("/user/auth?network=" + Encode(network) + "&device_id=" + Encode(device) +
                "&access_token=" + Encode(accessToken) + "&fbid=" + Encode(fbid));
  };

  auto linked = link("google", first, token, "");
  ASSERT_TRUE(linked);
  ASSERT_EQ(linked->status, 200) << linked->body;
  auto own = NetworkLoad::FromJsonText(linked->body);
  ASSERT_TRUE(own && own->auth && own->auth->Google);
  EXPECT_EQ(own->_id, firstId) << "the account is now this game's";
  EXPECT_EQ(*own->auth->Google, token) << "percent-encoded values arrive intact";

  auto fromOther = NetworkLoad::FromJsonText(link("google", second, token, "")->body);
  ASSERT_TRUE(fromOther);
  EXPECT_EQ(fromOther->_id, firstId) << "another device is offered the account's game";
  EXPECT_EQ(fromOther->deviceId, first);
  EXPECT_FALSE(store->Get(second)) << "offering a game creates nothing for the asking device";

  const std::string fbid = Unique("fb");
  // The scripted provider takes the fbid as the Facebook account when one is sent, so the token
  // only has to avoid the "forged" prefix.
  auto facebook = NetworkLoad::FromJsonText(link("facebook", second, "ignored", fbid)->body);
  ASSERT_TRUE(facebook && facebook->auth && facebook->auth->Facebook);
  EXPECT_EQ(*facebook->auth->Facebook, fbid);
  EXPECT_EQ(facebook->deviceId, second) << "a free account links to the asking device, made for it";
  EXPECT_NE(facebook->_id, firstId);
  EXPECT_EQ(facebook->date, 0);

  auto download = Download(first);
  ASSERT_TRUE(download && download->auth && download->auth->Google);
  EXPECT_EQ(*download->auth->Google, token);
  // The second device's Facebook link must not appear on the first device's game, although both
  // used the same Google account.
  EXPECT_FALSE(download->auth->Facebook);

  // The first five rows are malformed requests: an unknown network, a network name in the wrong
  // case, missing values and a control character. The last two are well formed, but their tokens
  // start with "forged", which the scripted provider does not confirm.
  for (const auto& [network, device, accessToken, id, status] :
       std::vector<std::tuple<std::string, std::string, std::string, std::string, int>>{
           {"myspace", first, "t", "", 400},
           {"Google", first, "t", "", 400},
           {"google", "", "", "", 400},
           {"google", first, "", "", 400},
           {"apple", "bad\x01", "t", "", 400},
           // The provider does not confirm it: naming the linked account must not hand out its game.
           {"google", second, "forged-" + token, "", 401},
           {"facebook", second, "forged", fbid, 401}}) {
    SCOPED_TRACE(network + " " + device + " " + accessToken);
    auto refused = link(network, device, accessToken, id);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, status);
    auto error = json::Parse(refused->body, "test");
    ASSERT_TRUE(error && error->is_object());
    EXPECT_TRUE(json::GetString(*error, "error"));
    EXPECT_FALSE(error->contains("_id")) << "no saved game in a refusal";
  }
}

TEST_P(SaveServerTest, WithoutSignInProviderNoAccountIsLinked) {
  // A second server on the same store, started without a provider. It sees the accounts linked
  // through the first one, so only its own refusal keeps the game from the asking device.
  RunningServer bare(*store, 64u << 10);
  auto to = bare.Client();
  const std::string device = Unique("phone");
  Upload(device, R"(["the victim's town"])");
  const std::string token = Unique("tok");
  // The account is linked (through a provider) on the first server; the second has none and must not trust names.
  ASSERT_EQ(Post("/user/auth?network=google&device_id=" + device + "&access_token=" + token)->status, 200);
  const std::string thief = Unique("thief");
  // The token is tried both as a Google token and as a Facebook identifier. It needs no encoding,
  // since Unique adds only a hyphen and hex digits.
  for (const std::string& query : {"network=google&device_id=" + thief + "&access_token=" + token,
                                   "network=facebook&device_id=" + thief + "&access_token=x&fbid=" + token}) {
    SCOPED_TRACE(query);
    auto answer = to->Post("/user/auth?" + query, "", "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 501);
    auto error = json::Parse(answer->body, "test");
    ASSERT_TRUE(error && error->is_object());
    EXPECT_NE(json::GetString(*error, "error").value_or("").find("sign-in provider"), std::string::npos);
    EXPECT_EQ(answer->body.find("victim"), std::string::npos);
  }
  EXPECT_FALSE(store->Get(thief)) << "nothing is made for the asking device";
}

// Referrals name account identifiers, which is why the values returned by Upload are used and not
// the device names.
TEST_P(SaveServerTest, ReferralIsRecordedOnceAndAnsweredOk) {
  const std::string user = Upload(Unique("new"));
  const std::string referrer = Upload(Unique("old"));
  const std::string other = Upload(Unique("other"));
  auto refer = [&](const std::string& u, const std::string& r) {
    return Post("/user/referrer?user=" + Encode(u) + "&referrer=" + Encode(r));
  };
  struct Case {
    std::string user, referrer;
    int status;
  };
  // The rows depend on their order: the first records the referral, the second repeats it and is
  // still ok, and the third names another referrer and conflicts with what the first stored.
  // Unknown accounts give 404; referring oneself or leaving the user empty gives 400.
  for (const auto& c : std::vector<Case>{{user, referrer, 200},
                                         {user, referrer, 200},
                                         {user, other, 409},
                                         {Unique("nobody"), referrer, 404},
                                         {other, Unique("nobody"), 404},
                                         {other, other, 400},
                                         {"", referrer, 400}}) {
    SCOPED_TRACE(c.user + " <- " + c.referrer);
    auto answer = refer(c.user, c.referrer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    // Compares two conditions, so "ok" must come with 200 and must not come with a refusal.
    EXPECT_EQ(answer->body == "ok", c.status == 200) << answer->body;
  }
}

TEST_P(SaveServerTest, NewGameEmptiesTheAccountsGameAndKeepsItsLinks) {
  const std::string device = Unique("player");
  const std::string id = Upload(device, R"(["a whole town"])");
  // The account is linked before the reset so that the end of the test can see the link survive
  // it.
  Post("/user/auth?network=apple&device_id=" + device + "&access_token=" + Encode(device + "-apple"));

  // The account identifier is public: without the device that holds the game, or with another one, nothing changes.
  const std::string other = Unique("other");
  // This device has a game of its own, which makes it a known device that does not hold the
  // account, unlike the unknown one tried last.
  Upload(other);
  for (const std::string& query : {"user=" + id, "user=" + id + "&device_id=" + other, "user=" + id + "&device_id=-",
                                   "user=" + id + "&device_id=" + Unique("nobody")}) {
    SCOPED_TRACE(query);
    auto refused = Post("/user/newGame?" + query);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    auto kept = Download(device);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->builds, R"(["a whole town"])");
  }

  auto reset = Post("/user/newGame?user=" + id + "&device_id=" + device);
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->status, 200);
  EXPECT_EQ(reset->body, "ok");
  auto load = Download(device);
  ASSERT_TRUE(load);
  // The values of an emptied game: no builds, a routeSpeedsCount of 10 and date 0, as in the
  // record a new player gets. The account identifier stays.
  EXPECT_EQ(load->builds, "[]");
  EXPECT_EQ(load->routeSpeedsCount, 10);
  EXPECT_EQ(load->date, 0);
  EXPECT_EQ(load->_id, id);
  ASSERT_TRUE(load->auth && load->auth->Apple);

  // An unknown account gets the same 403 as a known one with the wrong device, so the status does
  // not tell whether an account exists. Missing parameters are a 400.
  EXPECT_EQ(Post("/user/newGame?user=" + Unique("nobody") + "&device_id=" + device)->status, 403);
  EXPECT_EQ(Post("/user/newGame")->status, 400);
}

// The device never uploaded a game, yet its token is accepted, and so is a second one. A request
// without a token, or for the placeholder identity "-", is refused.
TEST_P(SaveServerTest, PushTokenIsKeptPerDevice) {
  const std::string device = Unique("player");
  auto answer = Post("/user/pushtoken?device_id=" + device + "&token=" + Encode("abc:def/123"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "ok");
  EXPECT_EQ(Post("/user/pushtoken?device_id=" + device + "&token=second")->status, 200);
  EXPECT_EQ(Post("/user/pushtoken?device_id=" + device)->status, 400);
  EXPECT_EQ(Post("/user/pushtoken?device_id=-&token=t")->status, 400);
}

// Runs each test above once per store. The PostgreSQL runs skip themselves in StoreTest::SetUp
// when no database is configured.
INSTANTIATE_TEST_SUITE_P(Stores, SaveServerTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace quorvale::server::testing
