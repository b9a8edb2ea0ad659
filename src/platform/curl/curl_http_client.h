#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/http_client.h"

namespace quorvale::platform {

// HttpClient on libcurl's multi interface: Poll() drives every transfer without blocking the frame. Only http and
// https are spoken (redirects included, at most settings.maxRedirects of them, and an https request follows only
// https redirects), TLS peers and host names are always verified, and the settings' time-outs and body limit apply to
// every request. Logs name the address without its query, which may carry an access token.
class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(HttpClientSettings settings = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  [[nodiscard]] Connection Send(HttpRequest request, Completion done) override;
  void Poll() override;
  bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override;
  std::size_t InFlight() const override;

  const HttpClientSettings& Settings() const;

  struct State;

 private:
  std::shared_ptr<State> _state;
};

}  // namespace quorvale::platform
