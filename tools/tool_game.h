#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/runtime/frame_runner.h"
#include "tools/record_store.h"

namespace quorvale::platform {
class FolderDataFiles;
class JsonLinesAnalyticsFile;
class JsonLocalization;
class PreferenceStore;
class ZlibCompression;
}  // namespace quorvale::platform

namespace quorvale::game {
class GameInstaller;
}

namespace quorvale::tool {

// A decimal number, finite; none for anything else, trailing characters included.
std::optional<double> ParseNumber(std::string_view text);
// A whole 32-bit integer; none for anything else.
std::optional<int32_t> ParseInt(std::string_view text);

// Wall time that moves only with the frames played; UTC, so the local zone of the machine changes nothing.
class SteppedClock final : public platform::Clock {
 public:
  explicit SteppedClock(double unixMillis) : _unixMillis(unixMillis) {}
  double UnixMillis() const override { return _unixMillis; }
  int32_t BaseUtcOffsetSeconds() const override { return 0; }
  int32_t CurrentUtcOffsetSeconds() const override { return 0; }
  void AdvanceSeconds(double seconds) { _unixMillis += seconds * 1000.0; }

 private:
  double _unixMillis;
};

// How a command opens a profile's game without a window.
struct ToolGameRequest {
  std::filesystem::path profile;
  // The game's data folder; none looks where the other commands look.
  std::optional<std::string> dataFolder;
  // The run's analytics reports, one JSON object a line, as the game's --events writes them.
  std::optional<std::filesystem::path> events;
  // Seeds the game's random choices (where resumed vehicles stand).
  uint64_t seed = 0;
  // Where the clock starts when the profile never saved; none is the real time.
  std::optional<double> newProfileSeconds;
  // How long the game was closed: the stored date goes back by that much before the load, whose catch-up credits it.
  std::optional<int32_t> elapsed;
};

// The profile's store, the shipped content and the whole game stack run on a stepped clock, as the tool's commands
// play it. The clock is installed as the game's time for as long as the object lives.
class ToolGame {
 public:
  // Opens the store and builds the game, not yet started. On failure, `failure` says why and `exitCode` is 1 for a
  // store, content or events file that cannot be used and 2 for a date that cannot go back by `elapsed`.
  static std::unique_ptr<ToolGame> Open(const ToolGameRequest& request, std::string& failure, int& exitCode);
  ~ToolGame();
  ToolGame(const ToolGame&) = delete;
  ToolGame& operator=(const ToolGame&) = delete;

  // Moves the clock and plays one frame.
  void Step(float deltaTime);

  game::GameInstaller& game() { return *_game; }
  platform::PreferenceStore& store() { return *_store; }

 private:
  struct Parts;
  ToolGame(std::unique_ptr<platform::PreferenceStore> store, double startSeconds);

  std::unique_ptr<platform::PreferenceStore> _store;
  SteppedClock _clock;
  std::unique_ptr<Parts> _parts;
  std::unique_ptr<game::GameInstaller> _game;
};

}  // namespace quorvale::tool
