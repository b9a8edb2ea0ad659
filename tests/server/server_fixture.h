#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "base/random.h"
#include "save_server.h"
#include "save_service.h"
#include "save_store.h"
#include "testing/temp_folder.h"

namespace quorvale::server::testing {

// The stores every server test runs against. PostgreSQL needs a database: QUORVALE_TEST_PG holds its connection
// text (scripts/start-test-postgres prints one).
enum class StoreKind { Sqlite, Postgres };

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// A text no earlier run used, so tests sharing one PostgreSQL database never meet each other's players.
inline std::string Unique(std::string_view prefix) {
  static Random random(Random::EntropySeed());
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  return fmt::format("{}-{:016x}", prefix, random.NextU64());
}

inline std::unique_ptr<SaveStore> OpenTestStore(StoreKind kind, const tests::TempFolder& folder, int connections) {
  if (kind == StoreKind::Sqlite) {
    return OpenSaveStore("sqlite:" + (folder.Path() / "saves.sqlite").string(), connections);
  }
  const char* conninfo = std::getenv("QUORVALE_TEST_PG");
  return OpenSaveStore(std::string("postgres:") + conninfo, connections);
}

// A sign-in provider as the tests script it: it confirms every token except those starting with "forged", and the
// account is the Facebook identifier when one is sent, else the token.
class ScriptedSignIn : public SignInProvider {
 public:
  std::optional<std::string> VerifiedAccount(Network network, std::string_view accessToken,
                                             std::string_view fbid) override {
    if (accessToken.starts_with("forged")) {
      return std::nullopt;
    }
    return std::string(network == Network::Facebook && !fbid.empty() ? fbid : accessToken);
  }
};

// One server on 127.0.0.1 with a port the system picks, serving on its own thread, with a clock the test sets.
class RunningServer {
 public:
  RunningServer(SaveStore& store, std::size_t maxBody = 32u << 20, int threads = 24, SignInProvider* signIn = nullptr)
      : RunningServer(store, ServerOptions{"127.0.0.1", 0, threads, maxBody}, signIn) {}
  RunningServer(SaveStore& store, ServerOptions options, SignInProvider* signIn = nullptr)
      : service(
            store, [this] { return now.load(); }, options.maxBody, signIn),
        server(service, options) {
    auto bound = server.Bind();
    if (!bound) {
      ADD_FAILURE() << "cannot bind a loopback port";
      return;
    }
    port = *bound;
    thread = std::thread([this] { server.Run(); });
  }
  ~RunningServer() {
    server.Stop();
    if (thread.joinable()) {
      thread.join();
    }
  }

  std::unique_ptr<httplib::Client> Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_read_timeout(10, 0);
    client->set_write_timeout(10, 0);
    client->set_connection_timeout(5, 0);
    client->set_tcp_nodelay(true);  // as the game's client does
    return client;
  }

  std::atomic<int64_t> now{1'700'000'000};
  SaveService service;
  SaveServer server;
  int port = 0;
  std::thread thread;
};

// A SQLite store of its own and servers on it at free loopback ports, for the tests of the HTTP layer.
class LoopbackServerTest : public ::testing::Test {
 protected:
  explicit LoopbackServerTest(int storeConnections) : _storeConnections(storeConnections) {}
  void SetUp() override { store = OpenTestStore(StoreKind::Sqlite, folder, _storeConnections); }

  std::unique_ptr<RunningServer> Serve(ServerOptions options) {
    options.listen = "127.0.0.1";
    options.port = 0;
    return std::make_unique<RunningServer>(*store, options);
  }

  tests::TempFolder folder;
  std::unique_ptr<SaveStore> store;

 private:
  int _storeConnections;
};

class StoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreKind::Postgres && std::getenv("QUORVALE_TEST_PG") == nullptr) {
      GTEST_SKIP() << "QUORVALE_TEST_PG is not set; start a server with scripts/start-test-postgres";
    }
    store = OpenTestStore(GetParam(), folder, 24);
  }

  tests::TempFolder folder;
  std::unique_ptr<SaveStore> store;
};

}  // namespace quorvale::server::testing
