#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/epoch.h"
#include "economy/map_build_views.h"
#include "game/wiring/game_installer.h"
#include "platform/fs/folder_data_files.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/json_localization.h"
#include "platform/testing/fake_camera.h"
#include "platform/testing/fake_device.h"
#include "platform/testing/fake_game_services.h"
#include "platform/testing/fake_local_notifications.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/recording_audio.h"
#include "platform/testing/scripted_input.h"
#include "platform/zlib/zlib_compression.h"

namespace quorvale::tests {

// The whole game on fakes with the shipped content, driven frame by frame. The wall clock follows game time, so
// "20 seconds of play" means the same to the scheduler and to Epoch.
class HeadlessGame {
 public:
  static constexpr double START_UNIX_SECONDS = 1'800'000'000.0;

  struct Options {
    // The store to play on; none gives the game its own in-memory store.
    platform::PreferenceStore* store = nullptr;
    std::string dataFolder = QUORVALE_SOURCE_DATA;
    // The save server's client; none keeps the game local.
    game::NetworkManager* networkManager = nullptr;
    // The terms the game reads; none gives it the shipped tables.
    const platform::Localization* localization = nullptr;
    // Road searches wait in `taskRunner` until a test runs them; otherwise they land in the next frame.
    bool manualSearches = false;
    // Where resumed vehicles start on their roads, fixed so that runs repeat.
    uint64_t randomSeed = 20261223;
    // The store that sells the products; none is the desktop's, which sells nothing.
    platform::Store* purchaseStore = nullptr;
    // The sizes of the buildings' pictures, for taps on them; none knows no picture.
    const economy::PictureSizes* pictureSizes = nullptr;
    // Most scenarios play the game directly, as scripts do with --no-tutorials.
    bool tutorials = false;
    // What starting again from the loading scene does; none leaves the alert that asks for it only giving input
    // back.
    std::function<void()> restartScenes = nullptr;
  };

  HeadlessGame();
  explicit HeadlessGame(Options options);
  ~HeadlessGame();

  // The scene start.
  void Start();
  // Runs frames of `deltaTime` seconds each.
  void Step(int frames = 1, float deltaTime = 1.0F / 60.0F);
  // Runs whole seconds of play in frames of `deltaTime`.
  void Play(double seconds, float deltaTime = 0.05F);
  // Lets the map's building views play a level-up's hiding and building animations to their end.
  void PlayBuildAnimations() { Play(economy::DRAWN_LEVEL_UP_SECONDS + 0.1); }
  void Raise(platform::AppEvent event) { frames.RaiseAppEvent(event); }

  game::GameController& controller() { return installer->gameController(); }
  platform::PreferenceStore& store() { return *_store; }

  platform::testing::ManualClock clock{START_UNIX_SECONDS * 1000.0};
  common::Epoch::ScopedClock epochClock{clock};
  platform::testing::MemoryPreferenceStore ownStore;
  platform::FolderDataFiles dataFiles;
  platform::JsonLocalization localization;
  platform::testing::ManualTaskRunner taskRunner;
  platform::FrameRunner frames{taskRunner};
  platform::ZlibCompression compression;
  platform::testing::FakeDevice device;
  platform::testing::FakeGameServices gameServices;
  platform::testing::ScriptedInput input;
  platform::testing::FakeCamera camera;
  platform::testing::RecordingAudio audio;
  platform::testing::FakeLocalNotifications notifications;
  std::unique_ptr<game::GameInstaller> installer;

 private:
  platform::PreferenceStore* _store;
};

// Closes the profile level-up windows as a player would, one after another while one is shown; how many it closed.
int CloseProfileLevelWindows(game::GameInstaller& installer);

}  // namespace quorvale::tests
