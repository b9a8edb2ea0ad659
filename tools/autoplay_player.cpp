// The headless player of `quorvale-tool autoplay`.
#include "tools/autoplay_player.h"

#include <algorithm>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string_view>
#include <tuple>

#include "economy/build.h"
#include "economy/build_commands.h"
#include "economy/build_controller.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/poi_build.h"
#include "economy/power_station_build.h"
#include "economy/production_build.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "economy/resource_type.h"
#include "economy/storage_build.h"
#include "game/save/game_controller.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/road_mode_parts.h"
#include "hexmap/hex_helper.h"
#include "progression/level_up_window.h"
#include "progression/profile.h"
#include "progression/profile_level_view.h"
#include "progression/profile_view.h"
#include "progression/quest.h"
#include "progression/quests_controller.h"
#include "progression/territory_manager.h"
#include "roads/road_commands.h"
#include "roads/road_controller.h"
#include "routes/harvest.h"
#include "routes/harvest_choose_item.h"
#include "routes/route_controller.h"

namespace quorvale::tool {

namespace {

// How deep the player follows ingredients back to the raw goods.
constexpr int MAX_CHAIN_DEPTH = 5;
constexpr std::string_view NAME_STORAGE_LEVEL = "StorageLevel";
constexpr std::string_view NAME_BANKS = "Banks";
// How long a vehicle just sent keeps its route whatever else comes up.
constexpr double MIN_TRIP_SECONDS = 180.0;
// A window that has not gone after this many looks is closed, whatever page it shows.
constexpr int MAX_WINDOW_LOOKS = 3;

// Stands finished: a levelled building past its construction level, or any other.
bool Built(const economy::Build& build) {
  const auto* levelled = dynamic_cast<const economy::LevelBuild*>(&build);
  return levelled == nullptr || !levelled->IsBaseBuild();
}

std::string Describe(const economy::Resource& resource, const economy::Build& from, const economy::Build& to) {
  return resource.Name() + " from " + from.Name() + " to " + to.Name();
}

}  // namespace

AutoPlayer::AutoPlayer(game::GameInstaller& game, std::ostream* trace) : _game(game), _trace(trace) {
  const progression::QuestsController& quests = _game.questsController();
  _completions = _game.questsController().OnCompleted.Connect([this, &quests](const progression::Quest& quest) {
    const auto& main = quests.MainQuests();
    if (std::find(main.begin(), main.end(), quest) != main.end()) {
      _closed.push_back({quest.Text, _now / 60.0});
      Note("quest closed: " + quest.Text);
    }
  });
  _pacing.push_back({_game.profile().Level(), 0.0});
  _lastQuestIndex = _game.questsController().MainQuestsDone();
  for (const auto& build : _game.buildController().Builds()) {
    if (const auto* levelled = dynamic_cast<const economy::LevelBuild*>(build.get())) {
      _levels[build->Name()] = levelled->Level();
    }
  }
}

bool AutoPlayer::Finished() const {
  const progression::QuestsController& quests = _game.questsController();
  return quests.MainQuestsDone() >= quests.MainQuestCount();
}

int32_t AutoPlayer::QuestsDone() const {
  return static_cast<int32_t>(_game.questsController().MainQuestsDone());
}

LongestWait AutoPlayer::Longest(double now) const {
  if (now - _lastProgress > _longest.seconds) {
    return {now - _lastProgress, _waitingFor, _why};
  }
  return _longest;
}

void AutoPlayer::Progressed(double now) {
  bool moved = false;
  const std::size_t done = _game.questsController().MainQuestsDone();
  if (done != _lastQuestIndex) {
    _lastQuestIndex = done;
    moved = true;
  }
  for (const auto& build : _game.buildController().Builds()) {
    if (const auto* levelled = dynamic_cast<const economy::LevelBuild*>(build.get())) {
      auto [entry, added] = _levels.try_emplace(build->Name(), levelled->Level());
      if (added || entry->second != levelled->Level()) {
        entry->second = levelled->Level();
        moved = true;
      }
    }
  }
  const int32_t level = _game.profile().Level();
  while (_pacing.back().level < level) {
    _pacing.push_back({_pacing.back().level + 1, now / 60.0});
    moved = true;
  }
  if (moved) {
    _longest = Longest(now);
    _lastProgress = now;
  }
}

void AutoPlayer::Note(const std::string& action) const {
  if (_trace != nullptr) {
    *_trace << "[" << std::fixed << std::setprecision(1) << _now / 60.0 << " min] " << action << "\n";
  }
}

void AutoPlayer::Wait(std::string waitingFor, std::string why) {
  _waitingFor = std::move(waitingFor);
  _why = std::move(why);
}

void AutoPlayer::Decide(double now) {
  _now = now;
  Progressed(now);
  if (CloseWindows()) {
    return;
  }
  const progression::Quest* quest = _game.questsController().MainQuest();
  if (quest == nullptr) {
    Wait("the next main quest", "no main quest card is shown");
    return;
  }
  Pursue(*quest);
}

bool AutoPlayer::CloseWindows() {
  progression::LevelUpWindow& window = _game.levelUpWindow();
  if (!window.Active()) {
    _windowLooks = 0;
  } else {
    ++_windowLooks;
    // The garage's choice: a kind (below), then the first tier offered of it.
    if (!window.TierItems().empty()) {
      window.ClickTier(0);
    } else if (_windowLooks <= MAX_WINDOW_LOOKS) {
      // The kind the quest lacked most often lately; the first one offered when none was short.
      const auto& kinds = window.VehicleItems();
      std::optional<std::size_t> choice;
      int mostMissed = -1;
      for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i]->Inactive()) {
          continue;
        }
        const auto missing = _shortOf.find(kinds[i]->Type());
        const int count = missing == _shortOf.end() ? 0 : missing->second;
        if (count > mostMissed) {
          mostMissed = count;
          choice = i;
        }
      }
      if (choice) {
        window.ClickVehicle(*choice);
        _shortOf.clear();
      }
    }
    const bool choosing = !window.TierItems().empty() || !window.VehicleItems().empty();
    if (window.Active() && (!choosing || _windowLooks > MAX_WINDOW_LOOKS)) {
      window.Close();
    }
    return true;
  }
  if (progression::ProfileLevelView* view = _game.profileView().ShownLevelView()) {
    view->Close();
    return true;
  }
  return false;
}

