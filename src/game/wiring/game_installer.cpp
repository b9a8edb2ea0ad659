/*
 * Builds the main scene's object graph and takes it down again. Create loads the shipped content
 * first and returns null when a load fails, then supplies default implementations for optional
 * platform parts. Services and screens are constructed before the controllers that refer to them,
 * and links that run the other way are closed by later Wire and Set calls. Work that needs a
 * started or loaded game is left to handlers on the game controller's signals. Teardown follows
 * the reverse of the member order, except for the shop and road mode, which the destructor handles
 * first.
 */
#include "game/wiring/game_installer.h"

#include "base/log.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/map_content.h"
#include "economy/resource_content.h"
#include "economy/resource_manager.h"
#include "economy/terrain_tiles.h"
#include "game/net/referrer_manager.h"
#include "game/wiring/building_screens.h"
#include "game/wiring/game_services.h"
#include "game/wiring/quest_border_pointers.h"
#include "game/wiring/road_mode_parts.h"
#include "game/wiring/route_parts.h"
#include "game/wiring/scene_screens.h"
#include "game/wiring/tutorial_parts.h"
#include "monetisation/notification_manager.h"
#include "monetisation/purchase_manager.h"
#include "platform/local_notifications.h"
#include "platform/runtime/desktop_store.h"
#include "platform/runtime/headless_tile_map.h"
#include "platform/runtime/map_camera.h"
#include "platform/runtime/pointer_state.h"
#include "platform/runtime/tween_player.h"
#include "progression/away_view.h"
#include "progression/colonist_controller.h"
#include "progression/level_up_window.h"
#include "progression/profile.h"
#include "progression/profile_content.h"
#include "progression/profile_view.h"
#include "progression/quest_world.h"
#include "progression/quests_controller.h"
#include "roads/input_controller.h"
#include "roads/road_commands.h"
#include "roads/road_controller.h"
#include "roads/road_editing.h"
#include "routes/harvest_content.h"
#include "routes/route_controller.h"

namespace quorvale::game {

namespace {

// Runs a search the moment it is posted and hands its result over in the next frame, as a background worker that is
// never slower than a frame would; without threads, runs of the game replay the same.
class NextFrameTaskRunner final : public platform::TaskRunner {
 public:
  // The callback captures this, so the runner must stay at one address. _updater is declared after
  // _finished, so the queue exists before the updater is added and is destroyed after it.
  explicit NextFrameTaskRunner(platform::FrameLoop& frameLoop)
      : _updater(frameLoop.AddUpdater([this](float) { RunContinuations(); })) {}

  // The work runs on the calling thread before Post returns, but `then` waits for a later
  // RunContinuations, so a caller must not expect the result to be applied yet. When the work
  // throws a std::exception, the error is logged and `then` is dropped without being called.
  void Post(std::function<void()> work, std::function<void()> then) override {
    try {
      work();
    } catch (const std::exception& error) {
      log::Error("Background work failed: {}", error.what());
      return;
    }
    _finished.push_back(std::move(then));
  }

  void RunContinuations() override {
    // The queue is swapped out first because a continuation may post again, and pushing into the
    // vector being iterated would invalidate the loop. With two continuations ready and the first
    // posting one more, this call runs two and leaves Pending() at 1.
    auto ready = std::exchange(_finished, {});
    for (auto& then : ready) {
      then();
    }
  }

  std::size_t Pending() const override { return _finished.size(); }

