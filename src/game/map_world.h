#pragma once

#include "economy/build_services.h"
#include "game/saved_world.h"

namespace quorvale::platform {
class DataFiles;
class PreferenceStore;
}  // namespace quorvale::platform

namespace quorvale::economy {
class BuildCatalogue;
class BuildController;
}  // namespace quorvale::economy

namespace quorvale::game {

class GameController;

// The buildings' levels as the game controller's global resources.
class GameGlobalResources final : public economy::GlobalResourcesAccess {
 public:
  explicit GameGlobalResources(GameController& gameController) : _gameController(gameController) {}
  economy::GlobalResource* People() override;
  economy::GlobalResource* Electricity() override;
  economy::GlobalResource* Banks() override;

 private:
  GameController& _gameController;
};

// The map's controllers as the game controller drives them. Only the buildings exist so far; the roads, colonists,
// vehicles and offers join here as they are built.
class MapWorld final : public SavedWorld {
 public:
  MapWorld(platform::PreferenceStore& store, const platform::DataFiles& dataFiles, economy::BuildCatalogue& catalogue,
           economy::BuildController& buildController);

  void LoadLevels() override;
  void Load() override;
  bool HasVehicles() const override;
  void SavePeriodic() override;
  void SaveFull() override;
  void NewGamePurchases() override {}
  void NewGame() override;
  void FillUpload(NetworkSave& record) const override;
  void ApplyNetworkHarvests(const NetworkLoad& save) override;
  void OnFocusGained() override {}
  void ApplyBonus(const NetworkBonus& bonus) override;

 private:
  platform::PreferenceStore& _store;
  const platform::DataFiles& _dataFiles;
  economy::BuildCatalogue& _catalogue;
  economy::BuildController& _buildController;
};

}  // namespace quorvale::game
