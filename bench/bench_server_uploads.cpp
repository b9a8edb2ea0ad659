// Uploads of a 100 KB saved game to the save server with the SQLite store: through HTTP on loopback with a kept-alive
// connection per client, with a new connection per upload, and, as the reference, the same service call without
// HTTP. Every variant must leave each client's record exactly equal to the body it sent.
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <httplib.h>
#include <unistd.h>

#include "base/log.h"
#include "game/network_records.h"
#include "save_server.h"
#include "save_service.h"
#include "save_store.h"

namespace {

using namespace quorvale;
using namespace quorvale::server;

std::string Identity(int thread) {
  return fmt::format("bench-{}", thread);
}

game::NetworkSave Body(int thread) {
  game::NetworkSave save;
  save.deviceId = Identity(thread);
  save.builds = "[\"" + std::string(60'000, static_cast<char>('a' + thread % 26)) + "\"]";
  save.roads = std::string(40'000, static_cast<char>('A' + thread % 26));
  save.harvests = fmt::format("[{{\"Name\":\"Truck\",\"Tier\":{}}}]", thread);
  save.profile = R"({"Experience":120,"Level":4})";
  return save;
}

class Bench {
 public:
  static Bench& Get() {
    static Bench bench;
    return bench;
  }

  SaveService& Service() { return *_service; }
  int Port() const { return _port; }

  // True when every client's record is exactly its body.
  bool Verify(int threads) {
    for (int t = 0; t < threads; ++t) {
      auto stored = _store->Get(Identity(t));
      if (!stored) {
        return false;
      }
      auto load = game::NetworkLoad::FromJsonText(stored->save);
      const auto body = Body(t);
      if (!load || load->builds != body.builds || load->roads != body.roads || load->harvests != body.harvests ||
          load->profile != body.profile) {
        return false;
      }
    }
    return true;
  }

  ~Bench() {
    _server->Stop();
    _thread.join();
    _server.reset();
    _service.reset();
    _store.reset();
    std::filesystem::remove_all(_folder);
  }

 private:
  Bench() {
    log::SetLevel(log::Level::Warn);
    _folder = std::filesystem::temp_directory_path() / fmt::format("quorvale_bench_server_{}", ::getpid());
    std::filesystem::create_directories(_folder);
    _store = OpenSaveStore("sqlite:" + (_folder / "saves.sqlite").string(), 32);
    _service = std::make_unique<SaveService>(*_store, SystemNow, 32u << 20);
    _server = std::make_unique<SaveServer>(*_service, ServerOptions{"127.0.0.1", 0, 32, 32u << 20});
    _port = _server->Bind().value_or(0);
    _thread = std::thread([this] { _server->Run(); });
  }

  std::filesystem::path _folder;
  std::unique_ptr<SaveStore> _store;
  std::unique_ptr<SaveService> _service;
  std::unique_ptr<SaveServer> _server;
  int _port = 0;
  std::thread _thread;
};

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Body(state.thread_index()).ToJsonText().size()));
}

void CheckRecords(benchmark::State& state) {
  if (state.thread_index() == 0 && !Bench::Get().Verify(state.threads())) {
    state.SkipWithError("a stored record differs from the body uploaded");
  }
}

void BM_UploadHttpKeepAlive(benchmark::State& state) {
  auto& bench = Bench::Get();
  const std::string body = Body(state.thread_index()).ToJsonText();
  httplib::Client client("127.0.0.1", bench.Port());
  client.set_keep_alive(true);
  for (auto _ : state) {
    auto answer = client.Put("/user", body, "application/json");
    if (!answer || answer->status != 200) {
      const std::string why = answer ? "status " + std::to_string(answer->status) : httplib::to_string(answer.error());
      state.SkipWithError(("upload failed: " + why).c_str());
      break;
    }
  }
  Finish(state);
  CheckRecords(state);
}

void BM_UploadHttpConnectionPerRequest(benchmark::State& state) {
  auto& bench = Bench::Get();
  const std::string body = Body(state.thread_index()).ToJsonText();
  for (auto _ : state) {
    httplib::Client client("127.0.0.1", bench.Port());
    auto answer = client.Put("/user", body, "application/json");
    if (!answer || answer->status != 200) {
      state.SkipWithError("upload failed");
      break;
    }
  }
  Finish(state);
  CheckRecords(state);
}

// The reference: the same validation and store write, no HTTP.
void BM_UploadDirect(benchmark::State& state) {
  auto& bench = Bench::Get();
  const std::string body = Body(state.thread_index()).ToJsonText();
  for (auto _ : state) {
    if (bench.Service().PutSave(body).status != 200) {
      state.SkipWithError("upload failed");
      break;
    }
  }
  Finish(state);
  CheckRecords(state);
}

BENCHMARK(BM_UploadDirect)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_UploadHttpKeepAlive)->Threads(1)->Threads(8)->Threads(16)->UseRealTime();
BENCHMARK(BM_UploadHttpConnectionPerRequest)->Threads(8)->UseRealTime();

}  // namespace
