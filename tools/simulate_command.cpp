// quorvale-tool simulate and offline: the stored game of a profile run without a window, then saved and summarised.
#include "tools/simulate_command.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/resource.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/road_mode_parts.h"
#include "platform/device.h"
#include "platform/fs/folder_data_files.h"
#include "platform/fs/json_lines_analytics_file.h"
#include "platform/fs/profile_folder.h"
#include "platform/game_services.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/json_localization.h"
#include "platform/runtime/system_clock.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/zlib/zlib_compression.h"
#include "progression/colonist_controller.h"
#include "progression/profile.h"
#include "progression/quests_controller.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "tools/record_store.h"

namespace quorvale::tool {

namespace {

// Any fixed value does: it only has to be the same on every run.
constexpr uint64_t RANDOM_SEED = 0x51A7'0C0D'E5EEDULL;
// One day. At the default step of 0.05 seconds that is 1,728,000 frames.
constexpr double MAX_SECONDS = 86'400.0;
// The desktop game's own bounds for --fixed-dt.
constexpr float MAX_FIXED_DT = 10.0F;
// Comes to 316,224,000 seconds, which fits an int32_t; the error text in ParseRequest repeats the
// number and has to change with it.
constexpr int32_t MAX_ELAPSED = 10 * 366 * 86'400;

// Wall time that moves only with the frames played; UTC, so the local zone of the machine changes nothing.
class SteppedClock final : public platform::Clock {
 public:
  // Takes milliseconds, so a caller holding a date in seconds multiplies it by 1000 first.
  explicit SteppedClock(double unixMillis) : _unixMillis(unixMillis) {}
  double UnixMillis() const override { return _unixMillis; }
  int32_t BaseUtcOffsetSeconds() const override { return 0; }
  int32_t CurrentUtcOffsetSeconds() const override { return 0; }
  // Takes seconds, unlike the constructor: a frame of 0.05 moves the clock by about 50
  // milliseconds.
  void AdvanceSeconds(double seconds) { _unixMillis += seconds * 1000.0; }

