#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/net/network_manager.h"
#include "game/save/game_controller.h"
#include "game/save/map_world.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/task_runner.h"
#include "platform/tile_map.h"
#include "platform/tweens.h"

namespace quorvale::economy {
class PictureSizes;
class BuildCatalogue;
class BuildController;
struct MapContent;
class PlacementTool;
class ResourceManager;
}  // namespace quorvale::economy

namespace quorvale::roads {
class InputController;
class RoadController;
}  // namespace quorvale::roads

namespace quorvale::routes {
class RouteController;
}
namespace quorvale::progression {
struct ProfileContent;
class ProfileView;
}  // namespace quorvale::progression

namespace quorvale::progression {
class LevelUpWindow;
}

namespace quorvale::progression {
class AwayView;
class ColonistController;
}  // namespace quorvale::progression

namespace quorvale::progression {
class GameQuestInput;
class GameQuestWorld;
class QuestsController;
}  // namespace quorvale::progression

namespace quorvale::platform {
class AnalyticsSink;
class LocalNotifications;
class Store;
}  // namespace quorvale::platform
namespace quorvale::monetisation {
class NotificationManager;
class PurchaseManager;
}  // namespace quorvale::monetisation
namespace quorvale::services {
struct Services;
}  // namespace quorvale::services

namespace quorvale::game {

struct BuildingScreens;
class QuestBorderPointers;
class ReferrerManager;
struct RoadModeParts;
struct RouteParts;
struct GameServices;
struct SceneScreens;
struct TutorialParts;

// What the face hands to the game: one implementation of each platform interface.
struct PlatformServices {
  platform::PreferenceStore& store;
  const platform::DataFiles& dataFiles;
  const platform::Localization& localization;
  platform::FrameLoop& frameLoop;
  platform::Scheduler& scheduler;
  const platform::Compression& compression;
  const platform::GameServices& gameServices;
  platform::Device& device;
  // The path searches behind roads; none runs them at once and applies them in the next frame.
  platform::TaskRunner* taskRunner = nullptr;
  // The map the roads are drawn on; none keeps it in memory until a renderer draws it.
  platform::TileMap* tileMap = nullptr;
  // The pointer, the map camera and the animations; none gives the game its own (a pointer that never presses, a
  // camera nobody draws, tweens advanced by the frame loop).
  platform::Input* input = nullptr;
  platform::Camera* camera = nullptr;
  platform::Tweens* tweens = nullptr;
  // Where resumed vehicles start on their roads; none draws the seed from the system.
  std::optional<uint64_t> randomSeed;
  // Sound; none plays nothing.
  platform::Audio* audio = nullptr;
  // The language switch of the settings window (the same tables as `localization`); none keeps the language.
  platform::Localization* languages = nullptr;
  // Where analytics reports go besides nowhere; none keeps them unsent, as no analytics service is attached.
  platform::AnalyticsSink* analyticsSink = nullptr;
  // The store that sells the products; none is a desktop without a payment service, where nothing can be bought.
  platform::Store* purchaseStore = nullptr;
  // The notifications left behind while the player is away; none shows nothing.
  platform::LocalNotifications* notifications = nullptr;
  // The sizes the face draws the buildings' pictures at, for the taps on them; none knows no picture, so no tap
  // hits a building.
  const economy::PictureSizes* pictureSizes = nullptr;
  // A run that plays the game directly (scripts, tests): no dialog or step tutorial starts, and the stored markers
  // stay as they are.
  bool noTutorials = false;
  // Ends the running scenes and starts again from the loading scene, as the alert about a game continued on another
  // device asks; none leaves the alert only to give input back.
  std::function<void()> restartScenes = nullptr;
};

// The composition root of the main scene: creates one instance of each controller and manager, in a fixed order,
// and wires them together. Owns them for the life of the scene.
class GameInstaller {
 public:
  // Nullptr when the shipped content cannot be read (logged, and written to `error` when given): there is no game
  // to start without its catalogue. `networkManager` is the save server's client, which outlives the scene (a
  // download comes before it and an upload may finish after it); none means the game stays local.
  static std::unique_ptr<GameInstaller> Create(PlatformServices platform, NetworkManager* networkManager = nullptr,
                                               std::string* error = nullptr);
  ~GameInstaller();
  GameInstaller(const GameInstaller&) = delete;
  GameInstaller& operator=(const GameInstaller&) = delete;

