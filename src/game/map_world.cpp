#include "game/map_world.h"

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "game/game_controller.h"
#include "game/stored_keys.h"
#include "game/util/string_compressor.h"
#include "platform/preference_store.h"
#include "roads/road_controller.h"

namespace quorvale::game {

// Looked up by name on each call, so no pointer is kept here between calls.
economy::GlobalResource* GameGlobalResources::People() {
  return _gameController.FindGlobalResource(economy::GlobalResource::NAME_PEOPLE);
}

economy::GlobalResource* GameGlobalResources::Electricity() {
  return _gameController.FindGlobalResource(economy::GlobalResource::NAME_ELECTRICITY);
}

economy::GlobalResource* GameGlobalResources::Banks() {
  return _gameController.FindGlobalResource(economy::GlobalResource::NAME_BANKS);
}

MapWorld::MapWorld(platform::PreferenceStore& store, const platform::DataFiles& dataFiles,
                   const platform::Compression& compression, economy::BuildCatalogue& catalogue,
                   economy::BuildController& buildController, roads::RoadController& roadController)
    : _store(store),
      _dataFiles(dataFiles),
      _compression(compression),
      _catalogue(catalogue),
      _buildController(buildController),
      _roadController(roadController) {}

void MapWorld::LoadLevels() {
  _catalogue.LoadLevelTables(_dataFiles);
}

void MapWorld::Load() {
  _buildController.LoadBuilds();
  _roadController.LoadRoads();
}

bool MapWorld::HasVehicles() const {
  // Stands in for "the player has vehicles" until the vehicles exist (their issue replaces it): a game is under way
  // when a stored buildings record exists and is not an empty list. A record that does not parse still counts: the
  // buildings loader falls back on its own, and a new game would also wipe the player's level and currency.
  const std::string text = _store.GetString(keys::BUILDS, "");
  if (text.empty()) {
    return false;
  }
  auto parsed = json::Parse(text, keys::BUILDS);
  return !parsed || !parsed->is_array() || !parsed->empty();
}

void MapWorld::SavePeriodic() {
  _buildController.SaveBuilds();
}

void MapWorld::SaveFull() {
  _buildController.SaveBuilds();
}

void MapWorld::NewGame() {
  _buildController.NewGame();
  _roadController.NewGame();
}

void MapWorld::FillUpload(NetworkSave& record) const {
  record.builds = _buildController.BuildsText();
  record.roads = StringCompressor::CompressString(_compression, _roadController.RoadsText());
}

void MapWorld::ApplyNetworkHarvests(const NetworkLoad& save) {
  // Kept in the store for the vehicles' controller to read when it exists.
  _store.SetString(keys::HARVESTS, save.harvests);
}

void MapWorld::ApplyBonus(const NetworkBonus& bonus) {
  if (bonus.resources) {
    for (const auto& resource : *bonus.resources) {
      _buildController.AddBonus(resource.Name, resource.Count);
    }
  }
  if (bonus.harvests && !bonus.harvests->empty()) {
    log::Warn("A bonus of {} vehicles waits for the vehicles to exist", bonus.harvests->size());
  }
}

}  // namespace quorvale::game
