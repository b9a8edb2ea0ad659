// Clients that trickle, idle, send too much or compress: none of them may stall the others or grow the server.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/save/network_records.h"
#include "platform/zlib/zlib_compression.h"
#include "raw_client.h"
#include "server_fixture.h"

namespace quorvale::server::testing {
namespace {

using namespace std::chrono_literals;

// Sets badly behaved clients on a loopback server and checks that it refuses or drops them while
// still answering normal requests. Raw connections send the unfinished, oversized or encoded
// requests, and ordinary HTTP clients show whether the service goes on. Each test starts its own
// server with the threads and limits it needs. Client and server share one process, so the counts
// of open files and the peak memory cover both ends.
class HostileClientTest : public LoopbackServerTest {
 protected:
  HostileClientTest() : LoopbackServerTest(8) {}

  static std::string SmallUpload(const std::string& device) {
    game::NetworkSave save;
    save.deviceId = device;
    save.builds = R"([{"Name":"Farm"}])";
    return save.ToJsonText();
  }
};

TEST_F(HostileClientTest, TricklingAndIdleConnectionsDoNotDelayFreshRequests) {
  constexpr int kTricklers = 64;
  constexpr int kIdle = 1000;
  constexpr int kFresh = 50;
  // Each connection is two descriptors in this process, the client's and the server's.
  if (!AllowOpenFiles(2 * (kTricklers + kIdle) + 256)) {
    GTEST_SKIP() << "the open-file limit is too low for this many connections";
  }
  // Four threads against 64 tricklers: a server that tied a thread to each unfinished request
  // would have none left for the fresh ones.
  auto server = Serve(ServerOptions{.threads = 4});
  const std::string device = Unique("player");
  {
    auto client = server->Client();
    ASSERT_EQ(client->Put("/user", SmallUpload(device), "application/json")->status, 200);
  }

  std::vector<std::unique_ptr<RawConnection>> tricklers;
  for (int i = 0; i < kTricklers; ++i) {
    tricklers.push_back(std::make_unique<RawConnection>(server->port));
    ASSERT_TRUE(tricklers.back()->Connected());
  }
  // Headers one byte at a time, never finished while the fresh requests run.
  std::atomic<bool> trickling{true};
  std::thread trickler([&] {
    // No blank line ends these headers, so they would stay unfinished even if every byte went out.
    // At one byte per 100 ms the more than 4000 bytes last over 400 seconds, far longer than the
    // fresh requests should need.
    const std::string header = "PUT /user HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(4000, 'z');
    for (std::size_t at = 0; trickling && at < header.size(); ++at) {
      for (auto& connection : tricklers) {
        connection->Send(header.substr(at, 1));
      }
      std::this_thread::sleep_for(100ms);
    }
  });

  // Kept alive after one answer each, then silent.
  std::vector<std::unique_ptr<RawConnection>> idle;
  const std::string request = "GET /user/" + device + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  for (int i = 0; i < kIdle; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server->port));
    ASSERT_TRUE(idle.back()->Connected()) << "connection " << i;
    ASSERT_TRUE(idle.back()->Send(request));
    ASSERT_EQ(StatusOf(idle.back()->ReadAnswer(5s)), 200) << "connection " << i;
  }

  std::vector<double> seconds;
  for (int i = 0; i < kFresh; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto client = server->Client();
    auto answer =
        i % 2 == 0 ? client->Get("/user/" + device) : client->Put("/user", SmallUpload(device), "application/json");
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ASSERT_TRUE(answer) << "request " << i << ": " << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
  }
  trickling = false;
  trickler.join();
  const double slowest = *std::max_element(seconds.begin(), seconds.end());
  RecordProperty("slowest_fresh_request_ms", static_cast<int>(slowest * 1000));
  EXPECT_LT(slowest, 1.0) << "a fresh request waited behind the hostile connections";

  // They were all still open: the answers did not come from the server dropping them.
  for (auto& connection : idle) {
    // Each answer was read above, so there is nothing left to receive and a readable socket means
    // that the server closed it.
    EXPECT_FALSE(connection->Readable(0ms)) << "an idle connection was closed early";
  }
}

