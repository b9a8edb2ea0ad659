#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "game/net/network_manager.h"
#include "game/save/network_records.h"

namespace quorvale::tests {

// The save server as a test plays it: it hands the game one downloaded record, or none, keeps the last upload
// instead of sending it, and answers a later ask with `later` when a test has put a record there.
class ServerCopy final : public game::NetworkManager {
 public:
  explicit ServerCopy(std::optional<game::NetworkLoad> save = std::nullopt) : _save(std::move(save)) {}
  const std::optional<game::NetworkLoad>& Save() const override { return _save; }
  void UploadSave(game::NetworkSave record) override { uploaded = std::move(record); }
  void RefreshSave(const std::string& deviceId, std::function<void()> done) override {
    askedBy = deviceId;
    if (later) {
      _save = std::move(later);
      later.reset();
    }
    done();
  }

  std::optional<game::NetworkSave> uploaded;
  std::optional<game::NetworkLoad> later;
  std::string askedBy;

 private:
  std::optional<game::NetworkLoad> _save;
};

}  // namespace quorvale::tests
