#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "save_service.h"

namespace quorvale::server {

struct ServerOptions {
  std::string listen = "127.0.0.1";
  int port = 8080;  // 0 picks a free port
  int threads = 16;
  std::size_t maxBody = 32u << 20;
};

// The client's requests over HTTP (cpp-httplib), each routed to the SaveService. One thread per open connection,
// up to `threads`; keep-alive connections stay on their thread between requests.
class SaveServer {
 public:
  SaveServer(SaveService& service, ServerOptions options);
  ~SaveServer();
  SaveServer(const SaveServer&) = delete;
  SaveServer& operator=(const SaveServer&) = delete;

  // The port bound (the one picked when the options ask for 0), or nothing when the address cannot be bound.
  std::optional<int> Bind();
  // Serves until Stop; returns false when it could not serve at all.
  bool Run();
  // Safe from any thread, also before Run has started serving.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace quorvale::server
