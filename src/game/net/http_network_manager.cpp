/*
 * Talks to the game server and the app store lookup over HTTP, and keeps the last downloaded save.
 * Each call builds a path and query with encoded values and goes through one send routine, which
 * holds the connection under a request number until its answer arrives. A downloaded save replaces
 * the held one and may also set the game's clock and the stored device identity. Uploads are
 * counted while in flight so that quitting can wait for them for a limited time. Version texts are
 * compared number by number to tell whether the store has a newer release.
 */
#include "game/net/http_network_manager.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "common/epoch.h"
#include "common/open_url.h"
#include "common/stored_keys.h"

namespace quorvale::game {

namespace {

using platform::HttpMethod;
using platform::HttpResponse;

std::string Encode(std::string_view value) {
  return common::OpenUrl::PercentEncode(value);
}

bool IsHttpError(const HttpResponse& response) {
  return response.status >= 400;
}

// Why a request failed, for the log: the transport's text, or the error status.
std::string FailureText(const HttpResponse& response) {
  return response.Answered() ? "HTTP " + std::to_string(response.status) : response.error;
}

// Covers both kinds of failure: no answer at all, and an answer with an error status. A status of
// 399 passes, 400 does not.
bool Failed(const HttpResponse& response) {
  return !response.Answered() || IsHttpError(response);
}

// Splits "1.20.3" into 1, 20 and 3. The whole text is refused if any part is empty, negative, too
// large or not purely digits, so "", "1..2", "2." and "1.2b" give no value.
std::optional<std::vector<int64_t>> VersionParts(std::string_view text) {
  std::vector<int64_t> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The end check is what refuses "3b": the parser reads the 3 and stops there without reporting
    // an error.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) {
      return std::nullopt;
    }
    parts.push_back(value);
    if (dot == std::string_view::npos) {
      return parts;
    }
    start = dot + 1;
  }
}

}  // namespace

HttpNetworkManager::HttpNetworkManager(platform::HttpClient& http, platform::PreferenceStore& store,
                                       const platform::Device& device, NetworkSettings settings)
    : _http(http), _store(store), _device(device), _settings(std::move(settings)) {
  // The request paths begin with a slash, so trailing ones are cut here: a base ending in "/api//"
  // becomes "/api", and "/user" then gives "/api/user".
  while (!_settings.baseUrl.empty() && _settings.baseUrl.back() == '/') {
    _settings.baseUrl.pop_back();
  }
}

HttpNetworkManager::~HttpNetworkManager() = default;

void HttpNetworkManager::Send(HttpMethod method, const std::string& pathAndQuery, std::string body,
                              std::function<void(HttpResponse)> done, bool toAppStore) {
  platform::HttpRequest request;
  request.method = method;
  request.url = (toAppStore ? _settings.appStoreLookupUrl : _settings.baseUrl) + pathAndQuery;
  request.headers.push_back({"Content-Type", "application/json"});
  request.body = std::move(body);
  // The callback looks its connection up by number, because the connection does not exist yet when
  // the callback is made.
  const uint64_t id = _nextRequest++;
  Connection connection = _http.Send(std::move(request), [this, id, done = std::move(done)](HttpResponse response) {
    // The handle is done with: forget it without cancelling, then hand over the answer.
    if (auto it = _requests.find(id); it != _requests.end()) {
      it->second.Release();
      // The entry is erased before the answer is handed over, so the callback may send further
      // requests without touching a finished one.
      _requests.erase(it);
    }
    done(std::move(response));
  });
  _requests.emplace(id, std::move(connection));
}

// The callback runs whatever the outcome, so a caller waiting to go on is not left hanging. It
// carries no result: after a failure the held save is simply the earlier one, or still none.
void HttpNetworkManager::GetSave(const std::string& deviceId, std::function<void()> done) {
  Send(HttpMethod::Get, "/user/" + Encode(deviceId), "", [this, done = std::move(done)](HttpResponse response) {
    // Only a missing answer is caught here. An error status goes on to the parser, which decides
    // by the body whether there is a save to apply.
    if (!response.Answered()) {
      log::Error("Error: {}", response.error);
    } else {
      ApplyDownloaded(response);
    }
    if (done) {
      done();
    }
  });
}

