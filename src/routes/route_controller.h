#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "economy/resource_type.h"
#include "hexmap/cell.h"
#include "roads/road_editing_collaborators.h"
#include "routes/harvest.h"
#include "routes/harvest_record.h"
#include "routes/move_controller.h"
#include "routes/production_stats.h"
#include "routes/route.h"
#include "routes/route_controller_collaborators.h"
#include "services/command_result.h"
#include "services/services.h"

namespace quorvale {
class Random;
}
namespace quorvale::platform {
class FrameLoop;
class Localization;
class PreferenceStore;
}  // namespace quorvale::platform
namespace quorvale::economy {
class Build;
class BuildController;
class GlobalResource;
class Resource;
class ResourceManager;
}  // namespace quorvale::economy
namespace quorvale::roads {
class InputController;
class RoadController;
}  // namespace quorvale::roads

namespace quorvale::routes {

// What one vehicle carried in a catch-up of time away.
struct CatchUpDelivery {
  std::string resource;
  std::string from;
  std::string to;
  // The terms the player reads them by.
  std::string resourceTitle;
  std::string fromTitle;
  std::string toTitle;
  // Units that arrived and stayed (a load that found the target full does not count), and the loads that took.
  int32_t units = 0;
  int32_t loads = 0;
};

// The last catch-up: the time away it credited, from which date to which, and each vehicle's delivery that carried
// anything, in the order the catch-up made them.
struct CatchUp {
  int64_t seconds = 0;
  int32_t since = 0;
  int32_t until = 0;
  std::vector<CatchUpDelivery> deliveries;
};

// The game controller's switches that vehicles obey.
class RouteGameState {
 public:
  virtual ~RouteGameState() = default;
  // Multiplies all vehicle motion and waiting.
  virtual float GameSpeed() const = 0;
  // Vehicles stand still while set.
  virtual bool IsPause() const = 0;
  // The development switch that suppresses the stored-state writers.
  virtual bool DisableSave() const = 0;
  // The player's level, which the currency reports carry.
  virtual int32_t ProfileLevel() const { return 0; }
};

// Owns the player's vehicles and the routes they drive: grants vehicles, starts routes (people and road checks),
// creates one movement controller per driving vehicle, takes vehicles off routes, completes delivery routes, sells
// route speed-ups, credits the progress made while the game was closed, and keeps the stored records "harvests",
// "routeSpeeds" and "routeSpeedsCount". What the player asks of routes and vehicles (start, cancel, speed up,
// upgrade) are its commands: each checks, applies, reports and answers done or why not.
class RouteController final : public roads::VehicleSelection {
 public:
  static constexpr std::string_view SAVE_KEY = keys::HARVESTS;
  static constexpr std::string_view SAVE_ROUTE_SPEEDS_KEY = keys::ROUTE_SPEEDS;
  static constexpr std::string_view SAVE_ROUTE_SPEEDS_COUNT_KEY = keys::ROUTE_SPEEDS_COUNT;
  static constexpr std::string_view SAVE_LAST_DATE = keys::LAST_DATE;
  static constexpr int32_t ROUTE_SPEEDS_COUNT_DEFAULT = keys::Find(keys::ROUTE_SPEEDS_COUNT)->defaultNumber;
  static constexpr float ROUTE_SPEED_STEP = 0.5F;
  static constexpr float TAP_RAY_LENGTH = 200.0F;
  static constexpr float NOT_ENOUGH_PEOPLE_SECONDS = 3.0F;
  static constexpr std::string_view TERM_NOT_ENOUGH_PEOPLE = "NotEnoughPeople";
  static constexpr std::string_view TERM_CONFIRMATION = "Confirmation";
  static constexpr std::string_view TERM_ROUTE_NOT_FOUND = "RouteNotFound";
  static constexpr std::string_view TERM_ROUTE_NOT_FOUND_OK = "RouteNotFoundOk";
  static constexpr std::string_view TERM_NOT_ENOUGH_IN_STORAGE = "NotEnoughResourcesInStorage";
  static constexpr std::string_view TERM_OK_SHOP = "AlertDialogOkShop";

  struct Platform {
    platform::PreferenceStore& store;
    platform::FrameLoop& frameLoop;
    const platform::Localization& localization;
    Random& random;
  };

  struct World {
    const economy::ResourceManager& resources;
    economy::BuildController& buildController;
    roads::RoadController& roadController;
    roads::InputController& inputController;
    economy::GlobalResource& people;
    const RouteGameState& game;
  };

  struct Collaborators {
    services::Services services;
    RouteAlerts& alerts;
    RouteScreens& screens;
    VehicleHitTest& hitTest;
  };

