#pragma once

#include <optional>
#include <utility>

#include "game/net/network_manager.h"
#include "game/save/network_records.h"

namespace quorvale::tests {

// The save server as a test plays it: it hands the game one downloaded record, or none, and keeps the last upload
// instead of sending it.
class ServerCopy final : public game::NetworkManager {
 public:
  explicit ServerCopy(std::optional<game::NetworkLoad> save = std::nullopt) : _save(std::move(save)) {}
  const std::optional<game::NetworkLoad>& Save() const override { return _save; }
  void UploadSave(game::NetworkSave record) override { uploaded = std::move(record); }

  std::optional<game::NetworkSave> uploaded;

 private:
  std::optional<game::NetworkLoad> _save;
};

}  // namespace quorvale::tests