void AutoPlayer::Pursue(const progression::Quest& quest) {
  economy::BuildController& builds = _game.buildController();
  Wait(quest.Text, "deliveries are on their way");
  std::vector<Need> needs;
  if (quest.Type == progression::QuestType::Road) {
    economy::Build* from = builds.GetBuild(quest.BuildFrom);
    economy::Build* to = builds.GetBuild(quest.BuildTo);
    if (from == nullptr || to == nullptr) {
      Wait(quest.Text, "a building of the road quest is not on the map");
      return;
    }
    if (!_game.roadController().HasRoad(*from, *to)) {
      LayRoad(*from, *to);
    }
  } else if (quest.Type == progression::QuestType::Build || quest.Type == progression::QuestType::Garage) {
    auto* target = dynamic_cast<economy::LevelBuild*>(builds.GetBuild(quest.BuildFrom));
    if (target == nullptr) {
      Wait(quest.Text, quest.BuildFrom + " is not on the map");
      return;
    }
    if (!target->NeedLevelUp()) {
      Supply(*target, nullptr, 0, needs);
    } else {
      const services::CommandResult result = builds.Commands().LevelUp(*target);
      Note("level-up " + target->Name() + (result ? "" : ": " + result.reason));
      if (result) {
        return;
      }
      Wait(target->Name() + " level-up", result.reason);
      // The colony's buildings draw on the power station's electricity: a level-up it cannot power waits for the
      // station's next level.
      if (result.reason == economy::BuildCommands::NOT_ENOUGH_ELECTRICITY) {
        if (auto* station = FindPowerStation(); station != nullptr && !station->NeedLevelUp()) {
          Supply(*station, nullptr, 0, needs);
        }
      }
    }
  }
  // Stock a refused road lacked goes to the storage, where roads are paid from.
  if (economy::StorageBuild* storage = builds.GetStorage(); storage != nullptr) {
    for (const std::string& name : _roadShortfalls) {
      const economy::Resource* resource = _game.resourceManager().Get(name);
      if (resource == nullptr) {
        continue;
      }
      if (economy::Build* source = SourceOf(*resource, *storage); source != nullptr) {
        needs.push_back({source, storage, resource, 0});
      }
    }
  }
  // With what the quest leaves free the player presses every level-up the map offers and grows the garage, whose
  // levels bring vehicles, and the storage building.
  for (const auto& build : builds.Builds()) {
    auto* levelled = dynamic_cast<economy::LevelBuild*>(build.get());
    if (levelled != nullptr && levelled->NeedLevelUp() && Usable(*levelled)) {
      const services::CommandResult result = builds.Commands().LevelUp(*levelled);
      Note("level-up " + levelled->Name() + (result ? "" : ": " + result.reason));
      if (result) {
        return;
      }
    }
  }
  std::vector<Need> sideNeeds;
  // Expeditions pay goods: the player sends them off and supplies them.
  for (const auto& build : builds.Builds()) {
    auto* poi = dynamic_cast<economy::PoiBuild*>(build.get());
    if (poi == nullptr || poi->IsMaxLevel() || !Usable(*poi)) {
      continue;
    }
    if (poi->GetStatus() == economy::PoiBuild::Status::BeforeStart) {
      const services::CommandResult result = builds.Commands().LevelUp(*poi);
      Note("expedition " + poi->Name() + (result ? "" : ": " + result.reason));
      if (result) {
        return;
      }
    } else if (poi->GetStatus() == economy::PoiBuild::Status::Started) {
      Supply(*poi, nullptr, 0, sideNeeds);
    }
  }
  economy::Build* garage = builds.GetGarage();
  CollectRewards(sideNeeds);
  BuyComponents();
  for (economy::Build* side : {garage, builds.GetBuild(NAME_STORAGE_LEVEL)}) {
    const auto* levelled = dynamic_cast<const economy::LevelBuild*>(side);
    if (levelled != nullptr && !levelled->IsMaxLevel() && Usable(*side)) {
      Supply(*side, nullptr, 0, sideNeeds);
    }
  }
  // A vehicle on a delivery of the quest stays there while its source has goods: moving it would only strand what it
  // carries. One waiting at an empty source, or serving a side goal, gives way to the quest.
  std::vector<const routes::Harvest*> kept;
  const auto keep = [&](const std::vector<Need>& list, bool readyOnly) {
    for (const auto& harvest : _game.routeController().GetHarvests()) {
      const bool asked = std::any_of(list.begin(), list.end(), [&](const Need& need) {
        return Drives(*harvest, need) && (!readyOnly || Ready(need));
      });
      if (asked && std::find(kept.begin(), kept.end(), harvest.get()) == kept.end()) {
        kept.push_back(harvest.get());
      }
    }
  };
  // A vehicle just sent is left to make at least one trip, or deliveries would flap between two vehicles.
  for (const auto& [harvest, since] : _sentAt) {
    if (_now - since < MIN_TRIP_SECONDS && harvest->IsOnRoute() &&
        std::find(kept.begin(), kept.end(), harvest) == kept.end()) {
      kept.push_back(harvest);
    }
  }
  // Goods that wait at their source come first, the quest's before the side goals' (a garage level brings a vehicle
  // more, which pays back soon); deliveries that would stand at an empty source get what is left.
  const auto [mainReady, mainLater] = Split(needs);
  const auto [sideReady, sideLater] = Split(sideNeeds);
  keep(needs, true);
  Assign(mainReady, kept, true);
  keep(sideNeeds, true);
  Assign(sideReady, kept, false);
  keep(needs, false);
  keep(sideNeeds, false);
  Assign(mainLater, kept, true);
  Assign(sideLater, kept, false);
}