TEST_F(HostileClientTest, TimeLimitsCloseSlowAndIdleConnections) {
  auto server = Serve(ServerOptions{.threads = 2, .headerTimeout = 300ms, .bodyTimeout = 300ms, .idleTimeout = 300ms});
  struct Case {
    const char* name;
    std::string sent;
    bool answeredFirst;  // one full request before the connection goes quiet
  };
  // One case for each limit: headers without their closing blank line, a body of 11 bytes where
  // 100 were declared, and a connection with nothing more to say after its 404.
  const std::vector<Case> cases = {
      {"headers never finished", "PUT /user HTTP/1.1\r\nHost: x\r\n", false},
      {"body never finished", "PUT /user HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"deviceId\"", false},
      {"kept alive and then silent", "GET /user/" + Unique("nobody") + " HTTP/1.1\r\nHost: x\r\n\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(server->port);
    ASSERT_TRUE(connection.Send(c.sent));
    if (c.answeredFirst) {
      EXPECT_EQ(StatusOf(connection.ReadAnswer(5s)), 404);
    }
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // Waits longer than the 3 s bound below, so a close that comes late fails only the time check,
    // while none at all fails the first check as well.
    const std::string rest = connection.ReadUntilClosed(5s, &closed);
    EXPECT_TRUE(closed) << "the server kept the connection";
    EXPECT_EQ(rest, "") << "no answer to a request that never arrived";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  }
  auto client = server->Client();
  EXPECT_EQ(client->Get("/user/" + Unique("nobody"))->status, 404) << "and it serves on";
}

TEST_F(HostileClientTest, OversizedAndCompressedBodiesAreRefusedWhileMemoryStaysFlat) {
  constexpr std::size_t kMaxBody = 1u << 20;
  constexpr std::size_t kChunk = 64u << 10;
  constexpr std::size_t kChunkedTotal = 256u << 20;
  auto server = Serve(ServerOptions{.threads = 4, .maxBody = kMaxBody});
  const std::string device = Unique("player");
  {
    auto client = server->Client();
    ASSERT_EQ(client->Put("/user", SmallUpload(device), "application/json")->status, 200);
  }
  // A few KiB that inflate to 64 times the limit; made before the peak is measured.
  const std::string gzipped = platform::ZlibCompression().Gzip(std::string(64 * kMaxBody, ' '));
  // The compressed body itself is under the 1 MiB limit, so its refusal below must come from the
  // encoding and not from its size.
  ASSERT_LT(gzipped.size(), 1u << 20);
  ASSERT_TRUE(ResetPeakMemory());
  const long before = PeakMemoryKib();

  // Four chunked uploads of 256 MiB each, at once. A client that reads the early answer stops sending.
  std::vector<std::size_t> sentBytes(4, 0);
  std::vector<int> chunkedStatus(4, 0);
  std::vector<std::thread> uploaders;
  for (std::size_t u = 0; u < sentBytes.size(); ++u) {
    uploaders.emplace_back([&, u] {
      RawConnection connection(server->port);
      connection.Send(
          "PUT /user HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Type: application/json\r\n\r\n");
      // One chunk as HTTP frames it: the length in hex, here 10000 for 65536 bytes, then the data
      // and a line end. It is built once and sent repeatedly, at most 4096 times to reach 256 MiB.
      const std::string chunk = fmt::format("{:x}\r\n", kChunk) + std::string(kChunk, 'x') + "\r\n";
      while (sentBytes[u] < kChunkedTotal && !connection.Readable(0ms) && connection.Send(chunk)) {
        sentBytes[u] += kChunk;
      }
      chunkedStatus[u] = StatusOf(connection.ReadAnswer(5s));
    });
  }
  for (auto& uploader : uploaders) {
    uploader.join();
  }
  for (std::size_t u = 0; u < sentBytes.size(); ++u) {
    SCOPED_TRACE(u);
    EXPECT_EQ(chunkedStatus[u], 413);
    // The bound is well above the 1 MiB limit, because bytes that sit in socket buffers count as
    // sent although the server never read them.
    EXPECT_LT(sentBytes[u], 64u << 20) << "the server read on far beyond the limit";
  }

  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  // The declared length is 256 MiB with no body behind it, so the headers alone must be enough to
  // refuse it. Gzip is named once as content encoding and once as transfer coding, since the two
  // arrive in different headers.
  const std::vector<Case> cases = {
      {"declared length beyond the limit",
       "PUT /user HTTP/1.1\r\nHost: x\r\nContent-Length: 268435456\r\nContent-Type: application/json\r\n\r\n", 413},
      {"gzip body",
       "PUT /user HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(gzipped.size()) +
           "\r\n\r\n" + gzipped,
       415},
      {"gzip as a transfer coding",
       fmt::format("PUT /user HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n{:x}\r\n",
                   gzipped.size()) +
           gzipped + "\r\n0\r\n\r\n",
       415},
      {"headers beyond their limit",
       "GET /user/x HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(64u << 10, 'h') + "\r\n\r\n", 431},
      {"not HTTP", "HELLO\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(server->port);
    // The result of Send is not checked: the server may refuse and close before it has taken the
    // whole request.
    connection.Send(c.request);
    const std::string answer = connection.ReadAnswer(5s);
    EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 200);
    EXPECT_NE(answer.find("{\"error\":"), std::string::npos) << "a reason the client can read";
  }

  const long grown = PeakMemoryKib() - before;
  RecordProperty("peak_growth_kib", static_cast<int>(grown));
  std::printf("peak resident memory grew by %ld KiB while refusing\n", grown);
  // 64 * 1024 KiB is 64 MiB; the four uploads held in full would come to 1 GiB.
  EXPECT_LT(grown, 64 * 1024) << "the refused bodies were held in memory";

  auto client = server->Client();
  auto after = client->Get("/user/" + device);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200) << "and it answers normally afterwards";
  auto load = game::NetworkLoad::FromJsonText(after->body);
  ASSERT_TRUE(load);
  EXPECT_EQ(load->builds, R"([{"Name":"Farm"}])") << "no refused upload reached the record";
}

}  // namespace
}  // namespace quorvale::server::testing
