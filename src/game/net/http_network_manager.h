#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/signal.h"
#include "game/net/network_manager.h"
#include "game/save/network_records.h"
#include "platform/device.h"
#include "platform/http_client.h"
#include "platform/preference_store.h"

namespace quorvale::game {

struct NetworkSettings {
  // The save server, e.g. "https://save.example.net" (no trailing slash); every request path is appended to it.
  std::string baseUrl;
  // The app store's public lookup service, for CheckIOSUpdate.
  std::string appStoreLookupUrl = "https://itunes.apple.com";
  // A development build keeps the device clock: a local test server's time must not move game time.
  bool developmentBuild = false;
};

// The save server over HTTP. Every operation starts a request and returns; its result is applied inside the HTTP
// client's Poll(), on the main thread. Nothing is retried. Destroying the manager cancels what is still in flight.
class HttpNetworkManager final : public NetworkManager {
 public:
  HttpNetworkManager(platform::HttpClient& http, platform::PreferenceStore& store, const platform::Device& device,
                     NetworkSettings settings);
  ~HttpNetworkManager() override;
  HttpNetworkManager(const HttpNetworkManager&) = delete;
  HttpNetworkManager& operator=(const HttpNetworkManager&) = delete;

  const std::optional<NetworkLoad>& Save() const override { return _save; }
  void SetSave(std::optional<NetworkLoad> save) { _save = std::move(save); }
  bool UploadDisabled() const { return _uploadDisabled; }
  void SetUploadDisabled(bool disabled) { _uploadDisabled = disabled; }

  // 2020-01-01 00:00:00 UTC: no server time before it is believed.
  static constexpr int32_t EARLIEST_SERVER_TIME = 1'577'836'800;

  // Downloads the server copy for `deviceId`. Only a failure to get any answer is an error ("Error: " + text logged,
  // Save() unchanged); an answer that reads as a saved game becomes Save() whatever its status, then game time is
  // aligned with its serverTime (unless that is before EARLIEST_SERVER_TIME or before the stored first start, which
  // is logged and ignored) and its deviceId stored under "DeviceId" (flushed). An answer that does not read as
  // a saved game is logged and leaves Save() as it was. `done` runs after that, in every case.
  void GetSave(const std::string& deviceId, std::function<void()> done = nullptr);
  // Skipped while UploadDisabled(). Logs "Upload complete!", or the error when no answer or an error status came.
  void UploadSave(NetworkSave record) override;
  void RefreshSave(const std::string& deviceId, std::function<void()> done) override {
    GetSave(deviceId, std::move(done));
  }
  // Links a social account. `done` receives the account's saved game; it is not called on an error or an answer
  // that does not read as a saved game (both logged).
  void Auth(const std::string& network, const std::string& deviceId, const std::string& accessToken,
            const std::string& fbid, std::function<void(NetworkLoad)> done);
  // `done(true)` exactly when the server answers "ok".
  void Referrer(const std::string& userId, const std::string& referrerId, std::function<void(bool)> done);
  void PushToken(const std::string& deviceId, const std::string& token);
  // The game is reset only for the device that holds it: `userId` is public, `deviceId` is not.
  void NewGame(const std::string& userId, const std::string& deviceId);
  // `done(true)` when the app store lists exactly one build and its version is newer than this application's.
  void CheckIOSUpdate(std::function<void(bool)> done);
  bool CheckSaveDate(const NetworkLoad* load) const { return game::CheckSaveDate(_store, load); }

  // The quit path: after the last frame, `PollUntilIdle` keeps polling the HTTP client (blocking, at most `limit`)
  // until no upload is in flight, so the save made on quitting still reaches the server. Other requests are not
  // waited for. Returns whether every upload ended.
  bool UploadsInFlight() const { return _uploadsInFlight > 0; }
  bool PollUntilIdle(std::chrono::milliseconds limit);

  // Dotted version numbers compared part by part, missing parts reading 0 ("1.2" equals "1.2.0"): negative, zero or
  // positive as `a` is older than, equal to or newer than `b`. Null when either is not a dotted version.
  static std::optional<int> CompareVersions(std::string_view a, std::string_view b);

 private:
  void Send(platform::HttpMethod method, const std::string& pathAndQuery, std::string body,
            std::function<void(platform::HttpResponse)> done, bool toAppStore = false);
  void ApplyDownloaded(const platform::HttpResponse& response);

  platform::HttpClient& _http;
  platform::PreferenceStore& _store;
  const platform::Device& _device;
  NetworkSettings _settings;
  std::optional<NetworkLoad> _save;
  bool _uploadDisabled = false;
  int _uploadsInFlight = 0;
  uint64_t _nextRequest = 1;
  std::map<uint64_t, Connection> _requests;
};

}  // namespace quorvale::game
