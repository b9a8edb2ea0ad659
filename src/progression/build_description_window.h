#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/build_controller_collaborators.h"
#include "economy/universal_storage_commands.h"
#include "services/command_result.h"
#include "services/services.h"

namespace quorvale::platform {
class FrameLoop;
class Localization;
}  // namespace quorvale::platform
namespace quorvale::economy {
class Build;
class BuildController;
class GlobalResource;
class PoiBuild;
class Resource;
class UniversalStorageBuild;
}  // namespace quorvale::economy
namespace quorvale::routes {
class RouteController;
}
namespace quorvale::shell {
class AlertManager;
}

namespace quorvale::progression {

// One slot of the central storage's page: a component or road material with its stock, a locked place, or the plus
// that leads to the shop.
struct BuildStorageItem {
  std::string name;
  std::string title;
  std::string countText;
  std::string image;
  bool locked = false;
  bool plus = false;
};

// One slot of the universal storage: what it holds and the button that buys or extends it.
struct BuildUniStorageItem {
  // Empty for a slot that holds nothing.
  std::string resource;
  std::string title;
  // Empty for the slot to buy.
  std::string countText;
  std::string image;
  bool newSlot = false;
  bool buttonVisible = false;
  std::string buttonText;
  int32_t price = 0;
  int32_t capacity = 0;
  bool deleteVisible = false;
};

// A requirement or a reward of a point of interest's current level.
struct BuildPoiItem {
  std::string resource;
  std::string title;
  std::string image;
  int32_t count = 0;
};

// The window a tap on a building's picture opens: what the building is and does now and at its next level, and the
// management pages of the central storage, the universal storage, a point of interest and the garage.
class BuildDescriptionWindow final : public economy::BuildDescriptionWindows {
 public:
  static constexpr float PANEL_HEIGHT = 600.0F;
  static constexpr float PANEL_HEIGHT_SHORT = 460.0F;
  static constexpr float PANEL_HEIGHT_GARAGE = 730.0F;
  static constexpr std::size_t STORAGE_COMPONENT_SLOTS = 4;
  static constexpr std::size_t STORAGE_ROAD_SLOTS = 3;
  // While open, counts are read again this often: vehicles fill and empty what the window shows.
  static constexpr float REFRESH_SECONDS = 0.5F;
  static constexpr std::string_view SHOP_STORAGE_PAGE = "storage";

  static constexpr std::string_view TERM_LEVEL = "BuildDescrLevel";
  static constexpr std::string_view TERM_EXPLORATION_NOW = "BuildInfo/ExplorationNow";
  static constexpr std::string_view TERM_EXPLORATION_SOON = "BuildInfo/ExplorationSoon";
  static constexpr std::string_view TERM_STORAGE_LEVEL_NOW = "BuildInfo/StorageLevelNow";
  static constexpr std::string_view TERM_STORAGE_LEVEL_SOON = "BuildInfo/StorageLevelSoon";
  static constexpr std::string_view TERM_CENTRAL_CONTROL_NOW = "BuildInfo/CentralControlNow";
  static constexpr std::string_view TERM_CENTRAL_CONTROL_SOON = "BuildInfo/CentralControlSoon";
  static constexpr std::string_view TERM_POWER_STATION_NOW = "BuildInfo/PowerStationNow";
  static constexpr std::string_view TERM_POWER_STATION_SOON = "BuildInfo/PowerStationSoon";
  static constexpr std::string_view TERM_HOUSE_NOW = "BuildInfo/HouseNow";
  static constexpr std::string_view TERM_HOUSE_SOON = "BuildInfo/HouseSoon";
  static constexpr std::string_view TERM_GARAGE_NOW = "BuildInfo/GarageNow";
  static constexpr std::string_view TERM_GARAGE_SOON = "BuildInfo/GarageSoon";
  static constexpr std::string_view TERM_MINUS_ELECTRICITY = "BuildInfo/MinusElectricity";
  static constexpr std::string_view TERM_EXTENSION = "BuildInfo/UniversalStorageExtension";
  static constexpr std::string_view TERM_DELETE_TITLE = "BuildInfo/UniversalStorageDeleteTitle";
  static constexpr std::string_view TERM_DELETE_TEXT = "BuildInfo/UniversalStorageDeleteText";
  static constexpr std::string_view TERM_DELETE_OK = "BuildInfo/UniversalStorageDeleteOk";
  static constexpr std::string_view TERM_DELETE_CANCEL = "BuildInfo/UniversalStorageDeleteCancel";

