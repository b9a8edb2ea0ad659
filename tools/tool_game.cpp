// The game stack the tool's commands play without a window.
#include "tools/tool_game.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "common/epoch.h"
#include "game/save/game_controller.h"
#include "game/wiring/game_installer.h"
#include "platform/device.h"
#include "platform/fs/folder_data_files.h"
#include "platform/fs/json_lines_analytics_file.h"
#include "platform/fs/profile_folder.h"
#include "platform/game_services.h"
#include "platform/runtime/json_localization.h"
#include "platform/runtime/system_clock.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/zlib/zlib_compression.h"

namespace quorvale::tool {

namespace {

// A shell has no browser, share sheet or clipboard to hand things to.
class ShellDevice final : public platform::Device {
 public:
  bool OpenUrl(std::string_view /*url*/) override { return false; }
  void Share(std::string_view /*text*/) override {}
  void SetClipboard(std::string_view /*text*/) override {}
  platform::DeviceInfo Info() const override { return {"quorvale-tool", "quorvale-tool", "0.1.0", "quorvale"}; }
};

// No platform sign-in: the game falls back to its stored device id, as on the desktop.
class NoGameServices final : public platform::GameServices {
 public:
  std::string PlayerId() const override { return {}; }
};

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || ptr != end) {
    return std::nullopt;
  }
  return value;
}

struct ToolGame::Parts {
  Parts(const platform::Clock& clock, const std::optional<std::string>& dataFolder)
      : useClock(clock),
        dataFiles(FindData(dataFolder)),
        localization(dataFiles, {"English", "Russian"}),
        frames(frameTasks) {}

  common::Epoch::ScopedClock useClock;
  platform::FolderDataFiles dataFiles;
  platform::JsonLocalization localization;
  // The game keeps its own searches (none posted to the frame runner's runner): they finish in the next frame.
  NoTasks frameTasks;
  platform::FrameRunner frames;
  platform::ZlibCompression compression;
  NoGameServices gameServices;
  ShellDevice device;
  std::unique_ptr<platform::JsonLinesAnalyticsFile> events;
  std::optional<game::PlatformServices> platform;
};

ToolGame::ToolGame(std::unique_ptr<platform::PreferenceStore> store, double startSeconds)
    : _store(std::move(store)), _clock(startSeconds * 1000.0) {}

ToolGame::~ToolGame() = default;

std::unique_ptr<ToolGame> ToolGame::Open(const ToolGameRequest& request, std::string& failure, int& exitCode) {
  exitCode = 1;
  std::error_code ec;
  std::filesystem::create_directories(request.profile, ec);
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(request.profile));
  if (!store) {
    failure = "cannot open the stored game in " + request.profile.string();
    return nullptr;
  }

  // A profile that never saved starts at the asked time or the real one, so that the game later opened on it finds
  // a sensible date.
  const int32_t stored = store->GetInt(game::GameController::SAVE_LAST_DATE, 0);
  double startSeconds = stored;
  if (stored == 0) {
    startSeconds = request.newProfileSeconds ? *request.newProfileSeconds
                                             : std::floor(platform::SystemClock().UnixMillis() / 1000.0);
  }
  if (request.elapsed) {
    if (startSeconds - *request.elapsed <= 0.0) {
      failure = "the stored date " + std::to_string(stored) + " cannot go back by " + std::to_string(*request.elapsed) +
                " seconds";
      exitCode = 2;
      return nullptr;
    }
    store->SetInt(game::GameController::SAVE_LAST_DATE, static_cast<int32_t>(startSeconds - *request.elapsed));
  }

  std::unique_ptr<ToolGame> tool(new ToolGame(std::move(store), startSeconds));
  tool->_parts = std::make_unique<Parts>(tool->_clock, request.dataFolder);
  Parts& parts = *tool->_parts;
  if (request.events) {
    parts.events = std::make_unique<platform::JsonLinesAnalyticsFile>(*request.events);
    if (!parts.events->IsOpen()) {
      failure = "cannot write the analytics reports to " + request.events->string();
      return nullptr;
    }
  }
  // No task runner, tile map, input, camera or tweens: the game keeps its own, as without a window.
  parts.platform.emplace(game::PlatformServices{
      *tool->_store, parts.dataFiles, parts.localization, parts.frames, parts.frames.scheduler(), parts.compression,
      parts.gameServices, parts.device, nullptr, nullptr, nullptr, nullptr, nullptr, request.seed});
  parts.platform->analyticsSink = parts.events.get();
  // The commands drive the world themselves; a tutorial waiting for a tap would hold it still.
  parts.platform->noTutorials = true;
  std::string error;
  tool->_game = game::GameInstaller::Create(*parts.platform, nullptr, &error);
  if (!tool->_game) {
    failure = "the game data cannot be read: " + error;
    return nullptr;
  }
  exitCode = 0;
  return tool;
}

void ToolGame::Step(float deltaTime) {
  _clock.AdvanceSeconds(deltaTime);
  _parts->frames.Step(deltaTime);
}

}  // namespace quorvale::tool