void AutoPlayer::CollectRewards(std::vector<Need>& needs) {
  economy::BuildController& builds = _game.buildController();
  economy::Build* storage = builds.GetStorage();
  economy::Build* garage = builds.GetGarage();
  for (const auto& build : builds.Builds()) {
    const auto* poi = dynamic_cast<const economy::PoiBuild*>(build.get());
    if (poi == nullptr || poi->GetStatus() != economy::PoiBuild::Status::Reward || !Usable(*poi)) {
      continue;
    }
    // The next expedition waits until its site is empty: the garage takes what its level asks for, the storage the
    // rest.
    for (const auto& reward : poi->OutResources()) {
      const economy::Resource* resource = reward ? _game.resourceManager().Get(reward->Name()) : nullptr;
      if (resource == nullptr || reward->Count() <= 0) {
        continue;
      }
      const economy::Resource* wanted = garage != nullptr ? garage->FindInResource(*resource) : nullptr;
      economy::Build* target = wanted != nullptr && wanted->Count() < wanted->Capacity() ? garage : storage;
      if (target != nullptr) {
        needs.push_back({build.get(), target, resource, 0});
      }
    }
  }
}

void AutoPlayer::BuyComponents() {
  // No building makes the components a garage level asks for: the Banks the profile's levels pay buy them, as the
  // garage panel's offer does.
  economy::GarageBuild* garage = _game.buildController().GetGarage();
  const economy::GlobalResource* banks = _game.gameController().FindGlobalResource(NAME_BANKS);
  if (garage == nullptr || banks == nullptr || garage->IsMaxLevel() || garage->NeedLevelUp()) {
    return;
  }
  for (const auto& slot : garage->InResources()) {
    const economy::Build* made = slot ? SourceOf(*slot, *garage) : nullptr;
    if (slot == nullptr || slot->Count() >= slot->Capacity() || made != nullptr) {
      continue;
    }
    if (const int32_t price = slot->GetBuyPrice(); price > 0 && banks->Count() >= price) {
      const services::CommandResult result = _game.buildController().Commands().BuyResource(*garage, *slot);
      Note("bought " + slot->Name() + " for the garage" + (result ? "" : ": " + result.reason));
    }
  }
}

