/*
 * Passes the game controller's load, save, upload and new-game steps on to the controllers of the
 * buildings, roads and vehicles, and keeps the order of those steps in one place. Colonists and
 * purchases are attached later through setters, and their steps are skipped while the pointers are
 * null. Level tables are read by LoadLevels and the stored game by Load, while FillUpload copies
 * the controllers' current texts into the record that is sent. The shared People, Electricity and
 * Banks resources are also looked up here for the buildings.
 */
#include "game/save/map_world.h"

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "common/stored_keys.h"
#include "common/string_compressor.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "game/save/game_controller.h"
#include "monetisation/purchase_manager.h"
#include "platform/preference_store.h"
#include "progression/colonist_controller.h"
#include "roads/road_controller.h"
#include "routes/harvest_content.h"
#include "routes/route_controller.h"

namespace quorvale::game {

// Looked up by name on each call, so no pointer is kept here; the resource stays owned by the game
// controller's list.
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
                   const platform::Compression& compression, const economy::ResourceManager& resources,
                   economy::BuildCatalogue& catalogue, economy::BuildController& buildController,
                   roads::RoadController& roadController, routes::RouteController& routeController)
    : _store(store),
      _dataFiles(dataFiles),
      _compression(compression),
      _resources(resources),
      _catalogue(catalogue),
      _buildController(buildController),
      _roadController(roadController),
      _routeController(routeController) {}

void MapWorld::LoadLevels() {
  _routeController.SetHarvestLevelsIOS(routes::LoadHarvestLevels(_dataFiles, _resources));
  _catalogue.LoadLevelTables(_dataFiles);
}

void MapWorld::Load() {
  _buildController.LoadBuilds();
  _roadController.LoadRoads();
  if (_colonists != nullptr) {
    _colonists->Load();
  }
  _routeController.LoadHarvests();
  if (_purchases != nullptr) {
    _purchases->LoadSpecialOffers();
  }
}

// Looks at the vehicles held in memory, so it says nothing about the stored game until Load has
// run.
bool MapWorld::HasVehicles() const {
  return !_routeController.GetHarvests().empty();
}

// Leaves out the special offers, which SaveFull adds. Neither save calls the road or colonist
// controller, so changes there are not written from here.
void MapWorld::SavePeriodic() {
  _buildController.SaveBuilds();
  _routeController.SaveHarvests();
}

void MapWorld::SaveFull() {
  _buildController.SaveBuilds();
  _routeController.SaveHarvests();
  if (_purchases != nullptr) {
    _purchases->SaveSpecialOffers();
  }
}

void MapWorld::NewGamePurchases() {
  if (_purchases != nullptr) {
    _purchases->NewGame();
  }
}

void MapWorld::StartPurchases() {
  if (_purchases != nullptr) {
    _purchases->Init();
    _purchases->CheckDailyReward();
  }
}

// Routes are stopped before the buildings and roads they run between are reset. The purchases are
// left alone, as they have their own step in NewGamePurchases.
void MapWorld::NewGame() {
  _routeController.StopAllRoutes();
  _buildController.NewGame();
  _roadController.NewGame();
  _routeController.NewGame();
  if (_colonists != nullptr) {
    _colonists->NewGame();
  }
}

// Only the roads are compressed. Without colonists or purchases the record keeps what it already
// held, which is "[]" in a fresh NetworkSave.
void MapWorld::FillUpload(NetworkSave& record) const {
  record.builds = _buildController.BuildsText();
  record.harvests = _routeController.HarvestsText();
  record.roads = common::StringCompressor::CompressString(_compression, _roadController.RoadsText());
  record.routeSpeeds = _routeController.RouteSpeedsText();
  record.routeSpeedsCount = _routeController.RouteSpeedsCount();
  if (_colonists != nullptr) {
    record.paidColonists = _colonists->Text();
  }
  if (_purchases != nullptr) {
    record.specialOffers = _purchases->SpecialOffersText();
  }
}

void MapWorld::ApplyNetworkHarvests(const NetworkLoad& save) {
  _routeController.SetNetworkHarvests(save.harvests);
}

void MapWorld::OnFocusGained() {
  _routeController.CalcPauseRoutes();
}

// An absent list and an empty one both add nothing. Two harvest entries make two AddHarvest calls,
// even with the same name and tier.
void MapWorld::ApplyBonus(const NetworkBonus& bonus) {
  if (bonus.resources) {
    for (const auto& resource : *bonus.resources) {
      _buildController.AddBonus(resource.Name, resource.Count);
    }
  }
  if (bonus.harvests) {
    for (const auto& harvest : *bonus.harvests) {
      _routeController.AddHarvest(harvest.Name, harvest.Tier);
    }
  }
}

void MapWorld::ProfileLevelUp(int32_t level) {
  _routeController.EnableHarvestTiers(level);
  _roadController.EnableRoadLevels(level);
}

}  // namespace quorvale::game