  // The reasons a command is refused.
  static constexpr std::string_view REFUSED_NOT_ENOUGH_PEOPLE = "NotEnoughPeople";
  static constexpr std::string_view REFUSED_NO_ROAD = "NoRoad";
  static constexpr std::string_view REFUSED_UNKNOWN_RESOURCE = "UnknownResource";
  static constexpr std::string_view REFUSED_NOT_ON_ROUTE = "NotOnRoute";
  static constexpr std::string_view REFUSED_NOT_ENOUGH_BANKS = "NotEnoughBanks";
  static constexpr std::string_view REFUSED_BAD_PRICE = "BadPrice";
  static constexpr std::string_view REFUSED_MAX_LEVEL = "MaxLevel";
  static constexpr std::string_view REFUSED_NO_STORAGE = "NoStorage";
  static constexpr std::string_view REFUSED_NOT_ENOUGH_RESOURCES = "NotEnoughResources";

  // `allHarvests` is the authored catalogue, `harvestLevels` the level table every vehicle reads.
  RouteController(Platform platform, World world, Collaborators collaborators, HarvestList allHarvests,
                  HarvestLevelTable harvestLevels);
  ~RouteController() override;
  RouteController(const RouteController&) = delete;
  RouteController& operator=(const RouteController&) = delete;

  // Vehicles.
  void AddHarvest(std::string_view name, int32_t harvestTier);
  void AddHarvest(economy::ResourceType harvestType, int32_t harvestTier);
  std::unique_ptr<Harvest> GetHarvestByTierType(economy::ResourceType harvestType, int32_t harvestTier) const;
  const HarvestList& GetHarvests() const { return _harvests; }
  std::vector<Harvest*> GetHarvestsByType(economy::ResourceType resourceType) const;
  void Delete(Harvest& harvest);
  // Upgrades to the next level, paid from the central storage; refused with what the storage lacks (and the alert
  // that leads to the garage's shop), or at the last level.
  services::CommandResult UpgradeHarvest(Harvest& harvest);
  // Tiers the player's level unlocks, on every catalogue record.
  void EnableHarvestTiers(int32_t profileLevel);

  // Routes.
  // Puts the vehicle on the route when a colonist is free to drive it and a road joins the two buildings; otherwise
  // tells the player why (the people toast, or the alert that offers the road) and refuses. `fromStart` is a start
  // the player asked for; a resumed route continues where it was.
  services::CommandResult StartRoute(Harvest& harvest, economy::Build& fromBuild, economy::Build& toBuild,
                                     const economy::Resource& resource, bool fromStart);
  // The player takes a vehicle off its route; it is free again and its colonist goes home.
  services::CommandResult CancelRoute(Harvest& harvest);
  void CreateRoadDialog(economy::Build& from, economy::Build& to);
  void DeleteRoute(MoveController* harvestObject);
  // Takes the vehicle off its route without a report, as the game does when a route ends; false when it drives none.
  bool DeleteRoute(Harvest& harvest);
  MoveController* FindMoveController(const Harvest& harvest) const;
  void FinishColonyDelivery(Harvest& baseHarvest, MoveController& moveController);
  std::vector<std::pair<economy::Build*, const economy::Resource*>> GetCurrentResources() const;

  // Route speed-ups.
  float GetRouteSpeed(const Route& route) const;
  float GetRouteSpeed(const economy::Resource& resource, const economy::Build& fromBuild,
                      const economy::Build& toBuild) const;
  float GetRouteSpeed(const Harvest& harvest) const;
  // Buys the next half step of speed for every vehicle of the route, for `price` Banks (the free steps cost 0).
  services::CommandResult IncRouteSpeed(const Route& route, int32_t price);
  int32_t GetRouteSpeedPrice(const Route& route, float curSpeed) const;
  int32_t GetRouteLength(const Route& route) const;
  void DeleteRouteSpeed(const Harvest& harvest);
  void DeleteRouteSpeed(const Route& route);
  void DeleteAllRouteSpeed();
  const std::vector<RouteSpeed>& RouteSpeeds() const { return _routeSpeeds; }
  int32_t RouteSpeedsCount() const { return _routeSpeedsCount; }

  // Map interaction.
  void SelectHarvest(MoveController* harvest);
  void DeselectHarvest(MoveController* harvest);
  bool IsHarvestSelected() const { return _selectedHarvest != nullptr; }
  bool HasSelectedVehicle() const override { return IsHarvestSelected(); }
  MoveController* SelectedHarvest() const { return _selectedHarvest; }
  void HideAllResourceIcons();
  void ShowRoutes();
  // The vehicle choice panel closed.
  void OnVehicleChoiceClosed() { _selectedHarvest = nullptr; }
  // The frame's tap on a vehicle; the frame updater calls it.
  void HandleTap();
  // Advances every driving vehicle by one frame; the frame updater calls it.
  void UpdateVehicles(float deltaTime);

  // Game lifecycle.
  // Takes every vehicle off the map before the buildings it drives between go (a new game clears them).
  void StopAllRoutes();
  void NewGame();
  void LoadHarvests();
  void SaveHarvests();
  void SaveRouteSpeeds();
  void LoadRouteSpeeds();
  // Takes over a downloaded game's vehicle list and stores it.
  void SetNetworkHarvests(std::string_view harvestsText);
  // The texts SaveHarvests and SaveRouteSpeeds write; the upload carries the same.
  std::string HarvestsText() const;
  std::string RouteSpeedsText() const;

