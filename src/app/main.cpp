// The desktop face: builds the platform, starts the game and runs the frame loop until the player quits.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include <SDL.h>

#include "app/app_options.h"
#include "base/log.h"
#include "game/game_installer.h"
#include "game/util/epoch.h"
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
constexpr float DEFAULT_FRAME_SECONDS = 1.0F / 60.0F;
// A frame longer than this (a debugger stop, a suspended laptop) is not allowed to move the world in one jump;
// the offline catch-up credits long absences instead.
constexpr float MAX_FRAME_SECONDS = 0.25F;

std::atomic<bool> g_stopSignal{false};

void OnStopSignal(int /*signal*/) {
  g_stopSignal = true;
}

// Measures real frame time, or hands out the fixed one.
class FrameClock {
 public:
  explicit FrameClock(std::optional<float> fixedDt) : _fixedDt(fixedDt) {}
  float Next() {
    const auto now = std::chrono::steady_clock::now();
    const float real = std::chrono::duration<float>(now - _last).count();
    _last = now;
    if (_fixedDt) {
      return *_fixedDt;
    }
    return std::min(real, MAX_FRAME_SECONDS);
  }

 private:
  std::optional<float> _fixedDt;
  std::chrono::steady_clock::time_point _last = std::chrono::steady_clock::now();
};

bool FramesDone(const app::AppOptions& options, const platform::FrameRunner& frames) {
  return options.frames && frames.FrameCount() >= *options.frames;
}

void RunHeadless(const app::AppOptions& options, platform::FrameRunner& frames) {
  FrameClock clock(options.fixedDt);
  // A counted run goes as fast as it can; an open-ended one keeps to real time so it does not burn a core.
  const bool paced = !options.frames;
  const auto period = std::chrono::duration<double>(options.fixedDt.value_or(DEFAULT_FRAME_SECONDS));
  auto nextFrame = std::chrono::steady_clock::now();
  while (!g_stopSignal && !frames.QuitRequested() && !FramesDone(options, frames)) {
    frames.Step(clock.Next());
    if (paced) {
      nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
      std::this_thread::sleep_until(nextFrame);
    }
  }
}

int RunWindow(const app::AppOptions& options, platform::FrameRunner& frames) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::Error("Cannot start the window ({}); try --headless", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Quorvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (renderer == nullptr && window != nullptr) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (window == nullptr || renderer == nullptr) {
    log::Error("Cannot open the game window: {}", SDL_GetError());
    if (window != nullptr) {
      SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return 1;
  }

  FrameClock clock(options.fixedDt);
  const auto period = std::chrono::duration<double>(DEFAULT_FRAME_SECONDS);
  auto nextFrame = std::chrono::steady_clock::now();
  while (!g_stopSignal && !frames.QuitRequested() && !FramesDone(options, frames)) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      switch (event.type) {
        case SDL_QUIT:
          frames.RequestQuit();
          break;
        case SDL_KEYDOWN:
          // The back key of a phone; on the desktop, Escape.
          if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
            frames.RequestQuit();
          }
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            frames.RaiseAppEvent(platform::AppEvent::FocusLost);
          } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            frames.RaiseAppEvent(platform::AppEvent::FocusGained);
          }
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          frames.RaiseAppEvent(platform::AppEvent::Paused);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          frames.RaiseAppEvent(platform::AppEvent::Resumed);
          break;
        default:
          break;
      }
    }
    frames.Step(clock.Next());

    SDL_SetRenderDrawColor(renderer, 38, 70, 83, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);

    // Vsync usually paces the loop; this keeps an idle game near 60 frames a second where it does not.
    nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
    const auto now = std::chrono::steady_clock::now();
    if (nextFrame > now) {
      std::this_thread::sleep_until(nextFrame);
    } else {
      nextFrame = now;
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseAppOptions(argc, argv, error);
  if (!options) {
    std::cerr << "quorvale: " << error << "\n"
              << "usage: quorvale [--profile DIR] [--data DIR] [--headless] [--frames N] [--fixed-dt SECONDS]\n";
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

  auto installer = game::GameInstaller::Create(
      {*store, dataFiles, localization, frames, frames.scheduler(), compression, gameServices, device});
  if (!installer) {
    std::cerr << "quorvale: the game data in " << dataFolder << " cannot be read (see the log)\n";
    return 1;
  }
  log::Info("Quorvale {} starting (profile {}, data {})", APP_VERSION, options->profile.string(), dataFolder.string());
  installer->gameController().Start();

  const int result = options->headless ? (RunHeadless(*options, frames), 0) : RunWindow(*options, frames);

  // Every way out (window closed, back key, --frames reached, a stop signal) saves through the same event.
  frames.RaiseAppEvent(platform::AppEvent::Quitting);
  log::Info("Quorvale stopped after {} frames", frames.FrameCount());
  installer.reset();
  game::Epoch::RemoveClock();
  return result;
}
