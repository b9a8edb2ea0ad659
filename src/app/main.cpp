// The desktop face: builds the platform, runs the loading scene and the main scene, and saves on the way out.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include <SDL.h>

#include "app/app_options.h"
#include "app/desktop_alert_presenter.h"
#include "base/log.h"
#include "game/game_installer.h"
#include "game/http_network_manager.h"
#include "game/loading_scene.h"
#include "game/util/epoch.h"
#include "platform/curl/curl_http_client.h"
#include "platform/fs/folder_data_files.h"
#include "platform/fs/profile_folder.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/json_localization.h"
#include "platform/runtime/system_clock.h"
#include "platform/runtime/thread_pool_task_runner.h"
#include "platform/sdl/desktop_game_services.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/zlib/zlib_compression.h"

namespace {

using namespace quorvale;

constexpr const char* APP_VERSION = "0.1.0";
constexpr std::string_view SERVER_URL_KEY = "ServerUrl";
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
  ~Face() { Close(); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  bool Open() {
    if (_options.headless) {
      return true;
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      log::Error("Cannot start the window ({}); try --headless", SDL_GetError());
      return false;
    }
    _window = SDL_CreateWindow("Quorvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window != nullptr) {
      _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (_renderer == nullptr) {
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
      }
    }
    if (_window == nullptr || _renderer == nullptr) {
      log::Error("Cannot open the game window: {}", SDL_GetError());
      return false;
    }
    return true;
  }

  // --frames counts the main scene's frames only: the loading scene waits on the network, not on frames.
  void StartCountingFrames() {
    _counting = true;
    _firstCounted = _frames.FrameCount();
  }

  // One frame; false once the player, a signal or --frames asks the game to end.
  bool RunFrame() {
    if (g_stopSignal || _frames.QuitRequested() ||
        (_counting && _options.frames && _frames.FrameCount() - _firstCounted >= *_options.frames)) {
      return false;
    }
    if (!_options.headless) {
      PollEvents();
    }
    _frames.Step(NextDeltaTime());
    if (!_options.headless) {
      SDL_SetRenderDrawColor(_renderer, 38, 70, 83, 255);
      SDL_RenderClear(_renderer);
      SDL_RenderPresent(_renderer);
    }
    Pace();
    return true;
  }

 private:
  void PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      switch (event.type) {
        case SDL_QUIT:
          _frames.RequestQuit();
          break;
        case SDL_KEYDOWN:
          // The back key of a phone; on the desktop, Escape.
          if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
            _frames.RequestQuit();
          }
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            _frames.RaiseAppEvent(platform::AppEvent::FocusLost);
          } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            _frames.RaiseAppEvent(platform::AppEvent::FocusGained);
          }
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          _frames.RaiseAppEvent(platform::AppEvent::Paused);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          _frames.RaiseAppEvent(platform::AppEvent::Resumed);
          break;
        default:
          break;
      }
    }
  }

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

  void Close() {
    if (_renderer != nullptr) {
      SDL_DestroyRenderer(_renderer);
      _renderer = nullptr;
    }
    if (_window != nullptr) {
      SDL_DestroyWindow(_window);
      _window = nullptr;
    }
    if (!_options.headless) {
      SDL_Quit();
    }
  }

  const app::AppOptions& _options;
  platform::FrameRunner& _frames;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  bool _counting = false;
  uint64_t _firstCounted = 0;
  std::chrono::steady_clock::time_point _last = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point _nextFrame = std::chrono::steady_clock::now();
};

// The loading scene (download, first-run choice, bonus message), then the main scene until the game ends.
int RunScenes(Face& face, platform::FrameRunner& frames, game::HttpNetworkManager* network,
              app::DesktopAlertPresenter& alerts, game::PlatformServices platform) {
  bool mainRequested = false;
  game::LoadingScene loading({platform.store, platform.gameServices, platform.localization, alerts, network,
                              [&](std::string_view) { mainRequested = true; }});
  loading.Start();
  while (!mainRequested && face.RunFrame()) {
  }
  if (!mainRequested) {
    return 0;
  }

  std::string error;
  auto installer = game::GameInstaller::Create(platform, network, &error);
  if (!installer) {
    std::cerr << "quorvale: the game data cannot be read: " << error << "\n";
    return 1;
  }
  installer->gameController().Start();
  face.StartCountingFrames();
  while (face.RunFrame()) {
  }
  // Every way out (window closed, back key, --frames reached, a stop signal) saves through the same event.
  frames.RaiseAppEvent(platform::AppEvent::Quitting);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseAppOptions(argc, argv, error);
  if (!options) {
    std::cerr << "quorvale: " << error << "\n"
              << "usage: quorvale [--profile DIR] [--data DIR] [--headless] [--frames N] [--fixed-dt SECONDS]\n"
              << "                [--server URL] [--choose continue|new]\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(options->profile, ec);
  log::SetFile((options->profile / "quorvale.log").string());
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  platform::SystemClock systemClock;
  game::Epoch::UseClock(systemClock);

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

  Face face(*options, frames);
  if (!face.Open()) {
    return 1;
  }
  log::Info("Quorvale {} starting (profile {}, data {}, save server {})", APP_VERSION, options->profile.string(),
            dataFolder.string(), serverUrl.empty() ? "none" : serverUrl);

  int result = RunScenes(
      face, frames, network.get(), alerts,
      {*store, dataFiles, localization, frames, frames.scheduler(), compression, gameServices, device, &taskRunner});
  if (network && network->UploadsInFlight()) {
    log::Info("Waiting up to {} s for the last upload", QUIT_UPLOAD_WAIT.count());
    network->PollUntilIdle(QUIT_UPLOAD_WAIT);
  }
  log::Info("Quorvale stopped after {} frames", frames.FrameCount());
  game::Epoch::RemoveClock();
  return result;
}