 private:
  double _unixMillis;
};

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

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new status here. The return after it covers a value outside the listed ones.
const char* StatusName(routes::HarvestStatus status) {
  switch (status) {
    case routes::HarvestStatus::NORMAL:
      return "NORMAL";
    case routes::HarvestStatus::OVERLOAD:
      return "OVERLOAD";
    case routes::HarvestStatus::UNDERLOAD:
      return "UNDERLOAD";
  }
  return "NORMAL";
}

// Empty slots are skipped, so the array can be shorter than the list and a position in it is not a
// slot number.
nlohmann::ordered_json Slots(const economy::ResourceList& resources) {
  nlohmann::ordered_json slots = nlohmann::ordered_json::array();
  for (const auto& resource : resources) {
    if (resource) {
      slots.push_back({{"name", resource->Name()}, {"count", resource->Count()}, {"capacity", resource->Capacity()}});
    }
  }
  return slots;
}

// A resource the game does not find becomes JSON null, which keeps it apart from one whose count
// is 0.
nlohmann::ordered_json Global(const game::GameController& game, std::string_view name) {
  const economy::GlobalResource* resource = game.FindGlobalResource(name);
  if (resource == nullptr) {
    return nullptr;
  }
  return {{"count", resource->Count()}, {"capacity", resource->Capacity()}};
}

nlohmann::ordered_json Profile(const progression::Profile& profile) {
  return {{"Level", profile.Level()}, {"Experience", profile.Experience()}, {"NextLevelExp", profile.NextLevelExp()}};
}

// Reads the finished state from the game's controllers but the last date from the store, so
// SaveAll has to run first for that date to belong to this run.
std::string Summary(game::GameInstaller& game, platform::PreferenceStore& store) {
  nlohmann::ordered_json buildings = nlohmann::ordered_json::array();
  for (const auto& build : game.buildController().Builds()) {
    nlohmann::ordered_json entry{{"name", build->Name()}};
    // Only a LevelBuild has a level; for other buildings the key is left out rather than set to
    // null or 0.
    if (const auto* levelled = dynamic_cast<const economy::LevelBuild*>(build.get())) {
      entry["level"] = levelled->Level();
    }
    entry["inputs"] = Slots(build->InResources());
    entry["outputs"] = Slots(build->OutResources());
    buildings.push_back(std::move(entry));
  }
  nlohmann::ordered_json vehicles = nlohmann::ordered_json::array();
  for (const auto& harvest : game.routeController().GetHarvests()) {
    // Stays null for an idle vehicle. The resource and both buildings are dereferenced only once
    // IsOnRoute has said yes.
    nlohmann::ordered_json route = nullptr;
    if (harvest->IsOnRoute()) {
      route = {{"resource", harvest->Resource()->Name()},
               {"from", harvest->FromBuild()->Name()},
               {"to", harvest->ToBuild()->Name()}};
    }
    vehicles.push_back({{"name", harvest->Name()},
                        {"tier", harvest->Tier()},
                        {"level", harvest->Level()},
                        {"route", std::move(route)},
                        {"status", StatusName(harvest->Status())}});
  }
  const game::GameController& controller = game.gameController();
  nlohmann::ordered_json out{{"buildings", std::move(buildings)},
                             {"vehicles", std::move(vehicles)},
                             {"people", Global(controller, economy::GlobalResource::NAME_PEOPLE)},
                             {"electricity", Global(controller, economy::GlobalResource::NAME_ELECTRICITY)},
                             {"profile", Profile(controller.GetProfile())},
                             {"last_date", store.GetInt(game::GameController::SAVE_LAST_DATE, 0)}};
  // The quest cards on screen after the run, by their text terms.
  const progression::QuestsController& quests = game.questsController();
  // An empty text becomes null, since a default-constructed JSON value is null.
  const auto term = [](const std::string& text) {
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
  };
  out["quests"] = nlohmann::ordered_json{{"main", term(quests.MainText())}, {"global", term(quests.GlobalText())}};
  // The colonists staying after the run, as the record keeps them.
  nlohmann::ordered_json colonists = nlohmann::ordered_json::array();
  for (const progression::PaidColonist& colonist : game.colonistController().PaidColonists()) {
    // The type is written as its number, so renaming an enumerator leaves the output alone while
    // renumbering changes it.
    colonists.push_back({{"Type", static_cast<int32_t>(colonist.Type)}, {"Date", colonist.Date}});
  }
  out["colonists"] = std::move(colonists);
  out["territories"] = nlohmann::ordered_json{{"open", game.roadMode().territories->OpenNumbers()}};
  // Indents by two spaces. With the replace handler a name holding invalid UTF-8 is printed with
  // replacement characters; the default handler would throw.
  return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int Fail(std::string_view command, std::string_view message) {
  std::cerr << "quorvale-tool " << command << ": " << message << "\n";
  return 2;
}

// Accepts a number only when it fills the whole text. "2.5" gives 2.5, while "60s" stops at the s
// and is refused. from_chars also reads "inf" and "nan", which the isfinite test turns away.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The whole-number counterpart of ParseNumber: "1.5" stops at the dot and is refused, and a value
// too large for int32_t comes back as a range error instead of wrapping.
std::optional<int32_t> ParseSeconds(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || ptr != end) {
    return std::nullopt;
  }
  return value;
}

// Parses the options both commands share plus the ones `offline` picks; exit code 2 with the reason on failure.
std::optional<SimulateRequest> ParseRequest(std::string_view command, int argc, char** argv, bool offline,
                                            int& exitCode) {
  // Set to failure up front, so each early return below reports 2; it becomes 0 only after the
  // last check.
  exitCode = 2;
  SimulateRequest request;
  bool hasProfile = false;
  // Every option is a flag followed by its value.
  for (int i = 0; i < argc; i += 2) {
    // The value is taken as it stands, even when it looks like a flag: in "--profile --data x" the
    // profile is "--data", and x is then refused as an unknown argument.
    const std::string_view flag = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::string_view value = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
    if (flag == "--profile" && hasValue && !value.empty()) {
      request.profile = std::string(value);
      hasProfile = true;
    } else if (flag == "--data" && hasValue && !value.empty()) {
      request.dataFolder = std::string(value);
    } else if (flag == "--events" && hasValue && !value.empty()) {
      request.events = std::filesystem::path(value);
    } else if (!offline && flag == "--seconds" && hasValue) {
      const auto seconds = ParseNumber(value);
      // 0 is allowed and plays no frame; the game is still started, saved and summarised.
      if (!seconds || *seconds < 0.0 || *seconds > MAX_SECONDS) {
        Fail(command, "--seconds needs a number of seconds from 0 to 86400");
        return std::nullopt;
      }
      request.seconds = *seconds;
    } else if (!offline && flag == "--fixed-dt" && hasValue) {
      const auto seconds = ParseNumber(value);
      // 0 is refused here, unlike for --seconds, because SimulateProfile divides by the step.
      if (!seconds || !(*seconds > 0.0) || *seconds > MAX_FIXED_DT) {
        Fail(command, "--fixed-dt needs seconds above 0 and at most 10");
        return std::nullopt;
      }
      request.fixedDt = static_cast<float>(*seconds);
    } else if (offline && flag == "--elapsed" && hasValue) {
      const auto seconds = ParseSeconds(value);
      if (!seconds || *seconds < 0 || *seconds > MAX_ELAPSED) {
        Fail(command, "--elapsed needs whole seconds from 0 to 316224000 (ten years)");
        return std::nullopt;
      }
      request.elapsed = *seconds;
    } else {
      // rfind from position 0 tests for a leading "--". A last "--seconds" with nothing after it
      // is told that it needs a value, while a stray word such as "fast" is called unknown.
      Fail(command, hasValue || flag.rfind("--", 0) != 0 ? "unknown argument " + std::string(flag)
                                                         : std::string(flag) + " needs a value");
      return std::nullopt;
    }
  }
  if (!hasProfile) {
    Fail(command, "--profile DIR is required: the command plays and saves the game stored there");
    return std::nullopt;
  }
  // Passing an error_code makes a path that cannot be examined count as no folder instead of
  // throwing.
  if (std::error_code ec; request.dataFolder && !std::filesystem::is_directory(*request.dataFolder, ec)) {
    Fail(command, "--data " + *request.dataFolder + " is not a folder");
    return std::nullopt;
  }
  // Tests whether the option was given, not its amount, so --elapsed 0 passes. A set elapsed is
  // also what tells SimulateProfile to play no frames.
  if (offline && !request.elapsed) {
    Fail(command, "--elapsed S is required");
    return std::nullopt;
  }
  exitCode = 0;
  return request;
}

// Common path of both commands. Standard output receives only the finished summary; reasons for
// failure and the usage lines go to stderr, so the output can be piped into a JSON reader.
int RunCommand(std::string_view command, int argc, char** argv, bool offline) {
  int exitCode = 0;
  auto request = ParseRequest(command, argc, argv, offline, exitCode);
  if (!request) {
    std::cerr << "usage: quorvale-tool " << SIMULATE_USAGE << "\n"
              << "       quorvale-tool " << OFFLINE_USAGE << "\n";
    return exitCode;
  }
  // The game's notes about its load would bury the summary's errors; warnings and errors still reach stderr.
  log::SetLevel(log::Level::Warn);
  std::string summary;
  std::string failure;
  exitCode = SimulateProfile(*request, summary, failure);
  if (exitCode != 0) {
    std::cerr << "quorvale-tool " << command << ": " << failure << "\n";
    return exitCode;
  }
  std::cout << summary << "\n";
  return 0;
}

}  // namespace

// The order matters: the date is moved back and the clock installed before the game is created,
// and SaveAll comes before the summary. The game is declared after the services it is given, so it
// is destroyed before them.
int SimulateProfile(const SimulateRequest& request, std::string& summary, std::string& failure) {
  std::error_code ec;
  // The error is not examined here; a folder that could not be made shows up when the store is
  // opened.
  std::filesystem::create_directories(request.profile, ec);
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(request.profile));
  if (!store) {
    failure = "cannot open the stored game in " + request.profile.string();
    return 1;
  }

