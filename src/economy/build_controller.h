#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/revision.h"
#include "base/signal.h"
#include "common/stored_keys.h"
#include "economy/build_commands.h"
#include "economy/build_controller_collaborators.h"
#include "economy/map_content.h"
#include "economy/saved_build.h"
#include "hexmap/cell.h"

namespace quorvale::platform {
class DataFiles;
class Localization;
class PreferenceStore;
}  // namespace quorvale::platform

namespace quorvale::economy {

class Build;
class BuildCatalogue;
class ColonyBuild;
class GarageBuild;
class GlobalResource;
class LevelBuild;
class StorageBuild;
struct SavedBuild;

// Owns the buildings on the map: places them from the stored record or the default world, adds those the colony
// grows into, reacts to their level-ups, keeps the electricity use, answers lookups for the other controllers and
// writes the stored record "builds".
class BuildController {
 public:
  static constexpr std::string_view SAVE_KEY = keys::BUILDS;
  static constexpr std::string_view SAVE_DATE_AD_INF = keys::SAVE_DATE_AD_INF;
  // The default world: a new game's buildings, and where every later building stands.
  static constexpr std::string_view DEFAULT_DATA = "Save/builds";

  static constexpr std::string_view NAME_CENTRAL_CONTROL = "CentralControl";
  static constexpr std::string_view NAME_STORAGE = "Storage";
  static constexpr std::string_view NAME_GARAGE = "Garage";
  static constexpr std::string_view NAME_HOUSE = "House";
  static constexpr std::string_view NAME_EXPLORATION_LAB = "ExplorationLab";
  static constexpr std::string_view NAME_RESEARCH_CENTER = "ResearchCenter";
  static constexpr std::string_view NAME_STORAGE_LEVEL = "StorageLevel";
  static constexpr std::string_view NAME_MINING_IRON = "MiningIron";
  static constexpr std::string_view NAME_OIL_PLATFORM = "OilPlatform";
  static constexpr std::string_view NAME_OIL_REFINING = "OilRefining";
  static constexpr std::string_view NAME_BRIDGE = "WaterBridge";
  static constexpr std::string_view NAME_WATER_FACTORY = "WaterFactory";
  static constexpr std::string_view NAME_SMELTERY = "Smeltery";
  static constexpr std::string_view NAME_UNI_STORAGE = "UniversalStorage";
  static constexpr std::string_view NAME_POI = "POI";

  struct Platform {
    platform::PreferenceStore& store;
    const platform::DataFiles& dataFiles;
    const platform::Localization& localization;
  };

  // The live "Electricity", "People" and "Banks" records of the game controller.
  struct GlobalResources {
    GlobalResource& electricity;
    GlobalResource& people;
    GlobalResource& banks;
  };

  // `saveDisabled` is the game controller's development switch, asked at every save.
  BuildController(Platform platform, const BuildCatalogue& catalogue, BuildControllerCollaborators collaborators,
                  GlobalResources globalResources, MapContent map, std::function<bool()> saveDisabled);
  ~BuildController();
  BuildController(const BuildController&) = delete;
  BuildController& operator=(const BuildController&) = delete;

  void LoadBuilds();
  void SaveBuilds();
  void NewGame();

  // The text SaveBuilds would write now; the upload carries the same.
  std::string BuildsText() const;
  // Each building's stored object, kept until it changes; the vehicles' record embeds them too.
  BuildRecordTexts& RecordTexts() const { return _recordTexts; }

  // Places a prepared building; it stays unplaced (only its cells block roads) while the colony is too small.
  // Returns the placed building, or null when it was not placed.
  Build* ApplyBuild(std::unique_ptr<Build> build, hexmap::WorldPos positionWorld);
  void DeleteBuild(Build& build, bool deleteRoad);

  void CheckNewBuilds();
  void ColonyLevelUp(int level);
  void InitWaterFactory();

  void IncreaseGlobalResources();
  void CheckBuildLevel(ColonyBuild& build);
  void SetBuildSprite(Build& build, std::function<void()> onEnd);
  void OnBuildLevelUp(LevelBuild& build);

  Build* GetBuild(std::string_view buildName) const;
  ColonyBuild* GetCentralControl() const;
  StorageBuild* GetStorage() const;
  GarageBuild* GetGarage() const;
  ColonyBuild* GetExplorationLab() const;
  Build* FindBuildByPosition(hexmap::Cell pos) const;
  Build* FindBuildByRoadPosition(hexmap::Cell pos) const;
  Build* FindBuild(const Build* build) const;
  bool IsBuildRoad(hexmap::Cell tile) const;
  BuildResourcesView* FindBuildView(const Build& build) const;
  BuildResourcesView* FindBuildView(std::string_view buildName) const;
  hexmap::WorldPos GetWorldPos(hexmap::Cell cellPos) const;

  void AddComponentToStorage(std::string_view componentName, int32_t count);
  void AddBonus(std::string_view bonusName, int32_t count);
  void ShowGarageChooseView();
  void OpenBuildDescriptionWindow(Build& build);

  // The level-up and Banks purchase the buildings' panels ask for.
  BuildCommands& Commands() { return _commands; }

  int32_t LastDateAdInf() const { return _lastDateAdInf; }
  void SetLastDateAdInf(int32_t date) { _lastDateAdInf = date; }

  // The template catalogue, in authored order.
  const BuildCatalogue& AllBuilds() const { return _allBuilds; }
  // The buildings on the map, in the order they were placed.
  const std::vector<std::unique_ptr<Build>>& Builds() const { return _builds; }

  Signal<> BuildLoaded;
  Signal<Build&> BuildLevelUp;
  // A building is about to leave the map; whatever points at it lets go now.
  Signal<Build&> BuildDeleted;

 private:
  // One building's view and resource panel.
  struct Views {
    std::unique_ptr<BuildView> view;
    std::unique_ptr<BuildResourcesView> panel;
  };

  // The records of the default world; the shipped file does not change while the game runs, so it is read once.
  const std::vector<SavedBuild>& ReadDefaultData() const;
  // Clone, copy the record's state and place, as the default world adds buildings.
  void PlaceFromRecord(const Build& buildTemplate, const SavedBuild& record);
  const Build* FindTemplate(std::string_view name) const;
  int TemplateIndex(std::string_view name) const;
  void SubscribeWaterFactory();
  // Removes every bridge on the map, once the water factory no longer needs one.
  void DeleteBridges();

  Platform _platform;
  const BuildCatalogue& _allBuilds;
  BuildControllerCollaborators _collaborators;
  BuildCommands _commands;
  GlobalResource& _resourceElectricity;
  GlobalResource& _resourcePeople;
  GlobalResource& _banks;
  MapContent _map;
  std::function<bool()> _saveDisabled;

  std::vector<std::unique_ptr<Build>> _builds;
  std::map<const Build*, Views> _buildViews;
  // What each placed building's subscriptions are; they end with the building.
  std::map<const Build*, std::vector<Connection>> _buildConnections;
  std::vector<Connection> _loadConnections;
  int32_t _lastDateAdInf = 0;
  std::string _lastSave;
  mutable BuildRecordTexts _recordTexts;
  // What _lastSave was made from.
  RecordState _saved;
  mutable std::unique_ptr<std::vector<SavedBuild>> _defaultData;
};

}  // namespace quorvale::economy