// Parsing comes first, so an unreadable body changes neither the held save, the clock nor the
// identity. After that the three are handled separately: a refused server time does not stop the
// save or the identity from being adopted.
void HttpNetworkManager::ApplyDownloaded(const HttpResponse& response) {
  auto load = NetworkLoad::FromJsonText(response.body);
  if (!load) {
    log::Error("GetSave: the answer (HTTP {}) is not a saved game; keeping the previous one", response.status);
    return;
  }
  _save = std::move(*load);
  // Development builds do not take over the server's time.
  if (!_settings.developmentBuild) {
    // A server clock in the past would be written as "last_date" by the next save, and the start after it would
    // credit every year in between as time away: only a time this game can have lived to is adopted.
    const int32_t firstStart = _store.GetInt(keys::START_DATE, 0);
    // Two lower bounds apply: the fixed earliest time, then this game's first start. With a first
    // start at 1700000000, a server time of 1650000000 is refused, while an equal or later one is
    // adopted. Without a stored first start the second bound is 0 and refuses nothing more.
    if (_save->serverTime < EARLIEST_SERVER_TIME) {
      log::Warn("GetSave: server time {} is missing or before 2020; keeping the device clock", _save->serverTime);
    } else if (_save->serverTime < firstStart) {
      log::Warn("GetSave: server time {} is before this game's first start at {}; keeping the device clock",
                _save->serverTime, firstStart);
    } else {
      common::Epoch::SetServerTime(_save->serverTime);
    }
  }
  // An empty identity would make the next start look for nobody's game.
  if (!_save->deviceId.empty()) {
    _store.SetString(keys::DEVICE_ID, _save->deviceId);
    if (!_store.Flush()) {
      log::Warn("GetSave: the identity could not be stored");
    }
  } else {
    log::Warn("GetSave: the saved game carries no identity; keeping the stored one");
  }
}

// Sends the record once, without a retry; a failure is only logged. While uploads are disabled the
// record is dropped, not queued.
void HttpNetworkManager::UploadSave(NetworkSave record) {
  if (_uploadDisabled) {
    log::Info("Upload skipped: uploads are disabled");
    return;
  }
  ++_uploadsInFlight;
  Send(HttpMethod::Put, "/user", record.ToJsonText(), [this](const HttpResponse& response) {
    // Counted down before the outcome is checked. Otherwise a failed upload would stay in the
    // count and make quitting wait for the full limit.
    --_uploadsInFlight;
    if (Failed(response)) {
      log::Error("Upload failed: {}", FailureText(response));
      return;
    }
    log::Info("Upload complete!");
  });
}

// The callback runs only when the answer is a readable save. On a failure the caller hears
// nothing, so it must not depend on being called back.
void HttpNetworkManager::Auth(const std::string& network, const std::string& deviceId, const std::string& accessToken,
                              const std::string& fbid, std::function<void(NetworkLoad)> done) {
  std::string query = "/user/auth?network=" + Encode(network) + "&device_id=" + Encode(deviceId) +
                      "&access_token=" + Encode(accessToken) + "&fbid=" + Encode(fbid);
  Send(HttpMethod::Post, query, "", [done = std::move(done)](const HttpResponse& response) {
    if (Failed(response)) {
      log::Error("Auth failed: {}", FailureText(response));
      return;
    }
    auto load = NetworkLoad::FromJsonText(response.body);
    if (!load) {
      log::Error("Auth: the answer is not a saved game");
      return;
    }
    if (done) {
      done(std::move(*load));
    }
  });
}

// Accepted means the body is exactly "ok"; any other text counts as a refusal even with a success
// status. Unlike the account request, the callback also runs on failure, with false.
void HttpNetworkManager::Referrer(const std::string& userId, const std::string& referrerId,
                                  std::function<void(bool)> done) {
  std::string query = "/user/referrer?user=" + Encode(userId) + "&referrer=" + Encode(referrerId);
  Send(HttpMethod::Post, query, "", [done = std::move(done)](HttpResponse response) {
    bool accepted = false;
    if (Failed(response)) {
      log::Error("Referrer failed: {}", FailureText(response));
    } else {
      log::Info("Referrer: {}", response.body);
      accepted = response.body == "ok";
    }
    if (done) {
      done(accepted);
    }
  });
}

