#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvale::tool {

// What simulate and offline do to a profile's stored game.
struct SimulateRequest {
  std::filesystem::path profile;
  // The game's data folder; none looks where the other commands look.
  std::optional<std::string> dataFolder;
  // simulate: seconds of game time, played in frames of fixedDt seconds.
  double seconds = 60.0;
  float fixedDt = 0.05F;
  // offline: how long the game was closed. Set, nothing is played: the stored date goes back by that much and the
  // load's catch-up credits the routes.
  std::optional<int32_t> elapsed;
  // The run's analytics reports, one JSON object a line, as the game's --events writes them.
  std::optional<std::filesystem::path> events;
};

// Opens the profile's store as the game does, starts the stored game (a new one when the profile holds none), plays
// or catches up as asked, saves everything and writes the JSON summary to `summary`. The game's clock starts at the
// stored "last_date" (now, for a profile that never saved) and moves only with game time, and resumed vehicles are
// placed with a fixed seed, so the same profile gives the same result. Returns 0; 1 when the store or the shipped
// content cannot be read or the events file cannot be written, 2 when the profile's date cannot go back by `elapsed`,
// with `failure` saying why.
int SimulateProfile(const SimulateRequest& request, std::string& summary, std::string& failure);

inline constexpr std::string_view SIMULATE_USAGE =
    "simulate --profile DIR [--seconds S] [--fixed-dt D] [--data DIR] [--events FILE]";
inline constexpr std::string_view OFFLINE_USAGE = "offline --profile DIR --elapsed S [--data DIR] [--events FILE]";

// Both print the summary: {"buildings":[{"name","level"?,"inputs":[{"name","count","capacity"}],"outputs":[...]}],
// "vehicles":[{"name","tier","level","route":{"resource","from","to"}|null,"status"}],"people":{"count",
// "capacity"},"electricity":{...},"profile":{"Level","Experience","NextLevelExp"},"last_date":N,"quests":{"main":
// TERM|null,"global":TERM|null}} (the text terms of the quest cards on screen after the run). Wrong arguments: one line
// on stderr, exit 2.
int RunSimulate(int argc, char** argv);
int RunOffline(int argc, char** argv);

}  // namespace quorvale::tool
