#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "game/save/network_records.h"
#include "platform/preference_store.h"

namespace quorvale::game {

// The save server as the game controller sees it: the saved game downloaded at start, and the upload of a full save.
class NetworkManager {
 public:
  virtual ~NetworkManager() = default;
  // The last saved game obtained from the server (or made locally for a fresh start); null when there is none.
  virtual const std::optional<NetworkLoad>& Save() const = 0;
  virtual void UploadSave(NetworkSave record) = 0;
  // Asks the server again for the game this device plays, which another device of the same account may have gone
  // on with; `done` runs once the answer (or its failure) is in, and Save() then holds the copy. Without a server
  // nothing is asked and `done` runs at once.
  virtual void RefreshSave(const std::string& deviceId, std::function<void()> done) {
    (void)deviceId;
    const std::function<void()> answered = std::move(done);
    answered();
  }
};

// True exactly when `load` was saved more than ten seconds after the local game's "last_date".
bool CheckSaveDate(const platform::PreferenceStore& store, const NetworkLoad* load);

// The game without a save server: nothing is downloaded and uploads go nowhere.
class OfflineNetworkManager final : public NetworkManager {
 public:
  const std::optional<NetworkLoad>& Save() const override { return _save; }
  void UploadSave(NetworkSave record) override;

 private:
  std::optional<NetworkLoad> _save;
};

}  // namespace quorvale::game
