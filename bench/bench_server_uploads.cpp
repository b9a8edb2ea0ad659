// Uploads of a realistic 100 KB saved game to the save server with the SQLite store: through HTTP on loopback with a
// kept-alive connection per client, with a new connection per upload, and, as the reference, the same service call
// without HTTP. Every variant must leave each client's record exactly equal to the body it sent.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <httplib.h>
#include <unistd.h>

#include "base/log.h"
#include "game/save/network_records.h"
#include "save_server.h"
#include "save_service.h"
#include "save_store.h"
#include "testing/realistic_upload.h"

namespace {

using namespace quorvale;
using namespace quorvale::server;

std::string Identity(int thread) {
  return fmt::format("bench-{}", thread);
}

game::NetworkSave Body(int thread) {
  return tests::RealisticUpload(Identity(thread), static_cast<uint64_t>(thread));
}

class Bench {
 public:
  // As many store workers as the largest client count, like the direct reference's calling threads: a worker whose
  // client is still sending or reading is idle, and the comparison should be of the HTTP layer, not of a pool size.
  static constexpr int kWorkers = 64;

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
      if (!load || !tests::HoldsUpload(*load, Body(t))) {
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
    _store = OpenSaveStore("sqlite:" + (_folder / "saves.sqlite").string(), kWorkers);
    _service = std::make_unique<SaveService>(*_store, SystemNow, 32u << 20);
    _server = std::make_unique<SaveServer>(*_service, ServerOptions{"127.0.0.1", 0, kWorkers, 32u << 20});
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

// Each client's own p50 and p99, averaged over the clients (exact for one).
class Latencies {
 public:
  void Add(std::chrono::steady_clock::duration took) {
    _seconds.push_back(std::chrono::duration<double>(took).count());
  }
  void Report(benchmark::State& state) {
    if (_seconds.empty()) {
      return;
    }
    std::sort(_seconds.begin(), _seconds.end());
    const auto at = [this](double share) {
      return _seconds[std::min(_seconds.size() - 1, static_cast<std::size_t>(share * _seconds.size()))] * 1000.0;
    };
    state.counters["p50_ms"] = benchmark::Counter(at(0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_ms"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
  }

 private:
  std::vector<double> _seconds;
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
  // As the game's client (libcurl) does: without it the body waits for the ACK of the headers on a kept-alive
  // connection, and the benchmark would measure the kernel's delayed ACK.
  client.set_tcp_nodelay(true);
  Latencies latencies;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto answer = client.Put("/user", body, "application/json");
    latencies.Add(std::chrono::steady_clock::now() - start);
    if (!answer || answer->status != 200) {
      const std::string why = answer ? "status " + std::to_string(answer->status) : httplib::to_string(answer.error());
      state.SkipWithError(("upload failed: " + why).c_str());
      break;
    }
  }
  latencies.Report(state);
  Finish(state);
  CheckRecords(state);
}

void BM_UploadHttpConnectionPerRequest(benchmark::State& state) {
  auto& bench = Bench::Get();
  const std::string body = Body(state.thread_index()).ToJsonText();
  Latencies latencies;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    httplib::Client client("127.0.0.1", bench.Port());
    client.set_tcp_nodelay(true);
    auto answer = client.Put("/user", body, "application/json");
    latencies.Add(std::chrono::steady_clock::now() - start);
    if (!answer || answer->status != 200) {
      state.SkipWithError("upload failed");
      break;
    }
  }
  latencies.Report(state);
  Finish(state);
  CheckRecords(state);
}

// The reference: the same validation and store write, no HTTP.
void BM_UploadDirect(benchmark::State& state) {
  auto& bench = Bench::Get();
  const std::string body = Body(state.thread_index()).ToJsonText();
  Latencies latencies;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = bench.Service().PutSave(body).status;
    latencies.Add(std::chrono::steady_clock::now() - start);
    if (status != 200) {
      state.SkipWithError("upload failed");
      break;
    }
  }
  latencies.Report(state);
  Finish(state);
  CheckRecords(state);
}

BENCHMARK(BM_UploadDirect)->Threads(1)->Threads(16)->Threads(64)->UseRealTime();
BENCHMARK(BM_UploadHttpKeepAlive)->Threads(1)->Threads(16)->Threads(64)->UseRealTime();
BENCHMARK(BM_UploadHttpConnectionPerRequest)->Threads(1)->Threads(16)->Threads(64)->UseRealTime();

}  // namespace
