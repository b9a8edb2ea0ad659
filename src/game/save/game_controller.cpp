#include "game/save/game_controller.h"

#include <chrono>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "common/epoch.h"
#include "common/stored_keys.h"
#include "common/string_compressor.h"
#include "common/utils.h"
#include "economy/global_resource.h"
#include "economy/resource_json.h"
#include "game/save/preferences.h"
#include "game/save/save_backups.h"
#include "game/save/saved_world.h"
#include "progression/profile.h"
#include "progression/profile_view.h"
#include "services/analytics.h"

namespace quorvale::game {

namespace {

constexpr std::string_view BANKS = "Banks";

struct StoredGlobal {
  std::string name;
  int32_t count;
  int32_t capacity;
};

// A stored list whose entries are not all well-formed is read as missing: applying half of it would leave
// capacities from two different games.
std::optional<std::vector<StoredGlobal>> ReadStoredGlobals(const std::string& text) {
  auto parsed = json::Parse(text, "global_resources");
  if (!parsed) {
    return std::nullopt;
  }
  if (!parsed->is_array()) {
    log::Warn("Stored global_resources is not a list; keeping the authored values");
    return std::nullopt;
  }
  std::vector<StoredGlobal> entries;
  for (const auto& entry : *parsed) {
    if (entry.is_null()) {
      continue;
    }
    auto name = json::GetString(entry, "Name");
    auto count = entry.contains("Count") ? json::GetInt(entry, "Count") : std::optional<int32_t>(0);
    auto capacity = json::GetInt(entry, "Capacity");
    if (!name || !count || !capacity) {
      log::Warn("Stored global_resources has a malformed entry; keeping the authored values");
      return std::nullopt;
    }
    entries.push_back({*name, *count, *capacity});
  }
  return entries;
}

}  // namespace

GameController::GameController(Platform platform, NetworkManager& networkManager, progression::Profile& profile,
                               std::vector<std::unique_ptr<economy::GlobalResource>> globalResources)
    : _platform(platform),
      _networkManager(networkManager),
      _profile(profile),
      _globalResources(std::move(globalResources)) {
  _appEvents = _platform.frameLoop.AppEvents().Connect([this](platform::AppEvent event) { OnAppEvent(event); });
}

GameController::~GameController() = default;

void GameController::SetAnalytics(services::Analytics* analytics) {
  _analytics = analytics;
  _profileReport.Disconnect();
  if (_analytics != nullptr) {
    // Connected before any screen follows the profile, so the report comes right after the level changed.
    _profileReport = _profile.onLevelChanged.Connect([this](int32_t level) { _analytics->ProfileLevel(level); });
  }
}

void GameController::SetProfileLevels(std::map<int32_t, progression::ProfileLevel> levels) {
  _profileLevels = std::make_unique<std::map<int32_t, progression::ProfileLevel>>(std::move(levels));
}

economy::GlobalResource* GameController::FindGlobalResource(std::string_view name) const {
  for (const auto& resource : _globalResources) {
    if (resource->Name() == name) {
      return resource.get();
    }
  }
  return nullptr;
}

void GameController::Start() {
  const auto& downloaded = _networkManager.Save();
  if (downloaded && CheckSaveDate(_platform.store, &*downloaded)) {
    SetNetworkSave(*downloaded);
  }
  {
    // The load and a new game are one transaction: each writer flushes on its own, and a kill between two of those
    // flushes would leave a first start with its vehicles stored (so it is never started again) but not its roads.
    platform::PreferenceStore::FlushHold hold(_platform.store);
    OnStarting.Emit();
    RestoreStartingRoads();
    LoadLevels();
    LoadGame();
    if (_world != nullptr && !_world->HasVehicles()) {
      NewGame();
    }
  }
  OnGameLoaded.Emit();
  InitTutorials();
  AddGlobalResourcesListening();
  if (_world != nullptr) {
    _world->StartPurchases();
  }
  CheckBonuses();

  _profileListening.clear();
  _profileListening.push_back(_profile.onExperienceChanged.Connect([this](int32_t) { SaveProfile(); }));
  _profileListening.push_back(_profile.onLevelChanged.Connect([this](int32_t level) {
    if (_profileView != nullptr) {
      _profileView->ShowLevelUpView();
    }
    ProfileLevelUp(level);
  }));
  // A downloaded game without a profile left none in the store: the profile is rebuilt from its buildings.
  if (downloaded && !downloaded->profile && !_profileStored && _profileView != nullptr &&
      _profileView->CheckProfileLevel()) {
    _profileView->AddProfileBonus();
  }
  ProfileLevelUp(_profile.Level());

  OnLoaded.Emit();
  SaveRepeating();
  _saveRepeating =
      _platform.scheduler.Repeat(SAVE_INTERVAL_SECONDS, SAVE_INTERVAL_SECONDS, [this] { SaveRepeating(); });
}

void GameController::InitTutorials() {
  if (_initTutorials) {
    _initTutorials();
  }
}

void GameController::LoadLevels() {
  if (_profileLevels) {
    _profile.SetLevels(*_profileLevels);
  }
  if (_world != nullptr) {
    _world->LoadLevels();
  }
}

void GameController::LoadGame() {
  LoadGlobalResources();
  LoadProfile();
  if (_world != nullptr) {
    _world->Load();
  }
}

void GameController::NewGame() {
  platform::PreferenceStore::FlushHold hold(_platform.store);
  if (_world != nullptr) {
    _world->NewGamePurchases();
  }
  RemoveGlobalResourcesListening();
  for (const auto& resource : _globalResources) {
    resource->SetCount(0);
    resource->SetCapacity(resource->DefaultCapacity());
  }
  SaveGlobalResources();
  _profile.SetExperience(0);
  _profile.SetLevel(progression::Profile::START_LEVEL);
  // The reload below reads the profile back from the store; without this an abandoned game's level would return.
  SaveProfile();
  if (_world != nullptr) {
    _world->NewGame();
  }
  if (_newGameTutorials) {
    _newGameTutorials();
  }
  LoadDefaultData();
  LoadGame();
  AddGlobalResourcesListening();
  // The default records above are written without a flush of their own; the hold's flush takes them along.
  _platform.store.Flush();
  log::Info("New game started");
  if (_analytics != nullptr) {
    _analytics->StartGame();
  }
}

void GameController::SetNetworkSave(const NetworkLoad& save) {
  log::Info("Set network save");
  auto& store = _platform.store;
  SaveBackups::Keep(store, common::Epoch::Current());
  store.SetString(keys::BUILDS, save.builds);
  if (_world != nullptr) {
    _world->ApplyNetworkHarvests(save);
  } else {
    store.SetString(keys::HARVESTS, save.harvests);
  }
  store.SetString(keys::GLOBAL_RESOURCES, save.globalResources);
  if (save.subscription) {
    store.SetInt(keys::SUBSCRIPTION, 1);
    store.SetString(Preferences::SUBSCRIPTION_DAY_REWARD_TIME, common::UtcDateTimeText(common::Epoch::Current()));
  }
  // A roads text that does not decompress is not written: the local roads are better than none.
  if (auto roads = common::StringCompressor::DecompressString(_platform.compression, save.roads)) {
    store.SetString(keys::ROADS, *roads);
  } else {
    log::Warn("Downloaded roads do not decompress; keeping the local roads");
  }
  store.SetInt(keys::TUTORIAL, 1);
  store.SetInt(keys::TUTORIAL_STEPS_ROUTE_SCROLL, 1);
  store.SetInt(keys::LAST_DATE, save.date);
  store.SetInt(keys::ROUTE_SPEEDS_COUNT, save.routeSpeedsCount);
  Preferences::SetSaveData(store, save.settings);
  if (save.profile) {
    store.SetString(keys::PROFILE, *save.profile);
  } else {
    // The local profile belongs to the game being replaced; the downloaded one is rebuilt from its buildings.
    store.DeleteKey(keys::PROFILE);
  }
  if (save.routeSpeeds) {
    store.SetString(keys::ROUTE_SPEEDS, *save.routeSpeeds);
  }
  if (save.paidColonists) {
    store.SetString(keys::COLONISTS, *save.paidColonists);
  }
  if (save.specialOffers) {
    store.SetString(keys::SPECIAL_OFFERS, *save.specialOffers);
  }
  // The statistics told of the game being replaced; the downloaded one starts its own.
  store.DeleteKey(keys::PRODUCTION_STATS);
  if (!store.Flush()) {
    log::Warn("Set network save: the downloaded game could not be stored yet; the next flush retries");
  }
}

void GameController::RestoreStartingRoads() {
  auto& store = _platform.store;
  // Only a new game writes the first roads record, and every later road edit rewrites it, so vehicles without one
  // are a first start that an older build stored in part (it flushed each record on its own). Buildings come back
  // from the default data at load; the starting roads would not.
  if (store.HasKey(keys::ROADS) || !store.HasKey(keys::HARVESTS)) {
    return;
  }
  if (auto text = _platform.dataFiles.ReadText(std::string("Save/") + std::string(keys::ROADS))) {
    log::Warn("The stored game has vehicles but no roads; the starting roads are restored");
    store.SetString(keys::ROADS, *text);
    store.Flush();
  }
}

void GameController::LoadDefaultData() {
  for (const auto& key : _savedKeys) {
    if (auto text = _platform.dataFiles.ReadText("Save/" + key)) {
      _platform.store.SetString(key, *text);
    }
  }
}

void GameController::LoadGlobalResources() {
  const std::string text = _platform.store.GetString(SAVE_RESOURCES_KEY, "");
  if (text.empty()) {
    return;
  }
  auto stored = ReadStoredGlobals(text);
  if (!stored || stored->empty()) {
    return;
  }
  bool hasBanks = false;
  for (const auto& entry : *stored) {
    economy::GlobalResource* live = FindGlobalResource(entry.name);
    if (live == nullptr) {
      continue;
    }
    // People and electricity are rebuilt by their users as the world loads; only the currency is kept.
    live->SetCount(entry.name == BANKS ? entry.count : 0);
    live->SetCapacity(entry.capacity);
    hasBanks = hasBanks || entry.name == BANKS;
  }
  if (!hasBanks) {
    if (auto* banks = FindGlobalResource(BANKS)) {
      banks->SetCount(0);
    }
  }
}

std::string GameController::GlobalResourcesText() const {
  return json::Dump(economy::ToJson(_globalResources, _platform.localization));
}

void GameController::SaveGlobalResources() {
  if (_disableSave) {
    return;
  }
  _lastSaveGR.Save(_platform.store, GlobalResourcesText());
}

void GameController::AddGlobalResourcesListening() {
  RemoveGlobalResourcesListening();
  for (const auto& resource : _globalResources) {
    _globalResourceListening.push_back(resource->OnCapacityChanged.Connect([this] { SaveGlobalResources(); }));
  }
}

void GameController::RemoveGlobalResourcesListening() {
  _globalResourceListening.clear();
}

void GameController::LoadProfile() {
  const std::string text = _platform.store.GetString(SAVE_PROFILE_KEY, "");
  _profileStored = !text.empty();
  if (text.empty()) {
    _profile.Set(progression::Profile::START_LEVEL, 0);
    return;
  }
  auto stored = progression::Profile::FromJsonText(text);
  if (stored) {
    _profile.Set(*stored);
  } else {
    _profile.Set(progression::Profile::START_LEVEL, 0);
  }
}

void GameController::ProfileLevelUp(int32_t level) {
  if (_world != nullptr) {
    _world->ProfileLevelUp(level);
  }
}

void GameController::SaveProfile() {
  if (_disableSave) {
    return;
  }
  _lastSaveProfile.Save(_platform.store, _profile.ToJsonText());
}

void GameController::SaveRepeating() {
  // Every record that changed reaches the disk in one commit: a commit costs far more than writing one more record,
  // and a kill between two of them would store a world whose buildings and vehicles disagree.
  platform::PreferenceStore::FlushHold hold(_platform.store);
  _platform.store.SetInt(SAVE_LAST_DATE, common::Epoch::Current());
  if (_world != nullptr) {
    _world->SavePeriodic();
  }
  SaveGlobalResources();
}

void GameController::SaveAll() {
  {
    platform::PreferenceStore::FlushHold hold(_platform.store);
    _platform.store.SetInt(SAVE_LAST_DATE, common::Epoch::Current());
    if (_world != nullptr) {
      _world->SaveFull();
    }
    SaveGlobalResources();
    SaveProfile();
    // The writers flush only when their text changed; the stamp above must reach the disk before the game goes away.
    _platform.store.Flush();
  }
  UploadSave();
}

void GameController::UploadSave() {
  const int32_t now = common::Epoch::Current();
  if (!(_lastUploadTime < now - UPLOAD_INTERVAL_SECONDS)) {
    return;
  }
  _lastUploadTime = now;
  NetworkSave record;
  record.deviceId = common::Utils::DeviceId(_platform.gameServices, _platform.store);
  record.roads = common::StringCompressor::CompressString(_platform.compression, "[]");
  if (_world != nullptr) {
    _world->FillUpload(record);
  }
  record.globalResources = GlobalResourcesText();
  record.settings = Preferences::GetSaveData(_platform.store);
  record.profile = _profile.ToJsonText();
  record.subscription = _platform.store.GetInt(keys::SUBSCRIPTION, 0) == 1;
  _networkManager.UploadSave(std::move(record));
}

void GameController::CheckBonuses() {
  const auto& downloaded = _networkManager.Save();
  if (!downloaded || !downloaded->bonus || _world == nullptr) {
    return;
  }
  _world->ApplyBonus(*downloaded->bonus);
}

void GameController::CheckContinuedElsewhere() {
  const int32_t leftAt = std::exchange(_leftAt, 0);
  if (leftAt == 0) {
    return;
  }
  // While this game was away another device of the same account may have gone on with it; the server's copy says.
  // Its own upload on leaving carries about that date, so only a copy saved well after it counts.
  _networkManager.RefreshSave(common::Utils::DeviceId(_platform.gameServices, _platform.store),
                              [this, leftAt, alive = std::weak_ptr<bool>(_alive)] {
                                if (alive.expired()) {
                                  return;
                                }
                                const auto& copy = _networkManager.Save();
                                if (copy && copy->date > leftAt + SAVE_DATE_MARGIN_SECONDS) {
                                  log::Info("The server's game was saved at {}, after this one was left at {}",
                                            copy->date, leftAt);
                                  _continuedSince = leftAt;
                                  OnContinuedElsewhere.Emit();
                                }
                              });
}

void GameController::YieldToServerCopy() {
  if (_continuedSince != 0) {
    _platform.store.SetInt(SAVE_LAST_DATE, _continuedSince);
    _platform.store.Flush();
  }
}

void GameController::OnAppEvent(platform::AppEvent event) {
  switch (event) {
    case platform::AppEvent::FocusLost:
    case platform::AppEvent::Paused:
      SaveAll();
      _leftAt = _platform.store.GetInt(SAVE_LAST_DATE, 0);
      break;
    case platform::AppEvent::Quitting:
      SaveAll();
      break;
    case platform::AppEvent::FocusGained:
      if (_world != nullptr) {
        _world->OnFocusGained();
      }
      CheckContinuedElsewhere();
      break;
    case platform::AppEvent::Resumed:
      break;
  }
}

}  // namespace quorvale::game
