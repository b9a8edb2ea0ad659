#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/signal.h"

namespace quorvale::platform {

enum class HttpMethod { Get, Put, Post };

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  // Absolute http: or https: address; query values must already be percent-encoded.
  std::string url;
  std::vector<HttpHeader> headers;
  std::string body;
};

// What came back. `error` is non-empty exactly when no answer arrived (no connection, time-out, TLS failure, a body
// over the size limit, a refused redirect); `status` and `body` are then meaningless. An answer with an error status
// (404, 500) is an answer: `error` stays empty.
struct HttpResponse {
  int status = 0;
  std::string body;
  std::string error;

  bool Answered() const { return error.empty(); }
};

// Limits of every request. The defaults suit a phone on a poor mobile link: a saved game is well under a megabyte,
// so a transfer that crawls below the low-speed limit for that long is dead, not slow.
struct HttpClientSettings {
  // Name resolution, TCP and the TLS handshake together.
  std::chrono::milliseconds connectTimeout{10'000};
  // The whole request, redirects included.
  std::chrono::milliseconds totalTimeout{120'000};
  // Aborted when fewer than lowSpeedBytesPerSecond arrive for lowSpeedSeconds in a row.
  int32_t lowSpeedBytesPerSecond = 64;
  int32_t lowSpeedSeconds = 30;
  // Larger response bodies are refused (logged) instead of filling memory. A saved game is about 100 KB; a large
  // late game (a few hundred buildings and vehicles at about a kilobyte each, the roads compressed) stays near a
  // megabyte, so this leaves room to grow fourfold beyond it.
  std::size_t maxResponseBytes = std::size_t{4} << 20;
  int32_t maxRedirects = 5;
  // PEM certificates to trust instead of the system's authorities (a save server with its own authority); empty:
  // the system's. Peers are verified either way.
  std::string trustedCertificatesPem;
};

// HTTP requests, polled from the frame loop on the main thread: Send starts a request and returns at once; the
// completion runs later, inside a Poll() call, never inside Send. Destroying the returned connection cancels the
// request (its completion is then never called); Release() it for a request that may outlive the caller's handle.
// Destroying the client cancels everything still in flight, without completions.
class HttpClient {
 public:
  using Completion = std::function<void(HttpResponse)>;

  virtual ~HttpClient() = default;

  [[nodiscard]] virtual Connection Send(HttpRequest request, Completion done) = 0;
  // Advances every transfer without blocking and runs the completions of those that ended. Call once per frame.
  virtual void Poll() = 0;
  // Polls until `done` holds, nothing is left in flight, or `limit` has passed, waiting for network activity in
  // between (this blocks: for the quit path, after the last frame). Returns whether `done` held at the end.
  virtual bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) = 0;
  // Requests sent and neither completed nor cancelled.
  virtual std::size_t InFlight() const = 0;
};

}  // namespace quorvale::platform
