// What the operator sees and decides: health and metrics, the log, the connection maximum, the new-identity budget
// and the stop.
#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "game/save/network_records.h"
#include "raw_client.h"
#include "server_fixture.h"

namespace quorvale::server::testing {
namespace {

using namespace std::chrono_literals;

// Each test starts its own server through Serve with the options it is about. The server is a
// local of the test, so it stops before the fixture's store is destroyed.
class ServerOperationsTest : public LoopbackServerTest {
 protected:
  ServerOperationsTest() : LoopbackServerTest(4) {}

  // Without an admin port the client gets port 0, where nothing can be reached: requests then fail
  // as missing answers instead of an exception from an empty optional.
  static std::unique_ptr<httplib::Client> AdminClient(const RunningServer& server) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", server.server.AdminPort().value_or(0));
    client->set_read_timeout(5, 0);
    return client;
  }

  // Only builds the text of an upload. The tests send it themselves, some of them in pieces over a
  // raw connection.
  static std::string Upload(const std::string& device) {
    game::NetworkSave save;
    save.deviceId = device;
    return save.ToJsonText();
  }
};

TEST_F(ServerOperationsTest, HealthAndMetricsOnTheAdminAddressAndOneLogLinePerRequest) {
  auto server = Serve(ServerOptions{});
  ASSERT_TRUE(server->server.AdminPort());
  const std::string device = Unique("secret-player");
  // The capture has to exist before the first request, because the log lines of all requests are
  // examined at the end.
  log::Capture capture;
  auto client = server->Client();
  ASSERT_EQ(client->Put("/user", Upload(device), "application/json")->status, 200);
  ASSERT_EQ(client->Get("/user/" + device)->status, 200);
  ASSERT_EQ(client->Get("/user/" + Unique("nobody"))->status, 404);

  auto admin = AdminClient(*server);
  auto health = admin->Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(health->body, "ok");
  // A request is counted once its answer is written, which may come just after the client has read it: the scrape is
  // repeated until the requests above are all in it, and its histogram is held to its own counters.
  const std::vector<std::string> counted = {"quorvale_requests_total{route=\"PUT /user\",status=\"200\"} 1\n",
                                            "quorvale_requests_total{route=\"GET /user/:id\",status=\"200\"} 1\n",
                                            "quorvale_requests_total{route=\"GET /user/:id\",status=\"404\"} 1\n",
                                            "quorvale_requests_total{route=\"GET /healthz\",status=\"200\"} 1\n"};
  // Each expected line ends in a newline after its count, so "1" cannot match the start of "12".
  const auto hasAll = [&counted](const std::string& body) {
    return std::all_of(counted.begin(), counted.end(),
                       [&body](const std::string& line) { return body.find(line) != std::string::npos; });
  };
  auto metrics = admin->Get("/metrics");
  // Waits at most 200 times 10 ms, about two seconds. If a line is still missing then, the checks
  // below print it along with the whole scrape.
  for (int attempt = 0; attempt < 200 && metrics && !hasAll(metrics->body); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    metrics = admin->Get("/metrics");
  }
  ASSERT_TRUE(metrics);
  ASSERT_EQ(metrics->status, 200);
  for (const std::string& line : counted) {
    EXPECT_NE(metrics->body.find(line), std::string::npos) << "missing: " << line << metrics->body;
  }
  for (const char* line : {"# TYPE quorvale_request_duration_seconds histogram\n",
                           "quorvale_refused_connections_total 0\n", "quorvale_store_errors_total 0\n"}) {
    EXPECT_NE(metrics->body.find(line), std::string::npos) << "missing: " << line << metrics->body;
  }
  // Every counted request is in the histogram once: its count, its last bucket and the routes' counters agree.
  const std::regex routeCount(R"(quorvale_requests_total\{[^}]*\} (\d+)\n)");
  // Adds up the counters of all routes and statuses in this one scrape. The sum is at least 4 for
  // the requests listed above, and higher when earlier scrapes are counted too, so the histogram
  // is compared with the sum and not with a fixed number.
  uint64_t requests = 0;
  for (auto it = std::sregex_iterator(metrics->body.begin(), metrics->body.end(), routeCount);
       it != std::sregex_iterator(); ++it) {
    requests += std::stoull((*it)[1].str());
  }
  EXPECT_GE(requests, 4U);
  EXPECT_NE(metrics->body.find("quorvale_request_duration_seconds_count " + std::to_string(requests) + "\n"),
            std::string::npos)
      << metrics->body;
  EXPECT_NE(
      metrics->body.find("quorvale_request_duration_seconds_bucket{le=\"+Inf\"} " + std::to_string(requests) + "\n"),
      std::string::npos)
      << metrics->body;
  // At least the admin client's own connection is open while the metrics are written.
  EXPECT_EQ(metrics->body.find("quorvale_open_connections 0\n"), std::string::npos) << metrics->body;
  // Together with the check above, this demands that the gauge is present and not zero.
  EXPECT_NE(metrics->body.find("quorvale_open_connections "), std::string::npos) << metrics->body;

  EXPECT_EQ(client->Get("/metrics")->status, 404) << "not on the public address";
  EXPECT_EQ(admin->Get("/user/" + device)->status, 404) << "and no saved game on the admin address";

  // The public client sent only four requests, so reaching 5 takes lines for the admin address as
  // well. The device name is random, so finding it in a line can only mean that the identity was
  // logged; the route is expected as its pattern.
  int requestLines = 0;
  for (const auto& line : capture.Lines()) {
    if (line.find("request method=") != std::string::npos) {
      ++requestLines;
      EXPECT_EQ(line.find(device), std::string::npos) << "an identity reached the log: " << line;
    }
  }
  EXPECT_GE(requestLines, 5);
  EXPECT_TRUE(capture.Contains("request method=PUT route=\"PUT /user\" status=200"));
}

// All requests come from one loopback address and so share one budget of 3.
TEST_F(ServerOperationsTest, NewIdentitiesAreLimitedPerAddress) {
  auto server = Serve(ServerOptions{.newIdentitiesPerMinute = 3});
  auto client = server->Client();
  std::string known;
  for (int i = 0; i < 3; ++i) {
    // Alternates between "/user/-" and "/user/", so both ways of asking for a new identity must
    // draw on the same budget: requests 0, 1 and 2 use it up and the next is refused with 429.
    auto answer = client->Get(i % 2 == 0 ? "/user/-" : "/user/");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << "within the budget, request " << i;
    known = game::NetworkLoad::FromJsonText(answer->body)->deviceId;
  }
  auto refused = client->Get("/user/-");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_FALSE(game::NetworkLoad::FromJsonText(refused->body)) << "plain text: the client takes no saved game from it";
  EXPECT_EQ(client->Get("/user/" + known)->status, 200) << "downloads of a known identity are not limited";
  EXPECT_EQ(client->Put("/user", Upload(known), "application/json")->status, 200);
}

// Fills all four places, checks that a fifth connection is turned away, then frees one place and
// waits until it can be used.
TEST_F(ServerOperationsTest, ConnectionsBeyondTheMaximumAreRefusedAtOnce) {
  auto server = Serve(ServerOptions{.maxConnections = 4});
  std::vector<std::unique_ptr<RawConnection>> open;
  for (int i = 0; i < 4; ++i) {
    open.push_back(std::make_unique<RawConnection>(server->port));
    // A completed request proves that the server has taken the connection in, which a successful
    // connect alone does not. HTTP/1.1 keeps it open afterwards, so it goes on holding its place.
    ASSERT_TRUE(open.back()->Send("GET /user/" + Unique("nobody") + " HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_EQ(StatusOf(open.back()->ReadAnswer(5s)), 404) << "connection " << i;
  }
  const auto start = std::chrono::steady_clock::now();
  // Sends nothing at all: the 503 must come from the connection being accepted, not from a request
  // being read.
  RawConnection extra(server->port);
  bool closed = false;
  const std::string answer = extra.ReadUntilClosed(5s, &closed);
  EXPECT_EQ(StatusOf(answer), 503) << answer;
  EXPECT_TRUE(closed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "refused at once, not after a wait";

  open.pop_back();
  // The closed connection leaves the count as soon as the server has seen it go.
  int status = 0;
  // Each try needs a new connection, because a refused one is closed. Send's result is ignored for
  // the same reason, and a try without an answer counts as status 0 and is repeated after 20 ms.
  for (int attempt = 0; attempt < 50 && status != 404; ++attempt) {
    RawConnection again(server->port);
    again.Send("GET /user/" + Unique("nobody") + " HTTP/1.1\r\nHost: x\r\n\r\n");
    status = StatusOf(again.ReadAnswer(5s));
    if (status != 404) {
      std::this_thread::sleep_for(20ms);
    }
  }
  EXPECT_EQ(status, 404) << "a freed place is taken again";
  auto metrics = AdminClient(*server)->Get("/metrics");
  ASSERT_TRUE(metrics);
  // Only zero is ruled out. The extra connection was refused for certain, but how many of the
  // tries above were refused too depends on timing.
  EXPECT_EQ(metrics->body.find("quorvale_refused_connections_total 0\n"), std::string::npos);
}

TEST_F(ServerOperationsTest, ExpectContinueIsAnsweredBeforeTheBodyOrRefusedWithoutIt) {
  // libcurl, the game's client, asks before sending a larger body and waits a while for the go-ahead.
  auto server = Serve(ServerOptions{.maxBody = 4096});
  const std::string body = Upload(Unique("player"));
  RawConnection accepted(server->port);
  // Sends the headers alone. The body must wait until the interim answer has been seen, or the
  // test would not show that the server speaks first.
  ASSERT_TRUE(accepted.Send(
      fmt::format("PUT /user HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: {}\r\n\r\n", body.size())));
  // The interim answer has no Content-Length, so ReadAnswer takes its body as empty and returns at
  // the blank line. The final status is read separately after the body is sent.
  const std::string goAhead = accepted.ReadAnswer(2s);
  EXPECT_TRUE(goAhead.starts_with("HTTP/1.1 100 Continue\r\n")) << goAhead;
  ASSERT_TRUE(accepted.Send(body));
  EXPECT_EQ(StatusOf(accepted.ReadAnswer(5s)), 200);

  RawConnection refused(server->port);
  // The announced 5000 bytes exceed the limit of 4096, so the headers are enough to refuse. No
  // body follows.
  ASSERT_TRUE(refused.Send("PUT /user HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5000\r\n\r\n"));
  EXPECT_EQ(StatusOf(refused.ReadAnswer(2s)), 413) << "refused before the body is sent";
}

// Holds one connection in each state when the stop comes: one idle after a finished request, one
// in the middle of an upload.
TEST_F(ServerOperationsTest, StopFinishesRequestsInProgressAndClosesIdleConnectionsAtOnce) {
  auto server = Serve(ServerOptions{.stopGrace = 5s});
  const std::string device = Unique("player");
  const std::string body = Upload(device);

  RawConnection idle(server->port);
  ASSERT_TRUE(idle.Send("GET /user/" + Unique("nobody") + " HTTP/1.1\r\nHost: x\r\n\r\n"));
  ASSERT_EQ(StatusOf(idle.ReadAnswer(5s)), 404);
  RawConnection uploading(server->port);
  // Sends complete headers and the first 10 bytes of the body, so this request cannot finish until
  // the test sends the rest after the stop.
  ASSERT_TRUE(uploading.Send(fmt::format("PUT /user HTTP/1.1\r\nHost: x\r\nContent-Length: {}\r\n\r\n", body.size()) +
                             body.substr(0, 10)));
  std::this_thread::sleep_for(100ms);  // the server has the headers and waits for the body

  const auto stopped = std::chrono::steady_clock::now();
  // Stop returns while the upload is still unfinished; the waiting is done by Run on the server's
  // thread. The fixture's destructor calls Stop once more later, and skips the join because the
  // thread was already joined here.
  server->server.Stop();
  bool closed = false;
  EXPECT_EQ(idle.ReadUntilClosed(2s, &closed), "");
  EXPECT_TRUE(closed) << "the idle connection is closed at once";
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s);
  EXPECT_FALSE(RawConnection(server->port).Connected()) << "no new connection is accepted";

  ASSERT_TRUE(uploading.Send(body.substr(10)));
  const std::string answer = uploading.ReadAnswer(5s);
  EXPECT_EQ(StatusOf(answer), 200) << "the request in progress is finished";
  EXPECT_NE(answer.find("Connection: close"), std::string::npos);
  server->thread.join();
  // The bound of 3 s lies below the grace time of 5 s, so a server that simply waited out the
  // grace time would fail.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 3s) << "Run returns once the last request is answered";
  EXPECT_TRUE(store->Get(device)) << "and what it answered is stored";
}

TEST_F(ServerOperationsTest, StopCutsOffRequestsThatOutlastTheGraceTime) {
  auto server = Serve(ServerOptions{.stopGrace = 300ms});
  RawConnection stuck(server->port);
  // Announces 1000 bytes and sends one, so this request never completes and only the 300 ms grace
  // time can end it.
  ASSERT_TRUE(stuck.Send("PUT /user HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{"));
  std::this_thread::sleep_for(100ms);
  const auto stopped = std::chrono::steady_clock::now();
  server->server.Stop();
  // Returns only when Run does. The time is taken after it, so the 2 s bound covers the whole
  // stop, grace time included.
  server->thread.join();
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
  bool closed = false;
  // What the server may have written before cutting off does not matter, only that the connection
  // ended; a reset counts as closed too.
  stuck.ReadUntilClosed(2s, &closed);
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace quorvale::server::testing