 private:
  std::vector<std::function<void()>> _finished;
  Connection _updater;
};

// A run without a notification service of its own (headless, the tool, tests) leaves none behind.
class NoLocalNotifications final : public platform::LocalNotifications {
 public:
  void RegisterChannel(const platform::NotificationChannel&) override {}
  void Schedule(const platform::LocalNotification&, const std::string&) override {}
  void CancelAll() override {}
};

// Returns null so that a failed load in Create ends in a single return statement. The half-built
// installer is destroyed on that return, which is why its destructor has to cope with members that
// are still null.
std::unique_ptr<GameInstaller> CannotStart(const std::string& reason, std::string* error) {
  log::Error("The game cannot start: {}", reason);
  if (error != nullptr) {
    *error = reason;
  }
  return nullptr;
}

}  // namespace

GameInstaller::~GameInstaller() {
  // The services are still null when Create gave up while loading content. Otherwise the shop is
  // unwired now, because it belongs to the services, which outlive the purchase manager and build
  // controller it was wired to.
  if (_services) {
    _services->shop.Unwire();
  }
  // Road mode goes first: it works on the roads, buildings and vehicles, which the screens outlive.
  if (_roadMode) {
    // Editing was given the price and is therefore reset before it. Left to member order, both
    // would go with _roadMode, which is declared before the road, build and route controllers and
    // so is destroyed after them.
    _roadMode->editing.reset();
    _roadMode->price.reset();
    // The overlays follow the exploration lab, which goes with the building controller.
    _roadMode->territories.reset();
  }
}

// Defined here because the header only forward-declares BuildingScreens, and reaching its member
// needs the full type. Call it only on an installer that Create returned.
economy::PlacementTool& GameInstaller::placementTool() {
  return _buildingScreens->placementTool;
}

std::unique_ptr<GameInstaller> GameInstaller::Create(PlatformServices platform, NetworkManager* networkManager,
                                                     std::string* error) {
  // The constructor is private, so std::make_unique cannot reach it. The object keeps its heap
  // address when the pointer is returned, which the catch-up handler below relies on.
  std::unique_ptr<GameInstaller> installer(new GameInstaller());
  std::string reason;
  // The resource catalogue comes first because the building, road and harvest loaders take it as
  // an argument.
  installer->_resourceManager = economy::ResourceManager::LoadCatalogue(platform.dataFiles, &reason);
  if (!installer->_resourceManager) {
    return CannotStart(reason, error);
  }
  auto globalResources = economy::LoadAuthoredGlobalResources(platform.dataFiles, &reason);
  if (!globalResources) {
    return CannotStart(reason, error);
  }
  // From here to the profile content, a load runs only if the one before it succeeded. If the map
  // fails, the road, harvest and profile loads are skipped, `reason` still holds the map's
  // message, and the single check on profileContent reports it.
  installer->_buildCatalogue = economy::BuildCatalogue::Load(platform.dataFiles, *installer->_resourceManager, &reason);
  auto map = installer->_buildCatalogue ? economy::LoadMapContent(platform.dataFiles, &reason) : std::nullopt;
  auto roadContent =
      map ? roads::LoadRoadContent(platform.dataFiles, *installer->_resourceManager, &reason) : std::nullopt;
  auto harvestCatalogue = roadContent
                              ? routes::LoadHarvestCatalogue(platform.dataFiles, *installer->_resourceManager, &reason)
                              : std::nullopt;
  const economy::ResourceManager& catalogue = *installer->_resourceManager;
  const auto& globals = *globalResources;
  // The predicate accepts a name known either as a catalogue resource or as a global one. It reads
  // `globals`, so this load has to run before the global resources are moved into the game
  // controller.
  auto profileContent = harvestCatalogue ? progression::LoadProfileContent(
                                               platform.dataFiles,
                                               [&catalogue, &globals](std::string_view name) {
                                                 return catalogue.Get(name) != nullptr ||
                                                        economy::FindGlobalResource(globals, name) != nullptr;
                                               },
                                               &reason)
                                         : std::nullopt;
  if (!profileContent) {
    return CannotStart(reason, error);
  }
  auto questContent = harvestCatalogue ? progression::LoadQuestContent(platform.dataFiles, &reason) : std::nullopt;
  if (!questContent) {
    return CannotStart(reason, error);
  }
  auto productCatalogue = monetisation::ProductCatalogue::Load(platform.dataFiles, &reason);
  if (!productCatalogue) {
    return CannotStart(reason, error);
  }
  auto tutorialContent = progression::LoadTutorialContent(platform.dataFiles, &reason);
  if (!tutorialContent) {
    return CannotStart(reason, error);
  }
  installer->_profileContent = std::make_unique<progression::ProfileContent>(std::move(*profileContent));
  // The caller's client is kept as a plain pointer and must outlive its use here, while the
  // offline one is owned by the installer. Either way networkManager is non-null from here on,
  // which the dereferences below depend on.
  if (networkManager == nullptr) {
    installer->_offlineNetwork = std::make_unique<OfflineNetworkManager>();
    networkManager = installer->_offlineNetwork.get();
  }
  installer->_networkManager = networkManager;
  installer->_profile = std::make_unique<progression::Profile>();
  // The global resources are handed over by move, so neither globalResources nor its alias
  // `globals` may be read after this. Later code asks the game through FindGlobalResource instead.
  installer->_gameController = std::make_unique<GameController>(
      GameController::Platform{platform.store, platform.dataFiles, platform.localization, platform.scheduler,
                               platform.frameLoop, platform.compression, platform.gameServices},
      *installer->_networkManager, *installer->_profile, std::move(*globalResources));

  GameController& game = *installer->_gameController;
  game.SetProfileLevels(installer->_profileContent->levels);

  if (platform.input == nullptr) {
    installer->_ownInput = std::make_unique<platform::PointerState>();
  }
  if (platform.camera == nullptr) {
    installer->_ownCamera = std::make_unique<platform::MapCamera>();
  }
  if (platform.tweens == nullptr) {
    auto tweens = std::make_unique<platform::TweenPlayer>();
    // The callback holds a plain pointer taken before ownership moves to _ownTweens, and that move
    // leaves the player where it is. _ownTweensUpdater is declared after _ownTweens, so the
    // connection is destroyed before the player it calls.
    installer->_ownTweensUpdater =
        platform.frameLoop.AddUpdater([player = tweens.get()](float deltaTime) { player->Advance(deltaTime); });
    installer->_ownTweens = std::move(tweens);
  }
  platform::Input& input = platform.input != nullptr ? *platform.input : *installer->_ownInput;
  platform::Camera& camera = platform.camera != nullptr ? *platform.camera : *installer->_ownCamera;
  platform::Tweens& tweens = platform.tweens != nullptr ? *platform.tweens : *installer->_ownTweens;
  installer->_inputController = std::make_unique<roads::InputController>(input, camera, platform.frameLoop);
  // The building catalogue was loaded before the game controller existed, so its access to the
  // global resources is set afterwards, ahead of the build controller that uses the catalogue.
  installer->_globalResourcesAccess = std::make_unique<GameGlobalResources>(game);
  installer->_buildCatalogue->SetGlobalResources(installer->_globalResourcesAccess.get());

  if (platform.tileMap == nullptr) {
    installer->_ownTileMap = std::make_unique<platform::HeadlessTileMap>();
  }
  installer->_tileMap = platform.tileMap != nullptr ? platform.tileMap : installer->_ownTileMap.get();
  // This is a copy, because `map` is still read below for the terrain tiles, the territory
  // overlays, the build controller and the territory centres.
  installer->_mapContent = std::make_unique<economy::MapContent>(*map);
  // The authored water, rock and forest go onto the obstacle layer before the road controller reads it, each cell's
  // picture naming its kind and the sides where the same ground goes on, so the face can draw the banks.
  for (economy::TerrainTile& tile : economy::TerrainTiles(*map)) {
    installer->_tileMap->SetTile(platform::MapLayer::Obstacle, {tile.cell.x, tile.cell.y, 0},
                                 {std::move(tile.image), {}});
  }
  if (platform.taskRunner == nullptr) {
    installer->_ownTaskRunner = std::make_unique<NextFrameTaskRunner>(platform.frameLoop);
  }
  platform::TaskRunner& taskRunner = platform.taskRunner != nullptr ? *platform.taskRunner : *installer->_ownTaskRunner;

  progression::Profile& profile = *installer->_profile;
  economy::GlobalResource& people = *game.FindGlobalResource(economy::GlobalResource::NAME_PEOPLE);
  economy::GlobalResource& electricity = *game.FindGlobalResource(economy::GlobalResource::NAME_ELECTRICITY);
  economy::GlobalResource& banks = *game.FindGlobalResource(economy::GlobalResource::NAME_BANKS);
  // A given seed is used as it is: with randomSeed 42 the route parts get 42, and with none they
  // get the result of EntropySeed().
  installer->_routeParts =
      std::make_unique<RouteParts>(game, camera, platform.randomSeed.value_or(Random::EntropySeed()));
  RouteParts& routeParts = *installer->_routeParts;
  // Filled in two stages. The screens need the territory overlays soon, while the commands, price
  // and editing need controllers that do not exist yet and are added further down.
  installer->_roadMode = std::make_unique<RoadModeParts>();
  RoadModeParts& mode = *installer->_roadMode;
  mode.territories = std::make_unique<progression::TerritoryManager>(
      progression::TerritoryManager::Platform{platform.scheduler, tweens, camera, platform.localization,
                                              platform.frameLoop},
      *installer->_inputController, *map);
  // The screens come before the controllers that report to them and are wired to those controllers below.
  installer->_services = std::make_unique<GameServices>(
      GameServices::Platform{platform.store, platform.frameLoop, platform.localization, tweens, platform.audio}, banks,
      *tutorialContent);
  GameServices& services = *installer->_services;
  if (platform.analyticsSink != nullptr) {
    services.analytics.AddSink(*platform.analyticsSink);
  }
  // The play statistics count this start as part of the game's own start, in its one store transaction.
  installer->_analyticsOnStart =
      game.OnStarting.Connect([&services, &frameLoop = platform.frameLoop] { services.analytics.Start(&frameLoop); });
  game.SetAnalytics(&services.analytics);
  installer->_screens = std::make_unique<SceneScreens>(
      SceneScreens::Platform{platform.store, platform.localization, platform.languages, platform.frameLoop, tweens,
                             camera, platform.device, platform.pictureSizes},
      services, profile, electricity, banks, routeParts, *mode.territories);
  SceneScreens& screens = *installer->_screens;

  // Copied out now because the next statement moves roadContent away, while the placement tool
  // made after it still needs the highlight tile.
  std::string markerTile = roadContent->highlightTile;
  installer->_roadController = std::make_unique<roads::RoadController>(
      roads::RoadController::Platform{platform.store, *installer->_tileMap, taskRunner, platform.scheduler},
      std::move(*roadContent), services.toasts, [&game] { return game.DisableSave(); });
  roads::RoadController& roadController = *installer->_roadController;
  // Made before the build controller, which is given the placement tool and the description
  // wrapper. The shop is reached through a callback that runs only when asked, because the shop
  // gets its own collaborators further down.
  installer->_buildingScreens = std::make_unique<BuildingScreens>(
      progression::BuildDescriptionWindow::Platform{platform.localization, platform.frameLoop},
      progression::BuildDescriptionWindow::Collaborators{
          services.bundle, screens.alerts, screens.selection,
          [&services](std::string_view page, int32_t needBanks) { services.shop.ShowShop(page, needBanks); },
          electricity, people},
      economy::BuildScrollView::Collaborators{*installer->_tileMap, screens.buildViews, screens.selection,
                                              std::move(markerTile)});
  BuildingScreens& buildingScreens = *installer->_buildingScreens;
  installer->_levelUpWindow = std::make_unique<progression::LevelUpWindow>(
      progression::LevelUpWindow::Platform{platform.localization, camera, tweens},
      progression::LevelUpWindow::Collaborators{screens.windows, *installer->_inputController, screens.selection,
                                                profile, services.bundle, *installer->_resourceManager, banks,
                                                routeParts.random, nullptr});
  progression::LevelUpWindow& levelUpWindow = *installer->_levelUpWindow;
  const economy::ResourceManager& resources = *installer->_resourceManager;
  installer->_profileView = std::make_unique<progression::ProfileView>(
      progression::ProfileView::Platform{platform.frameLoop, tweens, platform.localization},
      progression::ProfileView::Collaborators{
          profile, screens.windows, *installer->_inputController, services.analytics, services.bundle.hardCurrency,
          screens.selection, *installer->_profileContent, [&resources, &game](std::string_view name) {
            // Global resources are looked up first, so a name known to both sources gets the
            // global one's picture. A name known to neither gives an empty string.
            if (const economy::GlobalResource* global = game.FindGlobalResource(name)) {
              return global->Sprite();
            }
            const economy::Resource* resource = resources.Get(name);
            return resource != nullptr ? resource->Sprite() : std::string();
          }});
  progression::ProfileView& profileView = *installer->_profileView;
  game.SetProfileView(&profileView);
  // Closing a building's level-up leaves the menus away while the profile level-up it earned waits its turn.
  levelUpWindow.SetProfileLevelUpOpen([&profileView] { return profileView.LevelUpViewOpen(); });
  // The controller gets `descriptions` rather than the description window itself, so a request to
  // open a description does nothing while the placement tool is in build mode.
  installer->_buildController = std::make_unique<economy::BuildController>(
      economy::BuildController::Platform{platform.store, platform.dataFiles, platform.localization},
      *installer->_buildCatalogue,
      // A level-up shuts the input gate and only closing the level-up window opens it again.
      economy::BuildControllerCollaborators{roadController, *installer->_tileMap, screens.buildViews, levelUpWindow,
                                            buildingScreens.descriptions, screens.selection,
                                            *installer->_inputController, camera, buildingScreens.placementTool,
                                            profileView, screens.panelProfile, services.bundle},
      economy::BuildController::GlobalResources{electricity, people, banks}, *map,
      [&game] { return game.DisableSave(); });
  // Roads and buildings refer to each other. The road controller had to exist to construct the
  // build controller, so the link back, like the one from the territories, can only be set now.
  roadController.SetBuildController(installer->_buildController.get());
  mode.territories->Wire(*installer->_buildController);

  installer->_routeController = std::make_unique<routes::RouteController>(
      routes::RouteController::Platform{platform.store, platform.frameLoop, platform.localization, routeParts.random},
      routes::RouteController::World{*installer->_resourceManager, *installer->_buildController, roadController,
                                     *installer->_inputController, people, routeParts.state},
      routes::RouteController::Collaborators{services.bundle, screens.alerts, screens.routeScreens, routeParts.hitTest},
      std::move(*harvestCatalogue), routes::HarvestLevelTable{});
  routes::RouteController& routeController = *installer->_routeController;
  // The hit test was passed to the route controller's constructor, so its own link to that
  // controller has to follow afterwards.
  routeParts.hitTest.SetRouteController(&routeController);
  // The wiring from here on passes on the build or route controller, so it cannot move above their
  // construction. The level-up call also dereferences screens.hideMenu, which must exist by then.
  buildingScreens.Wire(*installer->_buildController, routeController, *installer->_inputController, platform.frameLoop);
  screens.WireControllers({*installer->_resourceManager, *installer->_buildController, routeController, roadController,
                           *installer->_inputController, people, banks, profile, game.OnLoaded});
  levelUpWindow.Wire({routeController.AllHarvests(), routeController.GetHarvests(), *screens.hideMenu});
  profileView.Wire(*installer->_buildController, screens.hideMenu.get());
  // The badge shows the profile as loaded, without animation, and follows it from then on.
  installer->_profileViewOnLoad = game.OnLoaded.Connect([&profileView] { profileView.Start(); });

  // Built from the controllers made so far. The colonist controller and purchase manager come
  // later and are added through SetColonists and SetPurchases, still before Create returns.
  installer->_world = std::make_unique<MapWorld>(platform.store, platform.dataFiles, platform.compression,
                                                 *installer->_resourceManager, *installer->_buildCatalogue,
                                                 *installer->_buildController, roadController, routeController);
  game.SetWorld(installer->_world.get());
  // The advert kind goes through the scene's one advert entry point, which says no advertisement can be shown.
  installer->_colonistController = std::make_unique<progression::ColonistController>(
      progression::ColonistController::Platform{platform.store, platform.frameLoop, tweens, platform.localization},
      progression::ColonistController::Collaborators{
          people, services.bundle.hardCurrency, services.analytics, *installer->_inputController,
          [&profile] { return profile.Level(); }, [&game] { return game.DisableSave(); },
          screens.vehicleChoicePanel.get(), &screens.ads});
  installer->_world->SetColonists(installer->_colonistController.get());
  screens.peopleView->SetColonists(installer->_colonistController.get());
  // After every catch-up of time away, the player is shown what it brought.
  installer->_awayView = std::make_unique<progression::AwayView>(screens.windows, platform.localization);
  // The report is made when a catch-up happens, so it reads the buildings and paid colonists as
  // they are then. The connection is declared after the away view and the controllers it reads,
  // and is therefore destroyed before them.
  installer->_awayOnCatchUp =
      routeController.OnCaughtUp.Connect([installer = installer.get()](const routes::CatchUp& catchUp) {
        installer->_awayView->Offer(progression::MakeAwayReport(catchUp, *installer->_buildController,
                                                                installer->_colonistController->PaidColonists()));
      });

  if (platform.purchaseStore == nullptr) {
    installer->_ownPurchaseStore = std::make_unique<platform::UnavailableStore>();
  }
  platform::Store& purchaseStore =
      platform.purchaseStore != nullptr ? *platform.purchaseStore : *installer->_ownPurchaseStore;
  installer->_purchaseManager = std::make_unique<monetisation::PurchaseManager>(
      monetisation::PurchaseManager::Platform{platform.store, purchaseStore, platform.frameLoop},
      monetisation::PurchaseManager::World{*installer->_buildController, routeController, *installer->_resourceManager,
                                           profile, people, electricity, banks, [&game] { return game.GameSpeed(); },
                                           [&game](float speed) { game.SetGameSpeed(speed); },
                                           [&game] { return game.DisableSave(); }},
      monetisation::PurchaseManager::Collaborators{services.analytics, services.toasts}, std::move(*productCatalogue));
  installer->_world->SetPurchases(installer->_purchaseManager.get());
  // The shop was made with the services, before its purchase manager existed, so its collaborators
  // are supplied now. The destructor undoes this with Unwire.
  services.shop.Wire(monetisation::ShopView::Wiring{
      *installer->_purchaseManager, *installer->_buildController, *installer->_inputController, screens.windows,
      profile, screens.ads, platform.store, platform.frameLoop, platform.localization, screens.vehicleChoicePanel.get(),
      [colonists = installer->_colonistController.get()] { colonists->CloseColonistView(); }});

  const services::Services& bundle = services.bundle;
  // The order is fixed by the arguments: the price takes the commands, and editing takes the
  // price.
  mode.commands = std::make_unique<roads::RoadCommands>(roadController, *installer->_buildController, bundle.analytics);
  mode.price =
      std::make_unique<roads::RoadPrice>(roadController, *mode.commands, *installer->_buildController,
                                         *installer->_tileMap, platform.localization, tweens, camera, bundle.toasts);
  mode.editing = std::make_unique<roads::RoadEditing>(
      roadController, *installer->_buildController, *mode.price, *installer->_inputController,
      roads::RoadEditing::Platform{platform.frameLoop, taskRunner, platform.localization},
      roads::RoadEditing::Collaborators{bundle.analytics, bundle.sounds, bundle.tutorials, screens.alerts,
                                        *screens.hideMenu, *mode.territories, routeController,
                                        buildingScreens.placementTool, screens.selection});
  installer->_referrerManager =
      std::make_unique<ReferrerManager>(*installer->_networkManager, platform.store, platform.device);
  // When there is no downloaded save, the screens get nullopt; otherwise they get a copy of its
  // _id.
  const auto& downloaded = installer->_networkManager->Save();
  screens.WireRoadEditing(*mode.editing, *installer->_referrerManager,
                          downloaded ? std::optional<std::string>(downloaded->_id) : std::nullopt);

  // Holds one centre per territory in the map's own order, so index 2 is the map's third
  // territory.
  std::vector<hexmap::WorldPos> territoryCentres;
  for (const economy::MapArea& territory : map->territories) {
    territoryCentres.push_back(territory.centre);
  }
  // Completed in two steps: the quests controller below needs the dialogs, while the tutorial
  // world needs the quests controller and is added after it. This is the last use of
  // tutorialContent, so it can be moved.
  installer->_tutorials = std::make_unique<TutorialParts>(
      progression::TutorialView::Platform{platform.store, platform.frameLoop, tweens, platform.localization},
      progression::TutorialView::Collaborators{screens.windows, *installer->_inputController},
      std::move(*tutorialContent), services.tutorials, screens);
  TutorialParts& tutorials = *installer->_tutorials;
  installer->_questWorld = std::make_unique<progression::GameQuestWorld>(
      progression::GameQuestWorld::Game{*installer->_buildController, roadController, routeController,
                                        screens.selection, *screens.vehicleList, profile, std::move(territoryCentres)});
  installer->_questInput = std::make_unique<progression::GameQuestInput>(*installer->_inputController);
  installer->_questsController = std::make_unique<progression::QuestsController>(
      progression::QuestsController::Platform{platform.scheduler, tweens, platform.frameLoop, camera},
      progression::QuestsController::Collaborators{*installer->_questWorld, *installer->_questInput, screens.windows,
                                                   levelUpWindow.OnLevelUp, tutorials.dialogs, services.tutorials},
      std::move(*questContent));
  // The quests start from the loaded world, before the profile and the periodic save are wired.
  installer->_questsOnGameLoaded =
      game.OnGameLoaded.Connect([quests = installer->_questsController.get()] { quests->Init(); });
  // Takes the quests and colonist controllers, so it cannot be made any earlier, and it must exist
  // before the next call, which dereferences it.
  tutorials.world = std::make_unique<GameTutorialWorld>(GameTutorialWorld::Scene{
      *installer->_buildController, roadController, mode, routeController, *installer->_inputController, screens,
      *installer->_tileMap, installer->_questsController.get(), installer->_colonistController.get()});
  services.tutorials.Wire({*installer->_inputController, camera, *tutorials.world, tutorials.routeScreens,
                           screens.windows, installer->_mapContent->roadTutorial,
                           [&game] { return game.DisableSave(); }});
  // The step tutorials and the dialogs each keep their own switch, so the flag has to be given to
  // both.
  services.tutorials.SetDisabled(platform.noTutorials);
  tutorials.dialogs.SetDisabled(platform.noTutorials);
  // Both callbacks only run when the game controller calls them. The first hands the tutorials
  // what they need to set up; the second passes a new game on to the dialogs and then to the step
  // tutorials.
  game.SetTutorials(
      [&tutorials, &levelUpWindow, quests = installer->_questsController.get(),
       builds = installer->_buildController.get(), &screens, input = installer->_inputController.get(), &services] {
        tutorials.InitTutorials({levelUpWindow, *quests, *builds, screens.windows, *input, services.shop});
      },
      [&tutorials, &services] {
        tutorials.dialogs.NewGame();
        services.tutorials.NewGame();
      });
  // Declared after the quests controller it reads, so it is destroyed before it.
  installer->_questBorderPointers =
      std::make_unique<QuestBorderPointers>(*installer->_questsController, screens.borderPointers, screens.selection,
                                            *installer->_buildController, platform.frameLoop);

  if (platform.notifications == nullptr) {
    installer->_ownNotifications = std::make_unique<NoLocalNotifications>();
  }
  // The route speed is passed as a callback, so it is computed for a harvest when asked for and
  // not fixed during Create.
  installer->_notificationManager = std::make_unique<monetisation::NotificationManager>(
      monetisation::NotificationManager::Platform{
          platform.store, platform.frameLoop, platform.localization,
          platform.notifications != nullptr ? *platform.notifications : *installer->_ownNotifications},
      monetisation::NotificationManager::World{
          routeController.GetHarvests(),
          [&routeController](const routes::Harvest& harvest) { return routeController.GetRouteSpeed(harvest); },
          routeParts.state},
      monetisation::NotificationManager::Collaborators{screens.alerts, *installer->_inputController,
                                                       [&game, restart = platform.restartScenes] {
                                                         // Yielding comes first because the restart ends the
                                                         // scene this game controller belongs to. `restart`
                                                         // is a copy, since the `platform` parameter is gone
                                                         // once Create returns, and it may be empty, in which
                                                         // case the game yields without restarting.
                                                         game.YieldToServerCopy();
                                                         if (restart) {
                                                           restart();
                                                         }
                                                       }});
  // This handler and the next hold the manager by plain pointer. Both connections are declared
  // after the manager and so are destroyed before it.
  installer->_continuedElsewhere = game.OnContinuedElsewhere.Connect(
      [manager = installer->_notificationManager.get()] { manager->OpenAnotherDeviceDialog(); });
  installer->_notificationsOnLoaded =
      game.OnLoaded.Connect([manager = installer->_notificationManager.get()] { manager->Start(); });
  // Create itself has not told the game to start or load. The handlers connected above wait for
  // the game controller's signals, so a caller has time to use the accessors first.
  return installer;
}

}  // namespace quorvale::game
