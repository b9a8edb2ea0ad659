#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "game/net/network_manager.h"
#include "game/save/stored_record.h"
#include "platform/compression.h"
#include "platform/data_files.h"
#include "platform/frame_loop.h"
#include "platform/game_services.h"
#include "platform/localization.h"
#include "platform/preference_store.h"
#include "platform/scheduler.h"

namespace quorvale::economy {
class GlobalResource;
}
namespace quorvale::progression {
class Profile;
class ProfileView;
struct ProfileLevel;
}  // namespace quorvale::progression
namespace quorvale::services {
class Analytics;
}

namespace quorvale::game {

class SavedWorld;

// Owns the order in which the world loads, the global resources, the profile wiring and the save cycle.
class GameController {
 public:
  static constexpr std::string_view SAVE_LAST_DATE = keys::LAST_DATE;
  static constexpr std::string_view SAVE_RESOURCES_KEY = keys::GLOBAL_RESOURCES;
  static constexpr std::string_view SAVE_PROFILE_KEY = keys::PROFILE;
  static constexpr double SAVE_INTERVAL_SECONDS = 20.0;
  static constexpr int32_t UPLOAD_INTERVAL_SECONDS = 30;

  struct Platform {
    platform::PreferenceStore& store;
    const platform::DataFiles& dataFiles;
    const platform::Localization& localization;
    platform::Scheduler& scheduler;
    platform::FrameLoop& frameLoop;
    const platform::Compression& compression;
    const platform::GameServices& gameServices;
  };

  GameController(Platform platform, NetworkManager& networkManager, progression::Profile& profile,
                 std::vector<std::unique_ptr<economy::GlobalResource>> globalResources);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  // The controllers that own the rest of the saved game; none until the map's controllers exist.
  void SetWorld(SavedWorld* world) { _world = world; }
  // Where a new game and every profile level-up are reported; the scene's services come after this controller,
  // whose resources they need.
  void SetAnalytics(services::Analytics* analytics);
  // The profile's authored level table, which LoadLevels hands to the profile.
  void SetProfileLevels(std::map<int32_t, progression::ProfileLevel> levels);
  // The level badge, which opens the profile level-up windows and rebuilds a profile a downloaded game lacks.
  void SetProfileView(progression::ProfileView* view) { _profileView = view; }
  // The tutorials: the triggers registered once the world is loaded, and the markers a new game resets.
  void SetTutorials(std::function<void()> initTutorials, std::function<void()> newGameTutorials) {
    _initTutorials = std::move(initTutorials);
    _newGameTutorials = std::move(newGameTutorials);
  }
  void InitTutorials();

  // The scene start, all in one frame; ends by raising OnLoaded and starting the periodic save.
  void Start();

  void LoadLevels();
  void LoadGame();
  void NewGame();
  void SetNetworkSave(const NetworkLoad& save);
  void LoadDefaultData();
  // Gives a stored game whose first start was cut short before its roads were stored the starting roads.
  void RestoreStartingRoads();

  void LoadGlobalResources();
  void SaveGlobalResources();
  void AddGlobalResourcesListening();
  void RemoveGlobalResourcesListening();

  void LoadProfile();
  void SaveProfile();
  // Enables the vehicle tiers and road levels the profile level allows.
  void ProfileLevelUp(int32_t level);

  void SaveRepeating();
  void SaveAll();
  void UploadSave();

  // Pays the bonus of a downloaded game, on every start while the downloaded record carries one.
  void CheckBonuses();

  // The application events the face reports.
  void OnAppEvent(platform::AppEvent event);
  // Back in front after leaving: asks the server whether another device went on with the game meanwhile.
  void CheckContinuedElsewhere();

  float GameSpeed() const { return _gameSpeed; }
  void SetGameSpeed(float speed) { _gameSpeed = speed; }
  bool IsPause() const { return _isPause; }
  void SetIsPause(bool pause) { _isPause = pause; }
  bool DisableSave() const { return _disableSave; }
  void SetDisableSave(bool disable) { _disableSave = disable; }
  const std::vector<std::unique_ptr<economy::GlobalResource>>& GlobalResources() const { return _globalResources; }
  economy::GlobalResource* FindGlobalResource(std::string_view name) const;
  progression::Profile& GetProfile() const { return _profile; }

  // The global resources as stored under "global_resources".
  std::string GlobalResourcesText() const;

  // Raised first thing in Start, inside the start's one store transaction.
  Signal<> OnStarting;
  // Raised in Start once the world is loaded or a new game made, before the profile is followed.
  Signal<> OnGameLoaded;
  Signal<> OnLoaded;
  // Coming back after leaving the game, the server's copy turned out newer: another device went on with it.
  Signal<> OnContinuedElsewhere;
  // The player takes the other device's game: the stored date goes back to when this one was left, so that the
  // loading scene, started again, finds the server's copy newer and loads it.
  void YieldToServerCopy();
  // How much newer than the local game a server copy must be to count as another device's: the same margin the
  // start's download uses.
  static constexpr int32_t SAVE_DATE_MARGIN_SECONDS = 10;

 private:
  Platform _platform;
  NetworkManager& _networkManager;
  progression::Profile& _profile;
  std::vector<std::unique_ptr<economy::GlobalResource>> _globalResources;
  SavedWorld* _world = nullptr;
  services::Analytics* _analytics = nullptr;
  progression::ProfileView* _profileView = nullptr;
  std::unique_ptr<std::map<int32_t, progression::ProfileLevel>> _profileLevels;
  // Whether the last LoadProfile found a stored profile: a downloaded game that came without one has none.
  bool _profileStored = false;

  float _gameSpeed = 1.0F;
  bool _isPause = false;
  bool _disableSave = false;
  const std::vector<std::string> _savedKeys = {"roads", "builds"};
  StoredRecord _lastSaveGR{SAVE_RESOURCES_KEY};
  StoredRecord _lastSaveProfile{SAVE_PROFILE_KEY};
  int32_t _lastUploadTime = 0;

  std::vector<Connection> _globalResourceListening;
  std::vector<Connection> _profileListening;
  Connection _profileReport;
  Connection _appEvents;
  Connection _saveRepeating;
  std::function<void()> _initTutorials;
  std::function<void()> _newGameTutorials;
  // The "last_date" the save on leaving wrote; 0 while the game is in front.
  int32_t _leftAt = 0;
  int32_t _continuedSince = 0;
  // Answers of the server that come after the controller is gone find it expired.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quorvale::game
