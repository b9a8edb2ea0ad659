/*
 * Pairs sent requests with scripted answers. Send and the Answer methods fill separate queues in a
 * shared State, and Poll matches them front to front and runs the completions. State lives behind
 * a shared_ptr because a completion may destroy the client while Poll is still running.
 */
#include "platform/testing/scripted_http_client.h"

#include <algorithm>
#include <utility>

namespace quorvale::platform::testing {

struct ScriptedHttpClient::State {
  struct Pending {
    uint64_t id;
    Completion done;
  };
  std::vector<HttpRequest> requests;
  std::deque<Pending> pending;
  std::deque<HttpResponse> answers;
  uint64_t nextId = 1;
  bool closed = false;
};

ScriptedHttpClient::ScriptedHttpClient() : _state(std::make_shared<State>()) {}

ScriptedHttpClient::~ScriptedHttpClient() {
  // Tells a Poll further up the stack to stop; the completions still pending are dropped uncalled.
  _state->closed = true;
  _state->pending.clear();
}

void ScriptedHttpClient::Answer(int status, std::string body) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  _state->answers.push_back(std::move(response));
}

void ScriptedHttpClient::AnswerError(std::string error) {
  // The status keeps its default; only the error text is set.
  HttpResponse response;
  response.error = std::move(error);
  _state->answers.push_back(std::move(response));
}

Connection ScriptedHttpClient::Send(HttpRequest request, Completion done) {
  const uint64_t id = _state->nextId++;
  _state->requests.push_back(std::move(request));
  _state->pending.push_back({id, std::move(done)});
  // Weak, so a handle that outlives the client cancels nothing and does not keep State alive.
  // Cancelling after completion finds no matching id and does nothing.
  std::weak_ptr<State> weak = _state;
  return Connection([weak, id] {
    if (auto state = weak.lock()) {
      std::erase_if(state->pending, [id](const State::Pending& pending) { return pending.id == id; });
    }
  });
}

void ScriptedHttpClient::Poll() {
  // Only what is answerable now: a request sent by a completion waits for the next Poll, as a real one would.
  const std::shared_ptr<State> state = _state;
  const std::size_t answerable = std::min(state->pending.size(), state->answers.size());
  std::vector<std::pair<uint64_t, HttpResponse>> batch;
  for (std::size_t i = 0; i < answerable; ++i) {
    // Answers are bound to ids before any completion runs. With requests 1, 2, 3 and answers A, B
    // the batch is 1-A, 2-B; if the completion of 1 cancels 2, B is discarded and 3 keeps waiting.
    batch.emplace_back(state->pending[i].id, std::move(state->answers.front()));
    state->answers.pop_front();
  }
  for (auto& [id, response] : batch) {
    if (state->closed) {
      return;
    }
    // Looked up again each time: an earlier completion may have cancelled this request.
    auto it = std::find_if(state->pending.begin(), state->pending.end(),
                           [id = id](const State::Pending& pending) { return pending.id == id; });
    if (it == state->pending.end()) {
      continue;
    }
    // Moved out and erased before the call, since the completion may send or cancel requests,
    // which would invalidate the iterator.
    Completion done = std::move(it->done);
    state->pending.erase(it);
    if (done) {
      done(std::move(response));
    }
  }
}

bool ScriptedHttpClient::PollUntil(const std::function<bool()>& done, std::chrono::milliseconds /*limit*/) {
  // This copy keeps the closed flag readable if a completion destroys the client during Poll.
  const std::shared_ptr<State> state = _state;
  while (!done()) {
    // With nothing answerable another Poll could make no progress, so the loop gives up here.
    if (state->closed || state->pending.empty() || state->answers.empty()) {
      return false;
    }
    Poll();
  }
  return true;
}

std::size_t ScriptedHttpClient::InFlight() const {
  return _state->pending.size();
}

const std::vector<HttpRequest>& ScriptedHttpClient::Requests() const {
  return _state->requests;
}

std::string ScriptedHttpClient::Header(const HttpRequest& request, const std::string& name) {
  // The first header with an equal name wins; an empty value reads the same as a missing header.
  for (const auto& header : request.headers) {
    if (header.name == name) {
      return header.value;
    }
  }
  return "";
}

}  // namespace quorvale::platform::testing
