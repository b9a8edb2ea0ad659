#include "game/game_installer.h"

#include "base/log.h"
#include "economy/global_resource.h"
#include "economy/resource_content.h"
#include "economy/resource_manager.h"
#include "progression/profile.h"

namespace quorvale::game {

std::unique_ptr<GameInstaller> GameInstaller::Create(PlatformServices platform,
                                                     std::unique_ptr<NetworkManager> networkManager,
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
  auto globalResources = economy::LoadAuthoredGlobalResources(platform.dataFiles, &reason);
  if (!globalResources) {
    log::Error("The game cannot start: {}", reason);
    if (error != nullptr) {
      *error = reason;
    }
    return nullptr;
  }
  installer->_networkManager = networkManager ? std::move(networkManager) : std::make_unique<OfflineNetworkManager>();
  installer->_profile = std::make_unique<progression::Profile>();
  installer->_gameController = std::make_unique<GameController>(
      GameController::Platform{platform.store, platform.dataFiles, platform.localization, platform.scheduler,
                               platform.frameLoop, platform.compression, platform.gameServices},
      *installer->_networkManager, *installer->_profile, std::move(*globalResources));
  return installer;
}

GameInstaller::~GameInstaller() = default;

}  // namespace quorvale::game
