// The desktop face: builds the platform, runs the loading scene and the main scene, and saves on the way out.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <thread>
#include <utility>

#include "app/app_options.h"
#include "app/desktop_alert_presenter.h"
#include "app/desktop_window.h"
#include "app/drawn_picture_sizes.h"
#include "app/input_script.h"
#include "base/log.h"
#include "common/epoch.h"
#include "game/net/http_network_manager.h"
#include "game/scenes/loading_scene.h"
#include "game/wiring/game_installer.h"
#include "platform/curl/curl_http_client.h"
#include "platform/fs/folder_data_files.h"
#include "platform/fs/json_lines_analytics_file.h"
#include "platform/fs/profile_folder.h"
#include "platform/notify/desktop_notifications.h"
#include "platform/runtime/desktop_store.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/json_localization.h"
#include "platform/runtime/system_clock.h"
#include "platform/runtime/thread_pool_task_runner.h"
#include "platform/sdl/desktop_game_services.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/zlib/zlib_compression.h"

namespace {

using namespace quorvale;

constexpr const char* APP_VERSION = "0.1.0";
constexpr std::string_view SERVER_URL_KEY = "ServerUrl";
// 1 selects the local test store (as --test-store does).
constexpr std::string_view TEST_STORE_KEY = "TestStore";
constexpr float DEFAULT_FRAME_SECONDS = 1.0F / 60.0F;
// A frame longer than this (a debugger stop, a suspended laptop) is not allowed to move the world in one jump;
// the offline catch-up credits long absences instead.
constexpr float MAX_FRAME_SECONDS = 0.25F;
// How long the last full save may keep the game from closing while it travels to the server.
constexpr std::chrono::seconds QUIT_UPLOAD_WAIT{3};

std::atomic<bool> g_stopSignal{false};

void OnStopSignal(int /*signal*/) {
  g_stopSignal = true;
}

// Runs frames for whichever scene is on: the window's events and drawing, or nothing at all when headless.
class Face {
 public:
  Face(const app::AppOptions& options, platform::FrameRunner& frames) : _options(options), _frames(frames) {}

  bool Open(const std::filesystem::path& dataFolder, const platform::Localization& localization) {
    if (_options.headless) {
      return true;
    }
    std::string error;
    _window = app::DesktopWindow::Open(dataFolder, localization, error);
    if (!_window) {
      log::Error("Cannot open the window: {}", error);
      std::cerr << "quorvale: " << error << "\n";
      return false;
    }
    if (_options.screenshot) {
      _window->KeepFrames();
    }
    return true;
  }