  struct Platform {
    const platform::Localization& localization;
    platform::FrameLoop& frameLoop;
  };
  struct Collaborators {
    services::Services services;
    shell::AlertManager& alerts;
    economy::ResourceSelection& selection;
    // The shop on one of its pages.
    std::function<void(std::string_view page, int32_t needBanks)> openShop;
    const economy::GlobalResource& electricity;
    const economy::GlobalResource& people;
  };

  BuildDescriptionWindow(Platform platform, Collaborators collaborators);
  ~BuildDescriptionWindow() override;
  BuildDescriptionWindow(const BuildDescriptionWindow&) = delete;
  BuildDescriptionWindow& operator=(const BuildDescriptionWindow&) = delete;

  // Once the building and route controllers exist.
  void Wire(economy::BuildController& buildController, routes::RouteController& routeController);

  // BuildDescriptionWindows.
  void Open(economy::Build& build) override;

  // Fills the window for `build` and reports the opening.
  void Init(economy::Build& build);
  void InitUniStorage();
  void InitPoiBuild();
  // Asks whether to empty the slots holding `res`; confirming also ends the routes carrying it here or from here.
  void ShowDeleteDialog(const economy::Resource& res);
  // The slot's button: buys the slot to buy or extends an open one.
  services::CommandResult PaySlot(int32_t slotIndex);
  // The slot's delete button; nothing for a slot that holds nothing.
  void DeleteSlot(int32_t slotIndex);
  // The central storage's plus: the shop's storage page.
  void OpenStorageShop();
  // The garage's vehicle choice again.
  void ChangeTransport();
  void Close();

  bool IsOpen() const { return _build != nullptr; }
  const economy::Build* GetBuild() const { return _build; }

  const std::string& TitleText() const { return _title; }
  const std::string& Image() const { return _image; }
  const std::string& DescriptionText() const { return _description; }
  const std::string& DescriptionNow() const { return _descriptionNow; }
  const std::string& DescriptionSoon() const { return _descriptionSoon; }
  const std::string& LevelText() const { return _level; }
  bool LevelShown() const { return _levelShown; }
  bool SoonShown() const { return _soonShown; }
  float PanelHeight() const { return _panelHeight; }

  bool GarageShown() const { return _garageShown; }
  const std::string& GarageImage() const { return _garageImage; }
  const std::string& GarageTransportType() const { return _garageTransportType; }

  bool StorageShown() const { return _storageShown; }
  const std::string& StorageLevelText() const { return _storageLevel; }
  // Four components, three road materials, then the plus.
  const std::vector<BuildStorageItem>& StorageItems() const { return _storageItems; }

  bool UniStorageShown() const { return _uniStorageShown; }
  const std::vector<BuildUniStorageItem>& UniStorageItems() const { return _uniStorageItems; }

  bool PoiShown() const { return _poiShown; }
  const std::vector<BuildPoiItem>& NeedResources() const { return _needResources; }
  const std::vector<BuildPoiItem>& RewardResources() const { return _rewardResources; }

 private:
  void Fill(economy::Build& build);
  void Clear();
  void InitCentralStorage(economy::Build& build);
  void ConfirmDelete(const std::string& resource);
  std::string Text(std::string_view term) const;
  BuildPoiItem PoiItem(const economy::Resource& resource, int32_t count) const;

  Platform _platform;
  Collaborators _c;
  economy::UniversalStorageCommands _slotCommands;
  economy::BuildController* _buildController = nullptr;
  routes::RouteController* _routeController = nullptr;
  economy::Build* _build = nullptr;
  // The building may leave the map while the window is open (a new game): the window closes with it.
  Connection _refresh;
  float _sinceRefresh = 0.0F;

  std::string _title;
  std::string _image;
  std::string _description;
  std::string _descriptionNow;
  std::string _descriptionSoon;
  std::string _level;
  bool _levelShown = false;
  bool _soonShown = false;
  float _panelHeight = PANEL_HEIGHT;

  bool _garageShown = false;
  std::string _garageImage;
  std::string _garageTransportType;

  bool _storageShown = false;
  std::string _storageLevel;
  std::vector<BuildStorageItem> _storageItems;

  bool _uniStorageShown = false;
  std::vector<BuildUniStorageItem> _uniStorageItems;

  bool _poiShown = false;
  std::vector<BuildPoiItem> _needResources;
  std::vector<BuildPoiItem> _rewardResources;
};

}  // namespace quorvale::progression
