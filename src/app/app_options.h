#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvale::app {

struct AppOptions {
  std::filesystem::path profile;
  std::optional<std::filesystem::path> data;
  bool headless = false;
  std::optional<uint64_t> frames;
  std::optional<float> fixedDt;
};

// Reads the command line; nullopt with `error` set for an unknown flag or a bad value.
std::optional<AppOptions> ParseAppOptions(int argc, char** argv, std::string& error);

// --data, else $QUORVALE_DATA, else "data" beside the executable, else "data" in the working folder.
std::filesystem::path FindDataFolder(const AppOptions& options);

}  // namespace quorvale::app
