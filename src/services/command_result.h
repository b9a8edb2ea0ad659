#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorvale::services {

// What one missing thing was short by: a resource's name (or "Banks", "People", "Electricity") and the amount.
struct Shortfall {
  std::string name;
  int32_t count = 0;

  friend bool operator==(const Shortfall&, const Shortfall&) = default;
};

// The answer of a command that changes the game's records: done, or refused with a reason and what was missing. The
// reason is a short stable word ("NotEnoughBanks", "Locked", …) for callers and tests, not a text for the player;
// the command has already told the player through the services.
struct CommandResult {
  bool done = false;
  std::string reason;
  std::vector<Shortfall> missing;

  static CommandResult Done() { return {true, {}, {}}; }
  static CommandResult Refused(std::string reason, std::vector<Shortfall> missing = {}) {
    return {false, std::move(reason), std::move(missing)};
  }
  explicit operator bool() const { return done; }
};

}  // namespace quorvale::services