  // Reads and checks the input script; false (every refused line reported) when it cannot be played.
  bool LoadScript() {
    if (!_options.script) {
      return true;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(*_options.script, ec);
    if (ec || size > MAX_SCRIPT_BYTES) {
      std::cerr << "quorvale: cannot read the input script " << _options.script->string() << (ec ? "" : " (over 1 MiB)")
                << "\n";
      return false;
    }
    std::ifstream in(*_options.script, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    app::InputScript script = app::ParseInputScript(text);
    for (const std::string& error : script.errors) {
      std::cerr << "quorvale: " << _options.script->string() << ": " << error << "\n";
      log::Error("Input script {}: {}", _options.script->string(), error);
    }
    if (!script.errors.empty()) {
      return false;
    }
    log::Info("Input script {}: {} events", _options.script->string(), script.events.size());
    _window->SetScript(std::move(script));
    return true;
  }

  // Shown when due on every pass of the loop: above all while the window is minimised, when the game does not run.
  void SetNotifications(platform::DesktopNotifications* notifications) { _notifications = notifications; }
  void SetNetwork(game::HttpNetworkManager* network) { _network = network; }

  // What the game reads of the pointer and the camera; none when headless, so the game keeps its own.
  platform::Input* input() { return _window ? &_window->pointer() : nullptr; }
  platform::Camera* camera() { return _window ? &_window->camera() : nullptr; }

  // --frames counts the main scene's frames only: the loading scene waits on the network, not on frames.
  void ShowGame(game::GameInstaller& game) {
    _counting = true;
    _firstCounted = _frames.FrameCount();
    if (_window) {
      _window->ShowGame(&game);
    }
  }

  void EndGame() {
    if (!_window) {
      return;
    }
    if (_options.screenshot) {
      _window->SaveLastFrame(*_options.screenshot);
    }
    log::Info("Map draw list: {} items, {:.1f} us to build on average", _window->LastDrawListSize(),
              _window->MeanDrawListMicros());
    _window->ShowGame(nullptr);
  }

  // One frame; false once the player, a signal or --frames asks the game to end.
  bool RunFrame() {
    if (g_stopSignal || _frames.QuitRequested() ||
        (_counting && _options.frames && _frames.FrameCount() - _firstCounted >= *_options.frames)) {
      return false;
    }
    const float deltaTime = NextDeltaTime();
    if (_notifications != nullptr) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      _notifications->ShowDue(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    }
    if (_window && !_window->BeginFrame(_frames, deltaTime)) {
      // Minimised: the world waits, and the offline catch-up credits the time away when the window comes back. The
      // save made on leaving goes to the server now: held back until the window returns, it would land over what
      // another device of the account saved meanwhile.
      if (!std::exchange(_uploadedOnLeaving, true) && _network != nullptr) {
        _network->PollUntilIdle(QUIT_UPLOAD_WAIT);
      }
      Pace();
      return true;
    }
    _uploadedOnLeaving = false;
    _frames.Step(deltaTime);
    if (_window) {
      _window->EndFrame(deltaTime);
    }
    Pace();
    return true;
  }

 private:
  static constexpr std::uintmax_t MAX_SCRIPT_BYTES = 1U << 20U;

  float NextDeltaTime() {
    const auto now = std::chrono::steady_clock::now();
    const float real = std::chrono::duration<float>(now - _last).count();
    _last = now;
    return _options.fixedDt ? *_options.fixedDt : std::min(real, MAX_FRAME_SECONDS);
  }

  // A counted headless run goes as fast as it can; anything else keeps to real time (about 60 frames a second, or
  // the fixed frame time) so that an idle game does not burn a core. Vsync usually paces a window already.
  void Pace() {
    if (_options.headless && _options.frames && _counting) {
      return;
    }
    const double seconds = _options.headless ? _options.fixedDt.value_or(DEFAULT_FRAME_SECONDS) : DEFAULT_FRAME_SECONDS;
    _nextFrame +=
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    const auto now = std::chrono::steady_clock::now();
    if (_nextFrame > now) {
      std::this_thread::sleep_until(_nextFrame);
    } else {
      _nextFrame = now;
    }
  }

  const app::AppOptions& _options;
  platform::FrameRunner& _frames;
  std::unique_ptr<app::DesktopWindow> _window;
  platform::DesktopNotifications* _notifications = nullptr;
  game::HttpNetworkManager* _network = nullptr;
  bool _uploadedOnLeaving = false;
  bool _counting = false;
  uint64_t _firstCounted = 0;
  std::chrono::steady_clock::time_point _last = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point _nextFrame = std::chrono::steady_clock::now();
};

// The loading scene (download, first-run choice, bonus message), then the main scene until the game ends. The
// alert about a game continued on another device starts both again, so that the loading scene takes that game.
int RunScenes(Face& face, platform::FrameRunner& frames, game::HttpNetworkManager* network,
              app::DesktopAlertPresenter& alerts, game::PlatformServices platform) {
  for (;;) {
    bool mainRequested = false;
    game::LoadingScene loading({platform.store, platform.gameServices, platform.localization, alerts, network,
                                [&](std::string_view) { mainRequested = true; }});
    loading.Start();
    while (!mainRequested && face.RunFrame()) {
    }
    if (!mainRequested) {
      return 0;
    }

    bool restart = false;
    game::PlatformServices scene = platform;
    scene.restartScenes = [&restart] { restart = true; };
    std::string error;
    auto installer = game::GameInstaller::Create(scene, network, &error);
    if (!installer) {
      std::cerr << "quorvale: the game data cannot be read: " << error << "\n";
      return 1;
    }
    installer->gameController().Start();
    face.ShowGame(*installer);
    while (!restart && face.RunFrame()) {
    }
    face.EndGame();
    if (restart) {
      // Nothing of this scene is saved: the other device's game, newer, replaces it at the next load.
      log::Info("Starting again from the loading scene for the game continued on another device");
      continue;
    }
    // Every way out (window closed, back key, --frames reached, a stop signal) saves through the same event.
    frames.RaiseAppEvent(platform::AppEvent::Quitting);
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseAppOptions(argc, argv, error);
  if (!options) {
    std::cerr << "quorvale: " << error << "\n"
              << "usage: quorvale [--profile DIR] [--data DIR] [--headless] [--frames N] [--fixed-dt SECONDS]\n"
              << "                [--server URL] [--choose continue|new] [--screenshot FILE] [--script FILE]\n"
              << "                [--events FILE]\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(options->profile, ec);
  log::SetFile((options->profile / "quorvale.log").string());
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  platform::SystemClock systemClock;
  common::Epoch::UseClock(systemClock);

  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(options->profile));
  if (!store) {
    std::cerr << "quorvale: cannot open the stored game in " << options->profile << "\n";
    return 1;
  }
  const auto dataFolder = app::FindDataFolder(*options);
  platform::FolderDataFiles dataFiles(dataFolder);
  platform::JsonLocalization localization(dataFiles, {"English", "Russian"});
  platform::ThreadPoolTaskRunner taskRunner(2);
  platform::FrameRunner frames(taskRunner);
  platform::ZlibCompression compression;
  platform::SdlDevice device(APP_VERSION);
  platform::DesktopGameServices gameServices;
  app::DesktopAlertPresenter alerts(frames.scheduler(), options->headless, options->choose);

  // The save server's client lives across scenes: the download comes before the main scene, and the last upload
  // may still be on its way after it.
  std::string serverUrl = options->server.value_or(store->GetString(SERVER_URL_KEY, ""));
  if (!serverUrl.empty() && !app::IsServerAddress(serverUrl)) {
    log::Warn("Stored save server address \"{}\" is not an http or https address; playing without a server", serverUrl);
    serverUrl.clear();
  }
  std::unique_ptr<platform::CurlHttpClient> http;
  std::unique_ptr<game::HttpNetworkManager> network;
  Connection httpPolling;
  if (!serverUrl.empty()) {
    http = std::make_unique<platform::CurlHttpClient>();
    network = std::make_unique<game::HttpNetworkManager>(*http, *store, device, game::NetworkSettings{serverUrl});
    httpPolling = frames.AddUpdater([&http](float) { http->Poll(); });
  }

  // A headless run stays silent; a window plays through SDL_mixer, or silently without an audio device.
  std::unique_ptr<platform::SdlAudio> audio;
  if (!options->headless) {
    audio = std::make_unique<platform::SdlAudio>(dataFolder / "sounds");
  }

  // Asked for and not writable is a mistake worth stopping for: a run that was meant to be read back would be lost.
  std::unique_ptr<platform::JsonLinesAnalyticsFile> events;
  if (options->events) {
    events = std::make_unique<platform::JsonLinesAnalyticsFile>(*options->events);
    if (!events->IsOpen()) {
      std::cerr << "quorvale: cannot write the analytics reports to " << options->events->string() << "\n";
      return 1;
    }
  }

  // The desktop has no payment service; only a developer's switch puts the local test store in its place.
  std::unique_ptr<platform::Store> purchaseStore;
  if (options->testStore || store->GetInt(TEST_STORE_KEY, 0) == 1) {
    log::Info("Local test store: every purchase completes at once and nothing is charged");
    purchaseStore = std::make_unique<platform::LocalTestStore>();
  } else {
    purchaseStore = std::make_unique<platform::UnavailableStore>();
  }

  Face face(*options, frames);
  if (!face.Open(dataFolder, localization)) {
    return 1;
  }
  // Only a window can be left for a while (minimised); a headless run has nobody to tell.
  std::unique_ptr<platform::DesktopNotifications> notifications;
  if (!options->headless) {
    // A delivery is announced with the first lorry.
    notifications = std::make_unique<platform::DesktopNotifications>(
        "Quorvale", std::map<std::string, std::filesystem::path>{
                        {"icon_push", dataFolder / "art" / "vehicles" / "solid" / "tier1.png"}});
    face.SetNotifications(notifications.get());
    face.SetNetwork(network.get());
  }
  if (!face.LoadScript()) {
    return 2;
  }
  log::Info("Quorvale {} starting (profile {}, data {}, save server {})", APP_VERSION, options->profile.string(),
            dataFolder.string(), serverUrl.empty() ? "none" : serverUrl);

  const app::DrawnPictureSizes pictureSizes;
  // The platform record grows as subsystems arrive; members left out here keep their defaults on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
  int result = RunScenes(face, frames, network.get(), alerts,
                         {.store = *store,
                          .dataFiles = dataFiles,
                          .localization = localization,
                          .frameLoop = frames,
                          .scheduler = frames.scheduler(),
                          .compression = compression,
                          .gameServices = gameServices,
                          .device = device,
                          .taskRunner = &taskRunner,
                          .input = face.input(),
                          .camera = face.camera(),
                          .audio = audio.get(),
                          .languages = &localization,
                          .analyticsSink = events.get(),
                          .purchaseStore = purchaseStore.get(),
                          .notifications = notifications.get(),
                          .pictureSizes = &pictureSizes,
                          .noTutorials = options->noTutorials});
#pragma GCC diagnostic pop
  if (network && network->UploadsInFlight()) {
    log::Info("Waiting up to {} s for the last upload", QUIT_UPLOAD_WAIT.count());
    network->PollUntilIdle(QUIT_UPLOAD_WAIT);
  }
  log::Info("Quorvale stopped after {} frames", frames.FrameCount());
  common::Epoch::RemoveClock();
  return result;
}
