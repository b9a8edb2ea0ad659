#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvale::app {

struct AppOptions {
  std::filesystem::path profile;
  std::optional<std::filesystem::path> data;
  bool headless = false;
  std::optional<uint64_t> frames;
  std::optional<float> fixedDt;
  // The save server's base address for this run (http or https); overrides the stored "ServerUrl".
  std::optional<std::string> server;
  // Answers the first-run choice between the server's game and a fresh one without asking.
  enum class Choice { Ask, Continue, New };
  Choice choose = Choice::Ask;
  // The window's last frame is written here as a PNG when the game ends.
  std::optional<std::filesystem::path> screenshot;
  // A file of timed input events played into the window (see input_script.h).
  std::optional<std::filesystem::path> script;
  // The analytics reports are written here, one JSON object a line, instead of going nowhere.
  std::optional<std::filesystem::path> events;
  // Purchases complete at once through the local test store, charging nothing (also the stored setting "TestStore").
  bool testStore = false;
  // No dialog or step tutorial runs, for scripts and tests that play the game directly.
  bool noTutorials = false;
};

// True for an http:// or https:// address with a host and no user or password in it.
bool IsServerAddress(std::string_view url);

// Reads the command line; nullopt with `error` set for an unknown flag or a bad value.
std::optional<AppOptions> ParseAppOptions(int argc, char** argv, std::string& error);

// --data, else $QUORVALE_DATA, else "data" beside the executable, else "data" in the working folder.
std::filesystem::path FindDataFolder(const AppOptions& options);

}  // namespace quorvale::app
