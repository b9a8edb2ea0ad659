#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/signal.h"
#include "economy/resource_type.h"

namespace quorvale::economy {
class Build;
class LevelBuild;
class Resource;
}  // namespace quorvale::economy

namespace quorvale::game {
class GameInstaller;
}

namespace quorvale::routes {
class Harvest;
}

namespace quorvale::progression {
struct Quest;
}

namespace quorvale::tool {

// The game minute at which the player's profile reached a level.
struct PacingEntry {
  int32_t level = 0;
  double minute = 0.0;
};

// The game minute at which a main quest closed, by its text term.
struct QuestEntry {
  std::string quest;
  double minute = 0.0;
};

// The longest stretch without progress (a quest closing, a level-up, a profile level), what the player was waiting
// for at its end and why.
struct LongestWait {
  double seconds = 0.0;
  std::string waitingFor;
  std::string why;
};

// A player that follows the main quest line with the commands a player's taps reach: it starts and moves routes,
// lays roads, presses level-ups, closes the level-up windows and collects the profile's levels. Its strategy is the
// one a newcomer is told: look at the current main quest, see what its building still lacks, find who makes it and
// which vehicle carries it, and build the road when there is none. Nothing is random, so a seed and a profile give
// one game.
class AutoPlayer {
 public:
  // `trace`, when given, gets a line for every command the player gives.
  explicit AutoPlayer(game::GameInstaller& game, std::ostream* trace = nullptr);
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  // One look at the game `now` game seconds into the run, and what a player does next.
  void Decide(double now);

  // The main quest line is done.
  bool Finished() const;
  int32_t QuestsDone() const;
  const std::vector<PacingEntry>& Pacing() const { return _pacing; }
  const std::vector<QuestEntry>& ClosedQuests() const { return _closed; }
  // The longest wait so far, the current one included.
  LongestWait Longest(double now) const;

 private:
  // One delivery the quest needs: `resource` from `from` into `to`.
  struct Need {
    economy::Build* from = nullptr;
    economy::Build* to = nullptr;
    const economy::Resource* resource = nullptr;
    // How many makers lie between the delivery and the quest's building.
    int depth = 0;
  };

  bool CloseWindows();
  void Pursue(const progression::Quest& quest);
  // Adds the deliveries `target` lacks: all it is still built with, or only the ingredients of `product`.
  void Supply(economy::Build& target, const economy::Resource* product, int depth, std::vector<Need>& needs);
  economy::Build* SourceOf(const economy::Resource& resource, const economy::Build& target) const;
  bool Usable(const economy::Build& build) const;
  economy::LevelBuild* FindPowerStation() const;
  void CollectRewards(std::vector<Need>& needs);
  void BuyComponents();
  static bool Drives(const routes::Harvest& harvest, const Need& need);
  // The source holds a vehicle's load of the goods, or never runs out.
  bool Ready(const Need& need) const;
  // The deliveries whose goods wait at their source, and the others, each nearest the goal first.
  std::pair<std::vector<const Need*>, std::vector<const Need*>> Split(const std::vector<Need>& needs) const;
  // Puts a vehicle on each delivery no vehicle drives yet, from the idle ones or those `kept` does not hold, and adds
  // it to `kept`; `report` says whether what is missing is what the player waits for.
  void Assign(const std::vector<const Need*>& needs, std::vector<const routes::Harvest*>& kept, bool report);
  bool LayRoad(economy::Build& from, economy::Build& to);
  void Progressed(double now);
  void Wait(std::string waitingFor, std::string why);
  void Note(const std::string& action) const;

  game::GameInstaller& _game;
  std::ostream* _trace;
  double _now = 0.0;
  double _lastProgress = 0.0;
  std::size_t _lastQuestIndex = 0;
  std::map<std::string, int32_t> _levels;
  std::vector<PacingEntry> _pacing;
  std::vector<QuestEntry> _closed;
  Connection _completions;
  LongestWait _longest;
  std::string _waitingFor;
  std::string _why;
  // What the last refused road lacked: carried to the storage until a road is laid.
  std::vector<std::string> _roadShortfalls;
  int _windowLooks = 0;
  // How often a delivery found no vehicle of its kind since the garage last handed one over.
  std::map<economy::ResourceType, int> _shortOf;
  // When each vehicle was last sent on a route, in game seconds.
  std::map<const routes::Harvest*, double> _sentAt;
};

}  // namespace quorvale::tool
