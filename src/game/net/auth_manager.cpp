/*
 * Links a social account to the player and settles which saved game survives when the account
 * already holds another one. The answer to a link request is compared with the save the network
 * manager holds: the same id marks the button as connected, a different one opens a dialog with
 * two choices. Keeping this game resets the account's game on the server, while playing the
 * account's game hands that save to the game controller and restarts loading. Network and dialog
 * callbacks hold a weak reference to a shared flag, so they do nothing once the manager is
 * destroyed.
 */
#include "game/net/auth_manager.h"

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "common/epoch.h"
#include "common/utils.h"
#include "game/save/game_controller.h"

namespace quorvale::game {

namespace {

// The member pointer picks which account field to test. A missing save, a save without account
// data, an absent field and an empty string all count as not linked.
bool HasAccount(const std::optional<NetworkLoad>& save, std::optional<std::string> Auth::*account) {
  return save && save->auth && ((*save->auth).*account).has_value() && !((*save->auth).*account)->empty();
}

// The profile is itself JSON text inside the save. If it is absent, unreadable or has no level,
// the result is empty and the dialog shows nothing in the level's place.
std::string ProfileLevelText(const NetworkLoad& save) {
  if (!save.profile) {
    return "";
  }
  auto parsed = json::Parse(*save.profile, "account profile");
  if (!parsed || !parsed->is_object()) {
    return "";
  }
  auto level = json::GetInt(*parsed, "Level");
  return level ? std::to_string(*level) : "";
}

// Takes the first entry named "Banks" from the stored list. A list that does not parse, has no
// such entry or gives it no count yields "0", so the dialog still shows a number.
std::string BanksText(const NetworkLoad& save) {
  auto parsed = json::Parse(save.globalResources, "account global resources");
  if (parsed && parsed->is_array()) {
    for (const auto& entry : *parsed) {
      if (entry.is_object() && json::GetString(entry, "Name") == "Banks") {
        return std::to_string(json::GetInt(entry, "Count").value_or(0));
      }
    }
  }
  return "0";
}

// One pass, so a value that happens to contain a placeholder is not filled in again.
std::string Fill(std::string_view text, const std::vector<std::pair<std::string_view, std::string>>& values) {
  // At each position the first matching placeholder is replaced, otherwise one character is
  // copied. With {level} set to 7, "Lv {level}!" becomes "Lv 7!". Placeholders must not be empty,
  // because an empty one would match without moving forward.
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    bool replaced = false;
    for (const auto& [placeholder, value] : values) {
      if (text.substr(at, placeholder.size()) == placeholder) {
        out += value;
        at += placeholder.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      out.push_back(text[at++]);
    }
  }
  return out;
}

}  // namespace

AuthManager::AuthManager(HttpNetworkManager& network, GameController& gameController, AlertPresenter& alerts,
                         Platform platform, Hooks hooks)
    : _network(network),
      _gameController(gameController),
      _alerts(alerts),
      _platform(platform),
      _hooks(std::move(hooks)) {
  const std::string connect = _platform.localization.Get(TERM_CONNECT);
  _facebookText = connect;
  _googleText = connect;
  _appleText = connect;
}

AuthManager::~AuthManager() {
  *_alive = false;
}

// Reads the linked state from the save held at this moment, so call it once that save is there.
// The signal fires a single time, after all three texts are set.
void AuthManager::Start() {
  _facebookText = _platform.localization.Get(TERM_CONNECT);
  _googleText = _platform.localization.Get(IsGoogleLogined() ? TERM_CONNECTED : TERM_CONNECT);
  _appleText = _platform.localization.Get(IsAppleLogined() ? TERM_CONNECTED : TERM_CONNECT);
  OnButtonsChanged.Emit();
}

bool AuthManager::IsGoogleLogined() const {
  return HasAccount(_network.Save(), &Auth::Google);
}

bool AuthManager::IsAppleLogined() const {
  return HasAccount(_network.Save(), &Auth::Apple);
}

void AuthManager::LoginFb() {
  log::Info("Auth: Facebook sign-in is not available");
}

void AuthManager::LoginGoogle() {
  SetButton(_googleText, IsGoogleLogined());
}

void AuthManager::LoginApple() {
  SetButton(_appleText, IsAppleLogined());
}

void AuthManager::SetButton(std::string& text, bool connected) {
  text = _platform.localization.Get(connected ? TERM_CONNECTED : TERM_CONNECT);
  OnButtonsChanged.Emit();
}

// The button changes only on a successful answer with a matching id. A failed request never
// reaches this callback, so the texts stay as they were.
void AuthManager::AuthRequest(const std::string& network, const std::string& accessToken, const std::string& fbid) {
  const std::string deviceId = common::Utils::DeviceId(_platform.gameServices, _platform.store);
  std::weak_ptr<bool> alive = _alive;
  _network.Auth(network, deviceId, accessToken, fbid, [this, alive, network](const NetworkLoad& record) {
    if (alive.expired()) {
      return;
    }
    // With no save held there is nothing to match, so the player is asked, just as for a different
    // id.
    const auto& held = _network.Save();
    if (held && held->_id == record._id) {
      if (network == "facebook") {
        SetButton(_facebookText, true);
      } else if (network == "google") {
        SetButton(_googleText, true);
      } else if (network == "apple") {
        SetButton(_appleText, true);
      }
      return;
    }
    ShowChooseGameDialog(record);
  });
}

std::string AuthManager::ChooseGameText(const platform::Localization& localization, const NetworkLoad& save) {
  const std::string date = fmt::format("{:%Y-%m-%d %H:%M:%S}", common::Epoch::FromSeconds(save.date));
  return Fill(localization.Get(TERM_CHOOSE_TEXT),
              {{"{id}", save._id}, {"{level}", ProfileLevelText(save)}, {"{cans}", BanksText(save)}, {"{date}", date}});
}

// The dialog cannot be dismissed, so the player has to pick one of the games. Each button keeps
// its own copy of the save, because the caller's record may be gone by the time it is pressed.
void AuthManager::ShowChooseGameDialog(const NetworkLoad& save) {
  AlertDialog dialog;
  dialog.title = _platform.localization.Get(TERM_CHOOSE_TITLE);
  dialog.text = ChooseGameText(save);
  dialog.dismissible = false;
  std::weak_ptr<bool> alive = _alive;
  dialog.buttons.push_back({_platform.localization.Get(TERM_KEEP_THIS_GAME), [this, alive, save] {
                              if (!alive.expired()) {
                                KeepThisGame(save);
                              }
                            }});
  dialog.buttons.push_back({_platform.localization.Get(TERM_PLAY_ACCOUNT_GAME), [this, alive, save] {
                              if (!alive.expired()) {
                                PlayAccountGame(save);
                              }
                            }});
  _alerts.Show(std::move(dialog));
}

void AuthManager::KeepThisGame(const NetworkLoad& save) {
  // The account's stored game is reset on the server and this device's game becomes the account's.
  _network.NewGame(save._id, save.deviceId);
  // The account's record becomes the held save, so a later link request that returns the same id
  // is recognised as this game.
  _network.SetSave(save);
}

void AuthManager::PlayAccountGame(const NetworkLoad& save) {
  _platform.store.DeleteKey(REFERRER_URL_KEY);
  _gameController.SetNetworkSave(save);
  // The loading scene must download the account's game before anything uploads this device's game over it.
  _network.SetUploadDisabled(true);
  // Both hooks are optional. Input is enabled before loading restarts, and the save and the upload
  // block are already in place by then.
  if (_hooks.enableInput) {
    _hooks.enableInput();
  }
  if (_hooks.restartLoading) {
    _hooks.restartLoading();
  }
}

}  // namespace quorvale::game
