#pragma once

#include "economy/build_services.h"
#include "game/save/saved_world.h"

namespace quorvale::platform {
class Compression;
class DataFiles;
class PreferenceStore;
}  // namespace quorvale::platform

namespace quorvale::economy {
class BuildCatalogue;
class BuildController;
}  // namespace quorvale::economy

namespace quorvale::economy {
class ResourceManager;
}
namespace quorvale::roads {
class RoadController;
}
namespace quorvale::routes {
class RouteController;
}
namespace quorvale::progression {
class ColonistController;
}
namespace quorvale::monetisation {
class PurchaseManager;
}

namespace quorvale::game {

class GameController;

// Hands the buildings the game controller's own People, Electricity and Banks, so a level-up changes the quantities
// the game saves and shows.
class GameGlobalResources final : public economy::GlobalResourcesAccess {
 public:
  explicit GameGlobalResources(GameController& gameController) : _gameController(gameController) {}
  economy::GlobalResource* People() override;
  economy::GlobalResource* Electricity() override;
  economy::GlobalResource* Banks() override;

 private:
  GameController& _gameController;
};

// The map's controllers as the game controller drives them: buildings, roads and vehicles so far; the colonists and
// offers join here as they are built.
class MapWorld final : public SavedWorld {
 public:
  MapWorld(platform::PreferenceStore& store, const platform::DataFiles& dataFiles,
           const platform::Compression& compression, const economy::ResourceManager& resources,
           economy::BuildCatalogue& catalogue, economy::BuildController& buildController,
           roads::RoadController& roadController, routes::RouteController& routeController);

  void LoadLevels() override;
  void Load() override;
  bool HasVehicles() const override;
  void SavePeriodic() override;
  void SaveFull() override;
  void NewGamePurchases() override;
  void NewGame() override;
  void FillUpload(NetworkSave& record) const override;
  void ApplyNetworkHarvests(const NetworkLoad& save) override;
  void OnFocusGained() override;
  void ApplyBonus(const NetworkBonus& bonus) override;
  void ProfileLevelUp(int32_t level) override;
  void StartPurchases() override;
  // The special offers load last and are part of the full save; a new game resets the purchases first.
  void SetPurchases(monetisation::PurchaseManager* purchases) { _purchases = purchases; }
  // Loaded between the roads and the vehicles, whose routes need the people the colonists add.
  void SetColonists(progression::ColonistController* colonists) { _colonists = colonists; }

 private:
  platform::PreferenceStore& _store;
  const platform::DataFiles& _dataFiles;
  const platform::Compression& _compression;
  const economy::ResourceManager& _resources;
  economy::BuildCatalogue& _catalogue;
  economy::BuildController& _buildController;
  roads::RoadController& _roadController;
  routes::RouteController& _routeController;
  progression::ColonistController* _colonists = nullptr;
  monetisation::PurchaseManager* _purchases = nullptr;
};

}  // namespace quorvale::game
