#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "game/net/http_network_manager.h"
#include "game/save/network_records.h"
#include "game/scenes/alert_presenter.h"
#include "platform/game_services.h"
#include "platform/localization.h"
#include "platform/preference_store.h"

namespace quorvale::game {

class GameController;

// The result of linking a social account: the connect buttons' texts, and the dialog in which the player chooses
// between the game on this device and the one stored for the account.
class AuthManager {
 public:
  static constexpr std::string_view TERM_CONNECT = "Settings/BtnConnect";
  static constexpr std::string_view TERM_CONNECTED = "Settings/BtnConnected";
  static constexpr std::string_view TERM_CHOOSE_TITLE = "Settings/AlertNewGameTitle";
  static constexpr std::string_view TERM_CHOOSE_TEXT = "Settings/AlertNewGameText";
  static constexpr std::string_view TERM_KEEP_THIS_GAME = "Settings/AlertAuthBtn1";
  static constexpr std::string_view TERM_PLAY_ACCOUNT_GAME = "Settings/AlertNewGameBtn2";
  static constexpr std::string_view REFERRER_URL_KEY = keys::REFERRER_URL;

  struct Platform {
    platform::PreferenceStore& store;
    const platform::GameServices& gameServices;
    const platform::Localization& localization;
  };
  // What switching to the account's game needs from the flows around it.
  struct Hooks {
    std::function<void()> enableInput;
    // Loads the loading scene again; it starts the game from the store and clears UploadDisabled.
    std::function<void()> restartLoading;
  };

  AuthManager(HttpNetworkManager& network, GameController& gameController, AlertPresenter& alerts, Platform platform,
              Hooks hooks);
  ~AuthManager();
  AuthManager(const AuthManager&) = delete;
  AuthManager& operator=(const AuthManager&) = delete;

  // The buttons' texts from the held saved game's linked accounts.
  void Start();

  bool IsFacebookLogined() const { return false; }
  bool IsGoogleLogined() const;
  bool IsAppleLogined() const;

  // The connect buttons: no sign-in is started; Google and Apple show the linked state again.
  void LoginFb();
  void LoginGoogle();
  void LoginApple();

  // Links `network`'s account to this player. If the account already holds this very game, its button shows
  // "connected"; otherwise the player chooses which game to keep.
  void AuthRequest(const std::string& network, const std::string& accessToken, const std::string& fbid);
  void ShowChooseGameDialog(const NetworkLoad& save);
  // The choose-game dialog's text with "{id}", "{level}", "{cans}" and "{date}" (UTC) filled in from `save`.
  std::string ChooseGameText(const NetworkLoad& save) const { return ChooseGameText(_platform.localization, save); }
  // The same text for any dialog that offers a downloaded game (the loading scene's first-run choice too).
  static std::string ChooseGameText(const platform::Localization& localization, const NetworkLoad& save);

  const std::string& FacebookButtonText() const { return _facebookText; }
  const std::string& GoogleButtonText() const { return _googleText; }
  const std::string& AppleButtonText() const { return _appleText; }
  Signal<> OnButtonsChanged;

 private:
  void SetButton(std::string& text, bool connected);
  void KeepThisGame(const NetworkLoad& save);
  void PlayAccountGame(const NetworkLoad& save);

  HttpNetworkManager& _network;
  GameController& _gameController;
  AlertPresenter& _alerts;
  Platform _platform;
  Hooks _hooks;
  std::string _facebookText;
  std::string _googleText;
  std::string _appleText;
  // Answers may arrive after this manager is gone (the network manager outlives scenes).
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quorvale::game