economy::LevelBuild* AutoPlayer::FindPowerStation() const {
  for (const auto& build : _game.buildController().Builds()) {
    if (auto* station = dynamic_cast<economy::PowerStationBuild*>(build.get());
        station != nullptr && !station->IsMaxLevel() && Usable(*station)) {
      return station;
    }
  }
  return nullptr;
}

bool AutoPlayer::Usable(const economy::Build& build) const {
  const progression::TerritoryManager* territories = _game.roadMode().territories.get();
  return territories == nullptr || territories->IsOpenAt(build.PositionWorld());
}

economy::Build* AutoPlayer::SourceOf(const economy::Resource& resource, const economy::Build& target) const {
  economy::Build* best = nullptr;
  std::tuple<int, int, int> bestScore{};
  for (const auto& build : _game.buildController().Builds()) {
    if (build.get() == &target || !Usable(*build)) {
      continue;
    }
    const economy::Resource* out = build->FindOutResource(resource);
    if (out == nullptr) {
      continue;
    }
    const bool storage = dynamic_cast<const economy::StorageBuild*>(build.get()) != nullptr;
    if (storage && out->Count() <= 0) {
      continue;
    }
    // A maker that stands ready first, then one still to be built, the storage's stock last; the nearest of each.
    const int kind = storage ? 2 : (Built(*build) ? 0 : 1);
    const int distance = hexmap::HexHelper::OffsetDistance(build->RoadPosition(), target.RoadPosition());
    const std::tuple<int, int, int> score{kind, distance, build->SortingIndex()};
    if (best == nullptr || score < bestScore) {
      best = build.get();
      bestScore = score;
    }
  }
  return best;
}

void AutoPlayer::Supply(economy::Build& target, const economy::Resource* product, int depth, std::vector<Need>& needs) {
  const economy::ResourceManager& catalogue = _game.resourceManager();
  for (const auto& slot : target.InResources()) {
    if (slot == nullptr || slot->Count() >= slot->Capacity()) {
      continue;
    }
    if (product != nullptr) {
      // An ingredient is wanted once its stock runs low; a full chain of routes would need more vehicles than there
      // are.
      if (slot->Count() * 2 >= slot->Capacity()) {
        continue;
      }
      const auto& ingredients = product->IngredientResources();
      const bool used = std::any_of(ingredients.begin(), ingredients.end(), [&](const economy::Resource* ingredient) {
        return ingredient != nullptr && ingredient->Name() == slot->Name();
      });
      if (!used) {
        continue;
      }
    }
    const economy::Resource* resource = catalogue.Get(slot->Name());
    if (resource == nullptr) {
      continue;
    }
    economy::Build* source = SourceOf(*resource, target);
    if (source == nullptr) {
      Wait(target.Name() + " needs " + resource->Name(), "no open building makes it");
      continue;
    }
    const bool known = std::any_of(needs.begin(), needs.end(), [&](const Need& need) {
      return need.from == source && need.to == &target && need.resource == resource;
    });
    if (known) {
      continue;
    }
    needs.push_back({source, &target, resource, depth});
    if (depth >= MAX_CHAIN_DEPTH) {
      continue;
    }
    // What the source is still built with, or the ingredients it makes this resource from.
    if (!Built(*source)) {
      Supply(*source, nullptr, depth + 1, needs);
    } else if (const economy::Resource* made = source->FindOutResource(*resource);
               made != nullptr && !made->Infinity() && dynamic_cast<economy::StorageBuild*>(source) == nullptr) {
      Supply(*source, resource, depth + 1, needs);
    }
  }
}