  // A profile that never saved starts at the real time, so that the game later opened on it finds a sensible date.
  const int32_t stored = store->GetInt(game::GameController::SAVE_LAST_DATE, 0);
  // A stored date of 0 stands for a profile that never saved. The real time is cut to whole
  // seconds, the unit in which the date is stored.
  const double startSeconds = stored != 0 ? stored : std::floor(platform::SystemClock().UnixMillis() / 1000.0);
  if (request.elapsed) {
    // The result must stay above 0, because a stored 0 would read as a profile that never saved.
    if (startSeconds - *request.elapsed <= 0.0) {
      failure = "the stored date " + std::to_string(stored) + " cannot go back by " + std::to_string(*request.elapsed) +
                " seconds";
      return 2;
    }
    // Only the stored date moves; the clock below still starts at startSeconds. With a stored
    // 1,000,000 and an elapsed 3600 the store holds 996,400 while the clock reads 1,000,000, so
    // the load finds a gap of one hour.
    store->SetInt(game::GameController::SAVE_LAST_DATE, static_cast<int32_t>(startSeconds - *request.elapsed));
  }
  // From seconds to the milliseconds SteppedClock counts in.
  SteppedClock clock(startSeconds * 1000.0);
  const common::Epoch::ScopedClock useClock(clock);

