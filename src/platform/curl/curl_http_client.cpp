/*
 * Runs HTTP requests over one libcurl multi handle, all kept in a State shared by the client, the
 * poll loop and, weakly, the connections. Send builds a Transfer and hands it to libcurl, or
 * queues a refusal. PollState moves the transfers along, turns ended ones into entries of `ready`,
 * and only then runs their completions. Refused and finished requests thus reach the caller by the
 * same path. Since completions run outside curl_multi_perform, they may send or cancel requests
 * themselves. Cancel looks an id up in each place where a request can wait.
 */
#include "platform/curl/curl_http_client.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "base/log.h"

namespace quorvale::platform {

namespace {

// Upper bound of one wait in PollUntil, so that its `done` condition is checked again even when
// the network stays quiet.
constexpr long kMaxPollWaitMs = 100;

// Serves log lines only; the verb on the wire comes from the options set in Send. The return after
// the switch covers a value outside the enum.
std::string_view MethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Post:
      return "POST";
  }
  return "GET";
}

// The query may carry an access token; logs never show it.
std::string WithoutQuery(std::string_view url) {
  // Without '?' or '#' the search gives npos and substr keeps the whole address. Send relies on
  // the result being a prefix of the address.
  return std::string(url.substr(0, url.find_first_of("?#")));
}

bool IsHttps(std::string_view url) {
  constexpr std::string_view scheme = "https:";
  return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

// A header goes out as a "name: value" line: a CR or LF would start another line, and a colon
// inside the name would end the name early.
bool HeaderIsSafe(const HttpHeader& header) {
  const auto breaksLine = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
  return !header.name.empty() && header.name.find(':') == std::string::npos && !breaksLine(header.name) &&
         !breaksLine(header.value);
}

// curl_global_init has to come before other libcurl calls, so the constructor runs this before it
// creates the State, whose initializer opens the multi handle.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request handed to libcurl. libcurl keeps raw pointers into this object (error buffer, body,
// header list, write target, private pointer), so it lives on the heap and must neither move nor
// die before Release.
struct Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpMethod method = HttpMethod::Get;
  std::string body;
  // Starts with its '?' or '#'; empty when the address has neither.
  std::string query;
  std::string logUrl;
  std::string response;
  std::size_t maxBytes = 0;
  // Tells Finish that WriteBody stopped the transfer, which libcurl itself reports just as a write
  // error.
  bool overLimit = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  HttpClient::Completion done;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // The check below compares against the room left instead of adding the sizes, so it cannot wrap
  // around. With a limit of 1000 and 900 bytes stored, a chunk of 100 is kept and one of 101
  // aborts.
  const size_t bytes = size * count;
  // MAXFILESIZE only knows the size when the server announces it; a chunked or unannounced body is capped here.
  if (bytes > transfer->maxBytes - std::min(transfer->maxBytes, transfer->response.size())) {
    transfer->overLimit = true;
    return 0;  // any count other than `bytes` aborts the transfer
  }
  transfer->response.append(data, bytes);
  return bytes;
}

}  // namespace

struct CurlHttpClient::State {
  struct Finished {
    uint64_t id;
    Completion done;
    HttpResponse response;
  };

  explicit State(HttpClientSettings settingsIn) : settings(std::move(settingsIn)), multi(curl_multi_init()) {}
  // Easy handles must leave the multi handle before it is cleaned up, hence the loop first.
  ~State() {
    for (auto& [id, transfer] : transfers) {
      Release(*transfer);
    }
    if (multi != nullptr) {
      curl_multi_cleanup(multi);
    }
  }

  // Can be called again, as freed pointers are reset to null. The header list goes after the easy
  // handle that refers to it, because libcurl does not copy the list.
  void Release(Transfer& transfer) const {
    if (transfer.easy != nullptr) {
      curl_multi_remove_handle(multi, transfer.easy);
      curl_easy_cleanup(transfer.easy);
      transfer.easy = nullptr;
    }
    if (transfer.headers != nullptr) {
      curl_slist_free_all(transfer.headers);
      transfer.headers = nullptr;
    }
  }

  // A running transfer is dropped outright. An ended one only loses its completion and keeps its
  // entry, since PollState may be iterating over that very vector. An unknown or long finished id
  // changes nothing.
  void Cancel(uint64_t id) {
    if (auto it = transfers.find(id); it != transfers.end()) {
      Release(*it->second);
      transfers.erase(it);
    }
    for (auto* list : {&ready, dispatching}) {
      if (list == nullptr) {
        continue;
      }
      for (auto& finished : *list) {
        if (finished.id == id) {
          finished.done = nullptr;
        }
      }
    }
  }

  std::size_t InFlight() const {
    std::size_t count = transfers.size();
    // Cancelled entries stay in `ready` with an empty completion and must not count, or PollUntil
    // would go on for a request nobody awaits.
    for (const auto& finished : ready) {
      count += finished.done ? 1 : 0;
    }
    return count;
  }