bool AutoPlayer::Drives(const routes::Harvest& harvest, const Need& need) {
  return harvest.IsOnRoute() && harvest.FromBuild() == need.from && harvest.ToBuild() == need.to &&
         harvest.Resource()->Name() == need.resource->Name();
}

bool AutoPlayer::Ready(const Need& need) const {
  const economy::Resource* stock = need.from->FindOutResource(*need.resource);
  if (stock == nullptr) {
    return false;
  }
  // A vehicle waits at its source for a whole load: a few units there keep it standing.
  int32_t load = 1;
  for (const routes::Harvest* harvest : _game.routeController().GetHarvestsByType(need.resource->Type())) {
    load = load == 1 ? harvest->Capacity() : std::min(load, harvest->Capacity());
  }
  return stock->Infinity() || need.from->GetCountOutResource(*need.resource) >= std::max(load, 1);
}

std::pair<std::vector<const AutoPlayer::Need*>, std::vector<const AutoPlayer::Need*>> AutoPlayer::Split(
    const std::vector<Need>& needs) const {
  std::vector<const Need*> ready;
  std::vector<const Need*> later;
  for (const Need& need : needs) {
    (Ready(need) ? ready : later).push_back(&need);
  }
  // The deliveries into the goal first, then those into its makers.
  const auto byDepth = [](const Need* a, const Need* b) { return a->depth < b->depth; };
  std::stable_sort(ready.begin(), ready.end(), byDepth);
  std::stable_sort(later.begin(), later.end(), byDepth);
  return {std::move(ready), std::move(later)};
}

void AutoPlayer::Assign(const std::vector<const Need*>& needs, std::vector<const routes::Harvest*>& kept, bool report) {
  routes::RouteController& routes = _game.routeController();
  for (const Need* wanted : needs) {
    const auto& harvests = routes.GetHarvests();
    if (std::any_of(harvests.begin(), harvests.end(), [&](const auto& harvest) { return Drives(*harvest, *wanted); })) {
      continue;
    }
    const Need& need = *wanted;
    routes::Harvest* chosen = nullptr;
    // An idle vehicle first, then one whose route nothing asks for any more.
    for (const bool idle : {true, false}) {
      for (routes::Harvest* harvest : routes.GetHarvestsByType(need.resource->Type())) {
        if (harvest->IsOnRoute() != idle && std::find(kept.begin(), kept.end(), harvest) == kept.end()) {
          chosen = harvest;
          break;
        }
      }
      if (chosen != nullptr) {
        break;
      }
    }
    const std::string what = Describe(*need.resource, *need.from, *need.to);
    if (chosen == nullptr) {
      ++_shortOf[need.resource->Type()];
      if (report) {
        Wait(what, std::string("no free vehicle carries ") +
                       std::string(economy::ResourceTypeName(need.resource->Type())) + " goods");
      }
      continue;
    }
    if (chosen->IsOnRoute()) {
      Note("off " + Describe(*chosen->Resource(), *chosen->FromBuild(), *chosen->ToBuild()));
      routes.CancelRoute(*chosen);
    }
    const services::CommandResult result = routes.StartRoute(*chosen, *need.from, *need.to, *need.resource, true);
    Note("route " + what + (result ? "" : ": " + result.reason));
    if (result) {
      kept.push_back(chosen);
      _sentAt[chosen] = _now;
    } else if (result.reason == routes::RouteController::REFUSED_NO_ROAD) {
      LayRoad(*need.from, *need.to);
    } else if (report) {
      Wait(what, result.reason);
    }
  }
}

bool AutoPlayer::LayRoad(economy::Build& from, economy::Build& to) {
  const std::vector<hexmap::Cell> path =
      hexmap::HexHelper::PathFinding(from.RoadPosition(), to.RoadPosition(), _game.roadController().Obstacles());
  const std::string what = "a road from " + from.Name() + " to " + to.Name();
  if (path.empty()) {
    Wait(what, "no way around the obstacles");
    return false;
  }
  const services::CommandResult result = _game.roadMode().commands->BuildRoad(path);
  Note(what + (result ? "" : ": " + result.reason));
  if (!result) {
    for (const services::Shortfall& missing : result.missing) {
      if (std::find(_roadShortfalls.begin(), _roadShortfalls.end(), missing.name) == _roadShortfalls.end()) {
        _roadShortfalls.push_back(missing.name);
      }
    }
    Wait(what, result.reason);
    return false;
  }
  _roadShortfalls.clear();
  return true;
}

}  // namespace quorvale::tool