void HttpNetworkManager::PushToken(const std::string& deviceId, const std::string& token) {
  std::string query = "/user/pushtoken?device_id=" + Encode(deviceId) + "&token=" + Encode(token);
  Send(HttpMethod::Post, query, "", [](HttpResponse response) {
    if (Failed(response)) {
      log::Error("PushToken failed: {}", FailureText(response));
    } else {
      log::Info("PushToken: {}", response.body);
    }
  });
}

void HttpNetworkManager::NewGame(const std::string& userId, const std::string& deviceId) {
  std::string query = "/user/newGame?user=" + Encode(userId) + "&device_id=" + Encode(deviceId);
  Send(HttpMethod::Post, query, "", [](HttpResponse response) {
    if (Failed(response)) {
      log::Error("NewGame failed: {}", FailureText(response));
    } else {
      log::Info("NewGame: {}", response.body);
    }
  });
}

// Reports true only when the lookup finds exactly one app and its version is higher than the
// installed one. Every failure reports false, so a broken lookup never announces an update. A
// store version of 1.10.0 against an installed 1.9.2 gives true, since 10 is greater than 9.
void HttpNetworkManager::CheckIOSUpdate(std::function<void(bool)> done) {
  const platform::DeviceInfo info = _device.Info();
  Send(
      HttpMethod::Get, "/lookup?bundleId=" + Encode(info.bundleId), "",
      [done = std::move(done), appVersion = info.appVersion](const HttpResponse& response) {
        const auto finish = [&](bool newer) {
          if (done) {
            done(newer);
          }
        };
        if (Failed(response)) {
          log::Error("CheckIOSUpdate failed: {}", FailureText(response));
          finish(false);
          return;
        }
        auto parsed = json::Parse(response.body, "app store lookup");
        std::optional<int32_t> count;
        std::optional<std::string> version;
        if (parsed && parsed->is_object()) {
          count = json::GetInt(*parsed, "resultCount");
          const auto results = parsed->find("results");
          // The list must be non-empty before its first element is read, and that element must be
          // an object before it is searched for a version.
          if (results != parsed->end() && results->is_array() && !results->empty() && results->front().is_object()) {
            version = json::GetString(results->front(), "version");
          }
        }
        if (!count || !version) {
          log::Error("CheckIOSUpdate: the lookup result has no count or no version");
          finish(false);
          return;
        }
        log::Info("{} {}", *version, appVersion);
        const auto order = CompareVersions(*version, appVersion);
        if (!order) {
          log::Error("CheckIOSUpdate: cannot compare versions {} and {}", *version, appVersion);
        }
        // Versions that cannot be compared have no order and fall back to 0, which counts as not
        // newer.
        finish(*count == 1 && order.value_or(0) > 0);
      },
      true);
}

// Waits for uploads alone; other open requests do not hold up quitting. Returns true once none is
// in flight, at once if there were none, and false when the limit runs out first.
bool HttpNetworkManager::PollUntilIdle(std::chrono::milliseconds limit) {
  if (_uploadsInFlight == 0) {
    return true;
  }
  const bool idle = _http.PollUntil([this] { return _uploadsInFlight == 0; }, limit);
  if (!idle) {
    log::Warn("Quit: {} upload(s) still in flight after {} ms; giving up on them", _uploadsInFlight, limit.count());
  }
  return idle;
}

// Returns -1, 0 or 1 for lower, equal or higher. No value means that one of the texts is not a
// version, which callers must keep apart from 0.
std::optional<int> HttpNetworkManager::CompareVersions(std::string_view a, std::string_view b) {
  auto left = VersionParts(a);
  auto right = VersionParts(b);
  if (!left || !right) {
    return std::nullopt;
  }
  const std::size_t count = std::max(left->size(), right->size());
  // The shorter version is filled up with zeros, so "1.2" equals "1.2.0" and is lower than
  // "1.2.1". The loop can then index both lists up to the same length.
  left->resize(count, 0);
  right->resize(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    if ((*left)[i] != (*right)[i]) {
      return (*left)[i] < (*right)[i] ? -1 : 1;
    }
  }
  return 0;
}

}  // namespace quorvale::game
