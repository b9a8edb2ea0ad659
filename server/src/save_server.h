#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "save_service.h"

namespace quorvale::server {

struct ServerOptions {
  std::string listen = "127.0.0.1";
  int port = 8080;  // 0 picks a free port
  // Workers for the store's calls; the HTTP side needs none of them while it waits for clients.
  int threads = 16;
  std::size_t maxBody = 32u << 20;
  // Threads that read and write the connections; each serves thousands of them.
  int ioThreads = 2;
  // From the connection's first byte of a request to the end of its headers.
  std::chrono::milliseconds headerTimeout{10'000};
  // From the end of the headers to the end of the body, and for writing the answer.
  std::chrono::milliseconds bodyTimeout{60'000};
  // How long a kept-alive connection may wait for its next request.
  std::chrono::milliseconds idleTimeout{30'000};
  std::size_t maxHeader = 16u << 10;
  // Connections beyond this are refused with 503 at once, so those accepted keep their answer times.
  int maxConnections = 10'000;
  // New identities ("GET /user/-") per client address and minute; 0 means no limit.
  int newIdentitiesPerMinute = 30;
  // On a stop, requests in progress get this long to finish.
  std::chrono::milliseconds stopGrace{10'000};
  // /healthz and /metrics; port 0 picks a free one, -1 serves none.
  std::string adminListen = "127.0.0.1";
  int adminPort = 0;
};

// The client's requests over HTTP/1.1, each routed to the SaveService. A few I/O threads serve every connection
// without blocking; only a complete request reaches a worker, so slow, idle or hostile clients cost memory and never a
// worker.
class SaveServer {
 public:
  SaveServer(SaveService& service, ServerOptions options);
  ~SaveServer();
  SaveServer(const SaveServer&) = delete;
  SaveServer& operator=(const SaveServer&) = delete;

  // Binds the service and the admin address. The service's port (the one picked when the options ask for 0), or
  // nothing when an address cannot be bound.
  std::optional<int> Bind();
  // The admin port bound, or nothing when there is none.
  std::optional<int> AdminPort() const;
  // Serves until Stop; returns false when it could not serve at all.
  bool Run();
  // Stops accepting, closes idle connections at once and lets requests in progress finish within the grace time.
  // Safe from any thread, also before Run has started serving; Run returns when the last connection is gone.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace quorvale::server
