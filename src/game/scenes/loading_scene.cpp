#include "game/scenes/loading_scene.h"

#include "base/log.h"
#include "common/epoch.h"
#include "common/stored_keys.h"
#include "common/utils.h"
#include "game/net/auth_manager.h"
#include "game/net/http_network_manager.h"
#include "game/net/network_manager.h"

namespace quorvale::game {

namespace {

// The bonus message in the interface language; English for every language the server writes no text for.
const std::string& BonusText(const NetworkBonus& bonus, const std::string& language) {
  if (language == "Russian" && !bonus.textRu.empty()) {
    return bonus.textRu;
  }
  if (language == "German" && !bonus.textDe.empty()) {
    return bonus.textDe;
  }
  return bonus.textEn;
}

}  // namespace

void LoadingScene::Start() {
  auto& store = _services.store;
  _firstRun = store.GetInt(FIRST_RUN, 1) == 1;
  _sceneName = MAIN_SCENE;
  if (_firstRun) {
    // Not flushed here: the flag becomes durable with the first game the main scene stores, so a first run killed
    // before it stored one is still the first run next time (and offers the server's game again).
    store.SetInt(FIRST_RUN, 0);
  }
  if (_services.network != nullptr) {
    _services.network->SetUploadDisabled(false);
  }
  Load();
}

void LoadingScene::Load() {
  if (_services.network == nullptr) {
    TryBonusDialog();
    return;
  }
  _state = State::Downloading;
  _services.network->GetSave(common::Utils::DeviceId(_services.gameServices, _services.store),
                             [this, alive = std::weak_ptr<bool>(_alive)] {
                               if (!alive.expired()) {
                                 AfterDownload();
                               }
                             });
}

void LoadingScene::AfterDownload() {
  const auto& save = _services.network->Save();
  if (_firstRun && save && CheckSaveDate(_services.store, &*save)) {
    ShowChooseGameDialog(*save);
    return;
  }
  TryBonusDialog();
}

void LoadingScene::ShowChooseGameDialog(const NetworkLoad& save) {
  _state = State::Choosing;
  const auto& localization = _services.localization;
  AlertDialog dialog;
  dialog.title = localization.Get(AuthManager::TERM_CHOOSE_TITLE);
  dialog.text = AuthManager::ChooseGameText(localization, save);
  dialog.dismissible = false;
  const std::string id = save._id;
  const std::string owner = save.deviceId;
  const std::weak_ptr<bool> alive = _alive;
  dialog.buttons.push_back({localization.Get(TERM_NEW_GAME), [this, alive, id, owner] {
                              if (alive.expired()) {
                                return;
                              }
                              log::Info("Starting afresh instead of the server's game {}", id);
                              _services.network->NewGame(id, owner);
                              // An empty record: the main scene neither applies it nor pays a bonus from it.
                              _services.network->SetSave(NetworkLoad::FromId(id));
                              LoadMain();
                            }});
  dialog.buttons.push_back({localization.Get(TERM_CONTINUE), [this, alive] {
                              if (alive.expired()) {
                                return;
                              }
                              _sceneName = MAIN_SCENE;
                              TryBonusDialog();
                            }});
  _services.alerts.Show(std::move(dialog));
}

void LoadingScene::TryBonusDialog() {
  const std::optional<NetworkLoad>* save = _services.network != nullptr ? &_services.network->Save() : nullptr;
  if (save == nullptr || !*save || !(*save)->bonus || (*save)->bonus->textEn.empty()) {
    LoadMain();
    return;
  }
  _state = State::Confirming;
  const auto& localization = _services.localization;
  AlertDialog dialog;
  dialog.title = localization.Get(TERM_NOTIFICATION);
  dialog.text = BonusText(*(*save)->bonus, localization.CurrentLanguage());
  dialog.dismissible = false;
  dialog.buttons.push_back({localization.Get(TERM_OK), [this, alive = std::weak_ptr<bool>(_alive)] {
                              if (!alive.expired()) {
                                LoadMain();
                              }
                            }});
  _services.alerts.Show(std::move(dialog));
}

void LoadingScene::LoadMain() {
  _state = State::LoadingMain;
  // Recorded after the download has set the game's clock, so that later downloads are judged in the same time. It
  // reaches the disk with the first game's records, in one transaction, like the first-run flag.
  auto& store = _services.store;
  if (store.GetInt(keys::START_DATE, 0) == 0) {
    store.SetInt(keys::START_DATE, common::Epoch::Current());
  }
  if (_services.loadScene) {
    _services.loadScene(_sceneName);
  }
}

}  // namespace quorvale::game