  const platform::FolderDataFiles dataFiles(FindData(request.dataFolder));
  const platform::JsonLocalization localization(dataFiles, {"English", "Russian"});
  // The game keeps its own searches (none posted to the frame runner's runner): they finish in the next frame.
  NoTasks frameTasks;
  platform::FrameRunner frames(frameTasks);
  const platform::ZlibCompression compression;
  const NoGameServices gameServices;
  ShellDevice device;

  std::unique_ptr<platform::JsonLinesAnalyticsFile> events;
  if (request.events) {
    events = std::make_unique<platform::JsonLinesAnalyticsFile>(*request.events);
    if (!events->IsOpen()) {
      failure = "cannot write the analytics reports to " + request.events->string();
      return 1;
    }
  }

  // No task runner, tile map, input, camera or tweens: the game keeps its own, as without a window.
  game::PlatformServices platform{*store,      dataFiles,    localization, frames,     frames.scheduler(),
                                  compression, gameServices, device,       nullptr,    nullptr,
                                  nullptr,     nullptr,      nullptr,      RANDOM_SEED};
  // A plain pointer that stays null when no events file was asked for; the unique_ptr above keeps
  // ownership and outlives the game.
  platform.analyticsSink = events.get();
  // The simulation drives the world itself; a tutorial waiting for a tap would hold it still.
  platform.noTutorials = true;
  std::string error;
  auto game = game::GameInstaller::Create(platform, nullptr, &error);
  if (!game) {
    failure = "the game data cannot be read: " + error;
    return 1;
  }
  game->gameController().Start();
  if (!request.elapsed) {
    // Rounds instead of truncating because 0.05F is slightly more than 0.05: 60 / 0.05F is just
    // under 1200, and truncation would lose the last frame. A time below half a step plays no
    // frame.
    const auto count = std::lround(request.seconds / request.fixedDt);
    for (long frame = 0; frame < count; ++frame) {
      // The clock moves before the step, so code run in a frame reads the time at that frame's
      // end.
      clock.AdvanceSeconds(request.fixedDt);
      frames.Step(request.fixedDt);
    }
  }
  game->gameController().SaveAll();
  summary = Summary(*game, *store);
  return 0;
}

int RunSimulate(int argc, char** argv) {
  return RunCommand("simulate", argc, argv, false);
}

int RunOffline(int argc, char** argv) {
  return RunCommand("offline", argc, argv, true);
}

}  // namespace quorvale::tool