  // Offline progress.
  void CalcPauseRoutes();
  void CalcCountUsesResources();
  void ReturnExtraResources(const Harvest& harvest, economy::Resource& res, int32_t extra);
  void ResumeRoutes();

  // The road path between two entrance cells over the current road table, target first; shared by every vehicle of
  // a route until the roads change.
  const std::vector<hexmap::Cell>& FindRoadPath(hexmap::Cell from, hexmap::Cell to);

  // What buildings and routes produced, delivered and consumed lately; saved with the vehicles in a key of its own.
  ProductionStats& Stats() { return _stats; }
  const ProductionStats& Stats() const { return _stats; }
  void SaveStats();
  void LoadStats();

  const HarvestList& AllHarvests() const { return _allHarvests; }
  const HarvestLevelTable& HarvestLevelsIOS() const { return _harvestLevels; }
  // Replaced in place: every vehicle keeps pointing at the one table.
  // Every vehicle's speed and capacity come from this table, so their stored texts are made again.
  void SetHarvestLevelsIOS(HarvestLevelTable table) {
    _harvestLevels = std::move(table);
    _recordTexts.Clear();
    _saved.Forget();
  }
  const std::vector<std::unique_ptr<MoveController>>& MoveControllers() const { return _moveControllers; }
  // The listed vehicles by where they are, in the list's order; their controllers keep it up to date.
  const VehicleGrid& Grid() const { return _grid; }
  VehicleGrid& Grid() { return _grid; }

  economy::BuildController& GetBuildController() const { return _world.buildController; }
  roads::RoadController& GetRoadController() const { return _world.roadController; }
  const RouteGameState& Game() const { return _world.game; }
  platform::FrameLoop& GetFrameLoop() const { return _platform.frameLoop; }

  Signal<Harvest&> OnHarvestAdded;
  Signal<Harvest&> OnHarvestDeleted;
  Signal<> OnHarvestLoaded;
  Signal<MoveController&> OnDeleteHarvest;
  Signal<const Route&> RouteComplete;
  // A catch-up of time away ended (at the load or when the game comes back to the foreground).
  Signal<const CatchUp&> OnCaughtUp;
  const CatchUp& LastCatchUp() const { return _lastCatchUp; }
  Signal<> OnRouteSpeedsChanged;

 private:
  const Harvest* FindCatalogueRecord(std::string_view name) const;
  const Harvest* FindCatalogueRecord(economy::ResourceType type) const;
  // Two of each of "Loose", "Solid" and "Liquid", as a new game starts.
  HarvestList StartingHarvests() const;
  RouteSpeed* FindRouteSpeed(std::string_view resource, std::string_view from, std::string_view to) const;
  // Matching records; more than one is a lookup failure.
  float LookUpRouteSpeed(std::string_view resource, std::string_view from, std::string_view to) const;
  void DeleteRouteSpeed(std::string_view resource, std::string_view from, std::string_view to);
  void ConnectGarage();
  void ReadHarvests(std::string_view text);
  void OnRoadUpdated();
  void OnBuildDeleted(const economy::Build& build);
  void RouteSpeedsChanged();

  Platform _platform;
  World _world;
  Collaborators _collaborators;
  HarvestList _allHarvests;
  HarvestLevelTable _harvestLevels;
  HarvestList _harvests;
  CatchUp _lastCatchUp;
  // Before the controllers, which leave it when they go.
  VehicleGrid _grid;
  std::vector<std::unique_ptr<MoveController>> _moveControllers;
  // Controllers taken off the road while they may still be in use; freed when no FinishedHold is left.
  std::vector<std::unique_ptr<MoveController>> _finished;
  std::vector<MoveController*> _driveOrder;
  int _finishedHolds = 0;
  // While one lives, controllers taken off the road stay allocated; the last one to go frees them.
  struct FinishedHold {
    explicit FinishedHold(RouteController& routes) : _routes(routes) { ++_routes._finishedHolds; }
    ~FinishedHold() {
      if (--_routes._finishedHolds == 0) {
        _routes._finished.clear();
      }
    }
    FinishedHold(const FinishedHold&) = delete;
    FinishedHold& operator=(const FinishedHold&) = delete;
    RouteController& _routes;
  };
  mutable std::vector<RouteSpeed> _routeSpeeds;
  int32_t _routeSpeedsCount = 0;
  MoveController* _selectedHarvest = nullptr;
  std::string _lastSave;
  mutable HarvestRecordTexts _recordTexts;
  // What _lastSave was made from.
  RecordState _saved;
  std::string _lastSaveRouteSpeeds;
  ProductionStats _stats;

  // Keyed by the packed entrance cells; a node map, so a path handed out stays put while others are added.
  std::map<std::pair<uint64_t, uint64_t>, std::vector<hexmap::Cell>> _pathCache;

  Connection _frameUpdater;
  Connection _roadUpdated;
  Connection _buildsLoaded;
  Connection _buildDeleted;
  Connection _garageHarvestAdded;
};

}  // namespace quorvale::routes
