/*
 * Builds the game's object graph in dependency order and hands it back as one owner. The authored
 * content is loaded first, and a failure there is logged, copied to the caller's error text if one
 * was given, and answered with null. Then the network, profile and game controller are made, and
 * after them the map's controllers, which borrow references to the catalogue and to the game
 * controller's resources. Connecting the world to the game controller comes last, once both exist.
 */
#include "game/game_installer.h"

#include "base/log.h"
#include "economy/build_catalogue.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/map_content.h"
#include "economy/recording_collaborators.h"
#include "economy/resource_content.h"
#include "economy/resource_manager.h"
#include "progression/profile.h"

namespace quorvale::game {

// The result is either complete or null: on an early return the local owner destroys whatever was
// already built. The error text is written on failure alone, so a caller should test the pointer
// rather than the string.
std::unique_ptr<GameInstaller> GameInstaller::Create(PlatformServices platform,
                                                     NetworkManager* networkManager,
                                                     std::string* error) {
  std::unique_ptr<GameInstaller> installer(new GameInstaller());
  std::string reason;
  installer->_resourceManager = economy::ResourceManager::LoadCatalogue(platform.dataFiles, &reason);
  if (!installer->_resourceManager) {
    log::Error("The game cannot start: {}", reason);
    if (error != nullptr) {
      *error = reason;
    }
    return nullptr;
  }
  // Kept in a local because the game controller takes the list over by move further down; it is
  // not to be read after that.
  auto globalResources = economy::LoadAuthoredGlobalResources(platform.dataFiles, &reason);
  if (!globalResources) {
    log::Error("The game cannot start: {}", reason);
    if (error != nullptr) {
      *error = reason;
    }
    return nullptr;
  }
  // The catalogue is loaded against the resource manager, so the resources have to be loaded
  // first.
  installer->_buildCatalogue = economy::BuildCatalogue::Load(platform.dataFiles, *installer->_resourceManager, &reason);
  // The map is read only when the catalogue loaded. A failed catalogue therefore also ends in the
  // single check below, with its own reason still in place.
  auto map = installer->_buildCatalogue ? economy::LoadMapContent(platform.dataFiles, &reason) : std::nullopt;
  if (!map) {
    log::Error("The game cannot start: {}", reason);
    if (error != nullptr) {
      *error = reason;
    }
    return nullptr;
  }
  // With no network given, the installer makes an offline one and owns it, so the code below can
  // use a reference in both cases. A network passed in stays the caller's and has to outlive the
  // installer.
  if (networkManager == nullptr) {
    installer->_offlineNetwork = std::make_unique<OfflineNetworkManager>();
    networkManager = installer->_offlineNetwork.get();
  }
  installer->_networkManager = networkManager;
  installer->_profile = std::make_unique<progression::Profile>();
  installer->_gameController = std::make_unique<GameController>(
      GameController::Platform{platform.store, platform.dataFiles, platform.localization, platform.scheduler,
                               platform.frameLoop, platform.compression, platform.gameServices},
      *installer->_networkManager, *installer->_profile, std::move(*globalResources));

  GameController& game = *installer->_gameController;
  installer->_globalResourcesAccess = std::make_unique<GameGlobalResources>(game);
  installer->_buildCatalogue->SetGlobalResources(installer->_globalResourcesAccess.get());
  installer->_mapCollaborators = std::make_unique<economy::RecordingCollaborators>();
  // Nothing animates yet, so a building's animation ends as it starts and its level-up window opens at once.
  installer->_mapCollaborators->views.finishAtOnce = true;
  // The three resources are dereferenced without a check, so the authored global resources must
  // contain electricity, people and Banks.
  installer->_buildController = std::make_unique<economy::BuildController>(
      economy::BuildController::Platform{platform.store, platform.dataFiles, platform.localization},
      *installer->_buildCatalogue, installer->_mapCollaborators->Get(),
      economy::BuildController::GlobalResources{*game.FindGlobalResource(economy::GlobalResource::NAME_ELECTRICITY),
                                                *game.FindGlobalResource(economy::GlobalResource::NAME_PEOPLE),
                                                *game.FindGlobalResource(economy::GlobalResource::NAME_BANKS)},
      *map, [&game] { return game.DisableSave(); });
  installer->_world = std::make_unique<MapWorld>(platform.store, platform.dataFiles, *installer->_buildCatalogue,
                                                 *installer->_buildController);
  game.SetWorld(installer->_world.get());
  return installer;
}

GameInstaller::~GameInstaller() = default;

}  // namespace quorvale::game