  GameController& gameController() { return *_gameController; }
  economy::ResourceManager& resourceManager() { return *_resourceManager; }
  progression::Profile& profile() { return *_profile; }
  NetworkManager& networkManager() { return *_networkManager; }
  economy::BuildController& buildController() { return *_buildController; }
  roads::RoadController& roadController() { return *_roadController; }
  roads::InputController& inputController() { return *_inputController; }
  routes::RouteController& routeController() { return *_routeController; }
  // The game's switches as the vehicles read them, the vehicle hit test and the vehicles' random source.
  RouteParts& routeParts() { return *_routeParts; }
  // Road mode: the road commands, the price panel, the editing and the closed-territory overlays.
  RoadModeParts& roadMode() { return *_roadMode; }
  platform::TileMap& tileMap() { return *_tileMap; }
  // The screens the face draws: toasts, alerts, sound, windows, building panels, selection, vehicle choice, menu.
  SceneScreens& screens() { return *_screens; }
  // The cross-cutting services: analytics, toasts, sounds, alerts, tutorial triggers, the Banks gate.
  GameServices& services() { return *_services; }
  progression::LevelUpWindow& levelUpWindow() { return *_levelUpWindow; }
  // The level badge, which also opens the profile level-up windows.
  progression::ProfileView& profileView() { return *_profileView; }
  // The profile's level table and pictures as loaded; the badge and its windows read them as they are now.
  progression::ProfileContent& profileContent() { return *_profileContent; }
  // The placement tool as the building controller and road editing ask it.
  economy::PlacementTool& placementTool();
  progression::QuestsController& questsController() { return *_questsController; }
  progression::ColonistController& colonistController() { return *_colonistController; }
  progression::AwayView& awayView() { return *_awayView; }
  monetisation::NotificationManager& notificationManager() { return *_notificationManager; }
  // The description window a tap on a building opens, and the placement tool.
  BuildingScreens& buildingScreens() { return *_buildingScreens; }
  // The robot and boss dialogs, the step tutorials' world and their triggers.
  TutorialParts& tutorials() { return *_tutorials; }
  // The authored map as loaded: its bounds, obstacles, starting area and territories.
  const economy::MapContent& mapContent() const { return *_mapContent; }
  monetisation::PurchaseManager& purchaseManager() { return *_purchaseManager; }

 private:
  GameInstaller() = default;

  std::unique_ptr<economy::ResourceManager> _resourceManager;
  std::unique_ptr<OfflineNetworkManager> _offlineNetwork;
  NetworkManager* _networkManager = nullptr;
  std::unique_ptr<progression::Profile> _profile;
  std::unique_ptr<progression::ProfileContent> _profileContent;
  std::unique_ptr<GameController> _gameController;
  // Destroyed before the game controller, whose global resources the buildings use.
  std::unique_ptr<economy::BuildCatalogue> _buildCatalogue;
  std::unique_ptr<GameGlobalResources> _globalResourcesAccess;
  // The buildings' own screens; they outlive the building controller and road editing.
  std::unique_ptr<BuildingScreens> _buildingScreens;
  std::unique_ptr<platform::TileMap> _ownTileMap;
  std::unique_ptr<economy::MapContent> _mapContent;
  platform::TileMap* _tileMap = nullptr;
  std::unique_ptr<platform::TaskRunner> _ownTaskRunner;
  std::unique_ptr<platform::Input> _ownInput;
  std::unique_ptr<platform::Camera> _ownCamera;
  std::unique_ptr<platform::Tweens> _ownTweens;
  Connection _ownTweensUpdater;
  // The first per-frame updater, so every other one sees this frame's taps.
  std::unique_ptr<roads::InputController> _inputController;
  std::unique_ptr<RouteParts> _routeParts;
  // Road mode's price panel and editing are destroyed first of all (see the destructor); the rest lives on.
  std::unique_ptr<RoadModeParts> _roadMode;
  // Made before the screens and the controllers, which report to them, and destroyed after both.
  std::unique_ptr<GameServices> _services;
  Connection _analyticsOnStart;
  // Made before the controllers and destroyed after them: they report to the screens, whose panels they own.
  std::unique_ptr<SceneScreens> _screens;
  // Outlives the building controller, which opens it.
  std::unique_ptr<progression::LevelUpWindow> _levelUpWindow;
  // Outlives the building controller, which asks it to re-read the level; its windows queue in the screens'.
  std::unique_ptr<progression::ProfileView> _profileView;
  Connection _profileViewOnLoad;
  // Made before the building controller, which places buildings on it, and destroyed after it.
  std::unique_ptr<roads::RoadController> _roadController;
  std::unique_ptr<economy::BuildController> _buildController;
  std::unique_ptr<routes::RouteController> _routeController;
  // Loaded by the world and destroyed before the people it raises and the input gate its window closes.
  std::unique_ptr<progression::ColonistController> _colonistController;
  // Queued in the screens' windows after a catch-up; reads the controllers above.
  std::unique_ptr<progression::AwayView> _awayView;
  Connection _awayOnCatchUp;
  std::unique_ptr<MapWorld> _world;
  // Sells for the controllers above and is destroyed before them; the shop is unwired from it first.
  std::unique_ptr<platform::Store> _ownPurchaseStore;
  std::unique_ptr<monetisation::PurchaseManager> _purchaseManager;
  std::unique_ptr<ReferrerManager> _referrerManager;
  // The quests read every controller above and are destroyed before them.
  std::unique_ptr<TutorialParts> _tutorials;
  std::unique_ptr<progression::GameQuestWorld> _questWorld;
  std::unique_ptr<progression::GameQuestInput> _questInput;
  std::unique_ptr<progression::QuestsController> _questsController;
  Connection _questsOnGameLoaded;
  std::unique_ptr<QuestBorderPointers> _questBorderPointers;
  // Reads the vehicles and opens its alert in the screens; destroyed before both.
  std::unique_ptr<platform::LocalNotifications> _ownNotifications;
  std::unique_ptr<monetisation::NotificationManager> _notificationManager;
  Connection _notificationsOnLoaded;
  Connection _continuedElsewhere;
};

}  // namespace quorvale::game
