#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvale::tool {

struct AutoplayRequest {
  std::filesystem::path profile;
  std::optional<std::string> dataFolder;
  std::optional<std::filesystem::path> events;
  // Game time after which the player stops even when the main quest line is not done.
  double hours = 24.0;
  uint64_t seed = 1;
  // Every command the player gives, one line each on stderr.
  bool trace = false;
};

// Starts the profile's game (a new one when it holds none), plays it with the headless player until the main quest
// line is done or the hours are played, saves everything and writes the JSON summary to `summary`. A new profile
// starts at a fixed date, so one seed gives one game. Returns 0, or 1 with `failure` when the store, the content or
// the events file cannot be used.
int Autoplay(const AutoplayRequest& request, std::string& summary, std::string& failure);

inline constexpr std::string_view AUTOPLAY_USAGE =
    "autoplay --profile DIR [--hours H] [--seed N] [--data DIR] [--events FILE] [--trace 1]";

// Prints {"finished":bool,"game_hours":H,"profile_level":N,"quests_done":N,"pacing":[{"level","minute"}],"stuck":
// null|{"minutes","waiting_for","why"},"longest_wait":{...},"quests":[{"quest","minute"}]} (each main quest closed
// in the run, with its game minute). Exit code 0 whether or not the line was finished;
// wrong arguments: one line on stderr, exit 2.
int RunAutoplay(int argc, char** argv);

}  // namespace quorvale::tool
