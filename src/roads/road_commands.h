#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "hexmap/cell.h"
#include "hexmap/road.h"
#include "services/command_result.h"

namespace quorvale::services {
class Analytics;
}

namespace quorvale::economy {
class BuildController;
}

namespace quorvale::roads {

class RoadController;
struct RoadLevel;

// The changes the player makes to the road network. Each checks what it needs, pays from the central storage,
// changes the roads, reports and saves, or changes nothing and says why; the screens show the answer.
class RoadCommands {
 public:
  // An upgrade would raise cells to a level the player's profile has not unlocked yet.
  static constexpr std::string_view REFUSED_LOCKED_LEVEL = "ImproveResearchCenter";
  // The storage keeps no entry for a resource the road is paid in (or there is no storage).
  static constexpr std::string_view REFUSED_NOT_IN_STORAGE = "NotInStorage";
  static constexpr std::string_view REFUSED_NOT_ENOUGH = "NotEnoughResources";
  static constexpr std::string_view REFUSED_NOTHING_TO_UNDO = "NothingToUndo";
  // The changes a player can take back, the oldest forgotten first.
  static constexpr std::size_t MAX_UNDO = 50;

  RoadCommands(RoadController& roads, economy::BuildController& builds, services::Analytics& analytics);
  RoadCommands(const RoadCommands&) = delete;
  RoadCommands& operator=(const RoadCommands&) = delete;

  // Pays for the cells of `path` that are no road yet and lays the whole path as road.
  services::CommandResult BuildRoad(std::vector<hexmap::Cell> path);
  // Pays for raising the road cells of `path` one level (up to the last) and raises them.
  services::CommandResult UpgradeRoad(std::vector<hexmap::Cell> path);
  // Removes the road cells of `path` that are no building's road; always done.
  services::CommandResult DeleteRoad(std::vector<hexmap::Cell> path);

  // Takes back the last change not yet taken back: the road table as it was before it, and what it took from the
  // storage given back, or what a deletion refunded taken again (refused, changing nothing, when that stock is gone).
  services::CommandResult Undo();
  bool CanUndo() const { return !_history.empty(); }

  // The first level, in the levels' order, that an upgrade of `path` would raise cells to and that is still locked;
  // null when there is none.
  const RoadLevel* LockedUpgradeLevel(const std::vector<hexmap::Cell>& path) const;

 private:
  struct Taken {
    std::string name;
    int32_t count = 0;
  };
  // One confirmed change: the table before it, what it took from the storage, what it put into the storage.
  struct Change {
    hexmap::RoadTable before;
    std::vector<Taken> paid;
    std::vector<Taken> refunded;
  };

  // Takes the price of `path` from the storage, or nothing when any part of it is missing. A refusal names each
  // short resource once, with what the whole price lacks of it, in pricing order. What was taken goes to `taken`.
  services::CommandResult Pay(const std::vector<hexmap::Cell>& path, bool upgrade, std::vector<Taken>& taken);
  void Remember(Change change);
  int32_t StorageCount(std::string_view name) const;
  void Save();

  RoadController& _roads;
  economy::BuildController& _builds;
  services::Analytics& _analytics;
  std::deque<Change> _history;
};

}  // namespace quorvale::roads
