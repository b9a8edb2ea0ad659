#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/stored_keys.h"
#include "game/save/network_records.h"
#include "game/scenes/alert_presenter.h"
#include "platform/game_services.h"
#include "platform/localization.h"
#include "platform/preference_store.h"

namespace quorvale::game {

class HttpNetworkManager;

// What runs before the main scene: the download of the server's copy, the first-run choice between that copy and a
// fresh game, the server's bonus message, and then the main scene.
class LoadingScene {
 public:
  static constexpr std::string_view FIRST_RUN = keys::FIRST_RUN;
  static constexpr std::string_view MAIN_SCENE = "Main";
  static constexpr std::string_view TERM_NEW_GAME = "Settings/AlertNewGameBtn1";
  static constexpr std::string_view TERM_CONTINUE = "Settings/AlertNewGameBtn2";
  static constexpr std::string_view TERM_NOTIFICATION = "AlertDialogNotification";
  static constexpr std::string_view TERM_OK = "AlertDialogOk";

  enum class State { Created, Downloading, Choosing, Confirming, LoadingMain };

  struct Services {
    platform::PreferenceStore& store;
    const platform::GameServices& gameServices;
    const platform::Localization& localization;
    AlertPresenter& alerts;
    // The save server's client; none when no server is configured, and the game starts from the local state at once.
    HttpNetworkManager* network;
    // Loads the named scene.
    std::function<void(std::string_view scene)> loadScene;
  };

  explicit LoadingScene(Services services) : _services(std::move(services)) {}
  LoadingScene(const LoadingScene&) = delete;
  LoadingScene& operator=(const LoadingScene&) = delete;

  // Reads and clears "FirstRun", then starts the download. The desktop's sign-in has nothing to wait for.
  void Start();

  State GetState() const { return _state; }
  bool FirstRun() const { return _firstRun; }

 private:
  void Load();
  void AfterDownload();
  void ShowChooseGameDialog(const NetworkLoad& save);
  void TryBonusDialog();
  void LoadMain();

  Services _services;
  State _state = State::Created;
  bool _firstRun = false;
  std::string _sceneName{MAIN_SCENE};
  // The download's answer and the dialogs' buttons may come after this scene is gone: the network manager and the
  // alert presenter outlive scenes.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quorvale::game
