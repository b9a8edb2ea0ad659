#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace quorvale::platform::testing {

// An HttpClient that answers from a script. Every request is recorded; each one takes the next queued answer, in
// the order the requests were sent, and completes at the first Poll() after both exist (never inside Send). A
// request with no answer queued stays in flight until one is.
class ScriptedHttpClient final : public HttpClient {
 public:
  ScriptedHttpClient();
  ~ScriptedHttpClient() override;
  ScriptedHttpClient(const ScriptedHttpClient&) = delete;
  ScriptedHttpClient& operator=(const ScriptedHttpClient&) = delete;

  // Queue the answer for the next request that has none.
  void Answer(int status, std::string body);
  // Queue a failure in which no answer arrived.
  void AnswerError(std::string error);

  [[nodiscard]] Connection Send(HttpRequest request, Completion done) override;
  void Poll() override;
  // Polls while answerable requests remain; never waits, so `limit` only matters to a real client.
  bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override;
  std::size_t InFlight() const override;

  // Every request sent, cancelled ones included, in order.
  const std::vector<HttpRequest>& Requests() const;
  // The value of `name` in the request's headers, or "" when it has none.
  static std::string Header(const HttpRequest& request, const std::string& name);

  struct State;

 private:
  std::shared_ptr<State> _state;
};

}  // namespace quorvale::platform::testing