  // Needs the easy handle still open, because the status is read from it, so PollState calls this
  // before Release. The body is moved out of the transfer.
  HttpResponse Finish(Transfer& transfer, CURLcode result) const {
    HttpResponse response;
    const auto method = MethodName(transfer.method);
    // Two ways to exceed the limit: WriteBody counted too many bytes, or libcurl saw an announced
    // length above it.
    if (transfer.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
      response.error = "response body larger than " + std::to_string(settings.maxResponseBytes) + " bytes";
      log::Warn("HTTP: refused a response body over {} bytes from {} {}", settings.maxResponseBytes, method,
                transfer.logUrl);
      return response;
    }
    if (result != CURLE_OK) {
      // The error buffer holds the more detailed text, but libcurl may leave it empty; the generic
      // text for the code then stands in.
      response.error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(result);
      if (!transfer.query.empty()) {
        for (auto at = response.error.find(transfer.query); at != std::string::npos;
             at = response.error.find(transfer.query)) {
          response.error.replace(at, transfer.query.size(), "?...");
        }
      }
      log::Warn("HTTP: {} {} failed: {}", method, transfer.logUrl, response.error);
      return response;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.body = std::move(transfer.response);
    return response;
  }

  HttpClientSettings settings;
  // Null when libcurl could not start. Send then refuses each request, so `transfers` stays empty
  // and the handle is not used.
  CURLM* multi;
  std::map<uint64_t, std::unique_ptr<Transfer>> transfers;
  // Ended, completion not yet run; `dispatching` is the batch whose completions are running right now, so that a
  // completion cancelling a later request of the same batch still silences it.
  std::vector<Finished> ready;
  std::vector<Finished>* dispatching = nullptr;
  uint64_t nextId = 1;
  // Set by the client's destructor. It can empty `transfers` and `ready`, but not a batch already
  // taken out by PollState, so the dispatch loop and PollUntil test this flag.
  bool closed = false;
};

namespace {

using State = CurlHttpClient::State;

// Works on the shared state, never on the client: a completion may destroy the client it came from.
void PollState(const std::shared_ptr<State>& state) {
  if (!state->transfers.empty()) {
    int running = 0;
    curl_multi_perform(state->multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(state->multi, &queued)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      if (transfer == nullptr) {
        continue;
      }
      // Copied now: the message belongs to libcurl and is no longer valid once Release removes its
      // handle.
      const CURLcode result = message->data.result;
      HttpResponse response = state->Finish(*transfer, result);
      state->ready.push_back({transfer->id, std::move(transfer->done), std::move(response)});
      // Erasing destroys the transfer, so its id is copied first.
      const uint64_t id = transfer->id;
      state->Release(*transfer);
      state->transfers.erase(id);
    }
  }
  if (state->ready.empty()) {
    return;
  }
  // Taken out as a whole because a completion may call Send, and a refusal appends to `ready`.
  // That entry waits for the next poll instead of growing the vector under this loop.
  std::vector<State::Finished> batch = std::exchange(state->ready, {});
  // The previous pointer is put back at the end, so a Poll called from within a completion leaves
  // the enclosing batch registered.
  auto* outer = std::exchange(state->dispatching, &batch);
  for (auto& finished : batch) {
    if (state->closed) {
      break;
    }
    // Moved into a local before the call, so a completion that cancels its own request does not
    // destroy the function that is running.
    if (auto done = std::exchange(finished.done, nullptr)) {
      done(std::move(finished.response));
    }
  }
  state->dispatching = outer;
}

}  // namespace

CurlHttpClient::CurlHttpClient(HttpClientSettings settings) {
  InitCurlOnce();
  _state = std::make_shared<State>(std::move(settings));
  if (_state->multi == nullptr) {
    log::Error("HTTP: libcurl could not start; every request will fail");
  }
}

CurlHttpClient::~CurlHttpClient() {
  _state->closed = true;
  for (auto& [id, transfer] : _state->transfers) {
    _state->Release(*transfer);
  }
  _state->transfers.clear();
  _state->ready.clear();
}

const HttpClientSettings& CurlHttpClient::Settings() const {
  return _state->settings;
}

Connection CurlHttpClient::Send(HttpRequest request, Completion done) {
  const uint64_t id = _state->nextId++;
  // Weak, so a connection that outlives the client neither keeps the State alive nor does anything
  // when it is destroyed.
  std::weak_ptr<State> weak = _state;
  Connection connection([weak, id] {
    if (auto state = weak.lock()) {
      state->Cancel(id);
    }
  });

  // Queues the failure for the next poll instead of calling `done` here. It reads request.url and
  // moves `done`, so both must still be in place when it runs.
  const auto refuse = [&](std::string error) {
    log::Warn("HTTP: {} {} refused: {}", MethodName(request.method), WithoutQuery(request.url), error);
    HttpResponse response;
    response.error = std::move(error);
    _state->ready.push_back({id, std::move(done), std::move(response)});
  };
  for (const auto& header : request.headers) {
    if (!HeaderIsSafe(header)) {
      refuse("malformed header");
      return connection;
    }
  }
  CURL* easy = _state->multi != nullptr ? curl_easy_init() : nullptr;
  if (easy == nullptr) {
    refuse("libcurl could not start the request");
    return connection;
  }

  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->easy = easy;
  transfer->method = request.method;
  // libcurl does not copy POSTFIELDS, so the body is moved into the transfer before its pointer is
  // handed over.
  transfer->body = std::move(request.body);
  transfer->logUrl = WithoutQuery(request.url);
  transfer->query = request.url.substr(transfer->logUrl.size());
  transfer->maxBytes = _state->settings.maxResponseBytes;
  transfer->done = std::move(done);
  for (const auto& header : request.headers) {
    transfer->headers = curl_slist_append(transfer->headers, (header.name + ": " + header.value).c_str());
  }
  // An empty "Expect:" stops libcurl from waiting for a "100 Continue" before sending a larger body.
  transfer->headers = curl_slist_append(transfer->headers, "Expect:");

  const HttpClientSettings& settings = _state->settings;
  bool ok = true;
  // After the first failure the remaining options are skipped, and one check of `ok` at the end
  // covers them all.
  const auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };
  set(CURLOPT_URL, request.url.c_str());
  set(CURLOPT_PRIVATE, transfer.get());
  set(CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  // A request sent over TLS never continues in the clear: its redirects may only lead to https. A plain request was
  // never private, so it may be sent on to either.
  set(CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(request.url) ? "https" : "http,https");
  if (!settings.trustedCertificatesPem.empty()) {
    // CURL_BLOB_COPY makes libcurl take its own copy, so this local may go out of scope before the
    // transfer starts.
    curl_blob authorities{const_cast<char*>(settings.trustedCertificatesPem.data()),
                          settings.trustedCertificatesPem.size(), CURL_BLOB_COPY};
    set(CURLOPT_CAINFO_BLOB, &authorities);
  }
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
  set(CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(settings.lowSpeedBytesPerSecond));
  set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.lowSpeedSeconds));
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxResponseBytes));
  set(CURLOPT_WRITEFUNCTION, &WriteBody);
  set(CURLOPT_WRITEDATA, transfer.get());
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_HTTPHEADER, transfer->headers);
  switch (request.method) {
    case HttpMethod::Get:
      set(CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::Post:
    case HttpMethod::Put:
      set(CURLOPT_POST, 1L);
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
      set(CURLOPT_POSTFIELDS, transfer->body.c_str());
      // PUT reuses the POST setup for sending a body from memory and replaces only the verb.
      if (request.method == HttpMethod::Put) {
        set(CURLOPT_CUSTOMREQUEST, "PUT");
      }
      break;
  }
  // A libcurl that cannot restrict protocols or verify peers must not send anything.
  if (!ok || curl_multi_add_handle(_state->multi, easy) != CURLM_OK) {
    // Send moved `done` into the transfer, so it is taken back before refuse queues it.
    _state->Release(*transfer);
    done = std::move(transfer->done);
    refuse("libcurl refused the request options");
    return connection;
  }
  // Moves only the owning pointer; the Transfer keeps the address libcurl was given.
  _state->transfers.emplace(id, std::move(transfer));
  return connection;
}

void CurlHttpClient::Poll() {
  PollState(_state);
}

bool CurlHttpClient::PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  using SteadyClock = std::chrono::steady_clock;
  const auto deadline = SteadyClock::now() + limit;
  // Holds its own reference, since the state is read again after completions that may have
  // destroyed the client.
  const std::shared_ptr<State> state = _state;
  while (true) {
    PollState(state);
    // Tested before the checks for giving up, so a condition met by the very last completion still
    // returns true. Even a zero limit gets one poll and one test.
    if (done()) {
      return true;
    }
    if (state->closed || state->InFlight() == 0) {
      return false;
    }
    const auto now = SteadyClock::now();
    if (now >= deadline) {
      return false;
    }
    // Completions queued during this round need no network activity, so they are run without
    // waiting.
    if (!state->ready.empty()) {
      continue;
    }
    // With 250 ms left this waits 100 at most; a remainder under 1 ms truncates to 0 and is raised
    // to 1, which avoids spinning.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    curl_multi_poll(state->multi, nullptr, 0, static_cast<int>(std::clamp<long>(left, 1, kMaxPollWaitMs)), nullptr);
  }
}

std::size_t CurlHttpClient::InFlight() const {
  return _state->InFlight();
}

}  // namespace quorvale::platform
