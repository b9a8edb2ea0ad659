#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/save/network_records.h"
#include "server_fixture.h"
#include "server_process.h"
#include "testing/realistic_upload.h"

namespace quorvale::server::testing {
namespace {

constexpr int kThreads = 16;
constexpr int kRequests = 50;
constexpr int kOwnIdentities = 8;  // threads below this own an identity; the others all write one shared identity

// A ~100 KB game whose every large member carries its writer's marker, so a record that mixed two uploads or lost
// part of one cannot pass for any single upload.
game::NetworkSave Body(const std::string& deviceId, const std::string& marker) {
  game::NetworkSave save;
  save.deviceId = deviceId;
  const char fill = static_cast<char>('a' + std::hash<std::string>{}(marker) % 26);
  save.builds = "[\"" + marker + std::string(60'000, fill) + "\"]";
  save.roads = marker + std::string(40'000, fill);
  save.harvests = "[{\"Name\":\"" + marker + "\"}]";
  save.profile = "{\"Experience\":" + std::to_string(marker.size()) + ",\"Level\":1}";
  return save;
}

// The marker of the one upload this record is, or empty when it is none of them exactly.
std::string WrittenMarker(const game::NetworkLoad& load) {
  const auto end = load.roads.find_first_of("abcdefghijklmnopqrstuvwxyz", load.roads.find(':'));
  if (end == std::string::npos) {
    return {};
  }
  const std::string marker = load.roads.substr(0, end);
  const auto body = Body(load.deviceId, marker);
  const bool exact = load.builds == body.builds && load.roads == body.roads && load.harvests == body.harvests &&
                     load.profile == body.profile;
  return exact ? marker : std::string();
}

class LoadTest : public StoreTest {};

TEST_P(LoadTest, ConcurrentUploadsAndDownloadsNeitherLoseNorMixRecords) {
  // Several processes may serve one PostgreSQL database; two servers with their own pools stand for them.
  std::unique_ptr<SaveStore> secondStore =
      GetParam() == StoreKind::Postgres ? OpenTestStore(GetParam(), folder, 12) : nullptr;
  RunningServer first(*store);
  std::unique_ptr<RunningServer> second = secondStore ? std::make_unique<RunningServer>(*secondStore) : nullptr;

  std::vector<std::string> identities;
  for (int i = 0; i < kOwnIdentities; ++i) {
    identities.push_back(Unique("own"));
  }
  const std::string shared = Unique("shared");
  auto identityOf = [&](int thread) { return thread < kOwnIdentities ? identities[thread] : shared; };

  std::mutex mutex;
  std::map<std::string, std::set<std::string>> written;  // identity -> markers uploaded for it
  std::vector<std::string> lastOwn(kOwnIdentities);
  // A request that got no answer at all (the connection dropped under load) is sent again, as a game would at its
  // next save; what must never happen is a lost or mixed-up record, and drops must stay rare.
  std::atomic<int> retries{0};
  auto send = [&retries](const std::function<httplib::Result()>& request) {
    auto answer = request();
    for (int attempt = 0; !answer && attempt < 3; ++attempt) {
      ++retries;
      answer = request();
    }
    return answer;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto client = (second && t % 2 == 1 ? *second : first).Client();
      const std::string device = identityOf(t);
      for (int k = 0; k < kRequests; ++k) {
        if (k % 3 == 2) {
          auto answer = send([&] { return client->Get("/user/" + device); });
          ASSERT_TRUE(answer) << httplib::to_string(answer.error());
          ASSERT_EQ(answer->status, 200);
          auto load = game::NetworkLoad::FromJsonText(answer->body);
          ASSERT_TRUE(load);
          const std::string marker = WrittenMarker(*load);
          std::lock_guard lock(mutex);
          EXPECT_TRUE(written[device].contains(marker)) << "download of " << device << " is no upload";
          continue;
        }
        const std::string marker = fmt::format("t{}k{}:", t, k);
        {
          // Recorded before it is sent: a download may see it as soon as the server has it.
          std::lock_guard lock(mutex);
          written[device].insert(marker);
        }
        const std::string body = Body(device, marker).ToJsonText();
        auto answer = send([&] { return client->Put("/user", body, "application/json"); });
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        ASSERT_EQ(answer->status, 200) << answer->body;
        if (t < kOwnIdentities) {
          lastOwn[t] = marker;
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  RecordProperty("transport_retries", retries.load());
  EXPECT_LE(retries.load(), kThreads * kRequests / 50) << "connections dropped too often";

  auto client = first.Client();
  for (int t = 0; t < kThreads; ++t) {
    const std::string device = identityOf(t);
    auto answer = client->Get("/user/" + device);
    ASSERT_TRUE(answer);
    auto load = game::NetworkLoad::FromJsonText(answer->body);
    ASSERT_TRUE(load);
    const std::string marker = WrittenMarker(*load);
    if (t < kOwnIdentities) {
      EXPECT_EQ(marker, lastOwn[t]) << "one writer's last upload is what stays";
    } else {
      EXPECT_TRUE(written[device].contains(marker)) << "the shared record is exactly one of its uploads";
    }
  }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUORVALE_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(NDEBUG)
#define QUORVALE_TEST_SANITIZED 1
#endif

// Unoptimised and sanitized builds do the JSON work many times slower. There the test still checks that nothing
// fails, is lost or mixed, with fewer rounds and a bound that catches a stall; the latency figure counts in the
// optimised build.
#ifdef QUORVALE_TEST_SANITIZED
constexpr int kRealUploads = 2;
constexpr double kP99Limit = 10.0;
#else
constexpr int kRealUploads = 6;
constexpr double kP99Limit = 1.0;
#endif

TEST_P(LoadTest, SixtyFourKeptAliveUploadersOfRealGamesAllSucceedQuickly) {
  constexpr int kClients = 64;
  constexpr int kUploads = kRealUploads;
  // On PostgreSQL two server processes share the database, as a deployment behind a load balancer would.
  std::unique_ptr<RunningServer> inProcess;
  std::vector<std::unique_ptr<ServerProcess>> processes;
  std::vector<int> ports;
  if (GetParam() == StoreKind::Postgres) {
    for (int p = 0; p < 2; ++p) {
      processes.push_back(std::make_unique<ServerProcess>(std::string("postgres:") + std::getenv("QUORVALE_TEST_PG"),
                                                          std::vector<std::string>{"--threads", "12"}));
      ASSERT_NE(processes.back()->port, 0) << "server process " << p << " did not start";
      ports.push_back(processes.back()->port);
    }
  } else {
    inProcess = std::make_unique<RunningServer>(*store);
    ports.push_back(inProcess->port);
  }
  auto clientOf = [&](int c) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", ports[static_cast<std::size_t>(c) % ports.size()]);
    client->set_read_timeout(30, 0);
    client->set_write_timeout(30, 0);
    client->set_tcp_nodelay(true);
    client->set_keep_alive(true);
    return client;
  };

  std::vector<std::string> devices;
  for (int c = 0; c < kClients; ++c) {
    devices.push_back(Unique("real"));
  }
  std::vector<game::NetworkSave> lastAcknowledged(kClients);  // each client's last upload answered 200
  std::vector<std::vector<double>> seconds(kClients);
  std::vector<std::thread> clients;
  // The bodies are made before any is sent, so making them does not count in the latencies.
  std::latch ready(kClients);
  std::latch uploaded(kClients);
  std::vector<int> holdsLast(kClients, 0);
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      auto client = clientOf(c);
      std::vector<game::NetworkSave> games;
      std::vector<std::string> bodies;
      for (int k = 0; k < kUploads; ++k) {
        games.push_back(tests::RealisticUpload(devices[c], static_cast<uint64_t>(c * 100 + k)));
        bodies.push_back(games.back().ToJsonText());
      }
      ready.arrive_and_wait();
      for (int k = 0; k < kUploads; ++k) {
        const std::string& body = bodies[static_cast<std::size_t>(k)];
        const auto start = std::chrono::steady_clock::now();
        auto answer = client->Put("/user", body, "application/json");
        seconds[c].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // No ASSERT here: a client that returned early would never reach the latch the others wait at.
        if (!answer || answer->status != 200) {
          ADD_FAILURE() << "client " << c << ": "
                        << (answer ? std::to_string(answer->status) + " " + answer->body
                                   : httplib::to_string(answer.error()));
          break;
        }
        lastAcknowledged[c] = games[static_cast<std::size_t>(k)];
      }
      // Read back once every client is done, each its own record, on its own connection.
      uploaded.arrive_and_wait();
      auto answer = client->Get("/user/" + devices[c]);
      ASSERT_TRUE(answer);
      auto load = game::NetworkLoad::FromJsonText(answer->body);
      ASSERT_TRUE(load);
      holdsLast[c] = tests::HoldsUpload(*load, lastAcknowledged[c]) ? 1 : 0;
    });
  }
  for (auto& thread : clients) {
    thread.join();
  }
  std::vector<double> all;
  for (const auto& list : seconds) {
    all.insert(all.end(), list.begin(), list.end());
  }
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kClients * kUploads)) << "every upload was answered";
  std::sort(all.begin(), all.end());
  const double p99 = all[all.size() * 99 / 100];
  RecordProperty("p50_ms", static_cast<int>(all[all.size() / 2] * 1000));
  RecordProperty("p99_ms", static_cast<int>(p99 * 1000));
  EXPECT_LT(p99, kP99Limit) << "p50 " << all[all.size() / 2] << " s";

  for (int c = 0; c < kClients; ++c) {
    EXPECT_EQ(holdsLast[c], 1) << "client " << c << "'s record is not its last acknowledged upload";
  }
  for (auto& process : processes) {
    EXPECT_EQ(process->Stop(), 0) << "a server process did not stop cleanly on SIGTERM";
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, LoadTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace quorvale::server::testing
