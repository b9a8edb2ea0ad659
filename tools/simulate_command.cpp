// quorvale-tool simulate and offline: the stored game of a profile run without a window, then saved and summarised.
#include "tools/simulate_command.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/level_build.h"
#include "economy/resource.h"
#include "game/wiring/game_installer.h"
#include "game/wiring/road_mode_parts.h"
#include "progression/colonist_controller.h"
#include "progression/profile.h"
#include "progression/quests_controller.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "tools/tool_game.h"

namespace quorvale::tool {

namespace {

// Any fixed value does: it only has to be the same on every run.
constexpr uint64_t RANDOM_SEED = 0x51A7'0C0D'E5EEDULL;
constexpr double MAX_SECONDS = 86'400.0;
// The desktop game's own bounds for --fixed-dt.
constexpr float MAX_FIXED_DT = 10.0F;
constexpr int32_t MAX_ELAPSED = 10 * 366 * 86'400;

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

nlohmann::ordered_json Slots(const economy::ResourceList& resources) {
  nlohmann::ordered_json slots = nlohmann::ordered_json::array();
  for (const auto& resource : resources) {
    if (resource) {
      slots.push_back({{"name", resource->Name()}, {"count", resource->Count()}, {"capacity", resource->Capacity()}});
    }
  }
  return slots;
}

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

std::string Summary(game::GameInstaller& game, platform::PreferenceStore& store) {
  nlohmann::ordered_json buildings = nlohmann::ordered_json::array();
  for (const auto& build : game.buildController().Builds()) {
    nlohmann::ordered_json entry{{"name", build->Name()}};
    if (const auto* levelled = dynamic_cast<const economy::LevelBuild*>(build.get())) {
      entry["level"] = levelled->Level();
    }
    entry["inputs"] = Slots(build->InResources());
    entry["outputs"] = Slots(build->OutResources());
    buildings.push_back(std::move(entry));
  }
  nlohmann::ordered_json vehicles = nlohmann::ordered_json::array();
  for (const auto& harvest : game.routeController().GetHarvests()) {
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
  const auto term = [](const std::string& text) {
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
  };
  out["quests"] = nlohmann::ordered_json{{"main", term(quests.MainText())}, {"global", term(quests.GlobalText())}};
  // The colonists staying after the run, as the record keeps them.
  nlohmann::ordered_json colonists = nlohmann::ordered_json::array();
  for (const progression::PaidColonist& colonist : game.colonistController().PaidColonists()) {
    colonists.push_back({{"Type", static_cast<int32_t>(colonist.Type)}, {"Date", colonist.Date}});
  }
  out["colonists"] = std::move(colonists);
  out["territories"] = nlohmann::ordered_json{{"open", game.roadMode().territories->OpenNumbers()}};
  return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int Fail(std::string_view command, std::string_view message) {
  std::cerr << "quorvale-tool " << command << ": " << message << "\n";
  return 2;
}

// Parses the options both commands share plus the ones `offline` picks; exit code 2 with the reason on failure.
std::optional<SimulateRequest> ParseRequest(std::string_view command, int argc, char** argv, bool offline,
                                            int& exitCode) {
  exitCode = 2;
  SimulateRequest request;
  bool hasProfile = false;
  // Every option is a flag followed by its value.
  for (int i = 0; i < argc; i += 2) {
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
      if (!seconds || *seconds < 0.0 || *seconds > MAX_SECONDS) {
        Fail(command, "--seconds needs a number of seconds from 0 to 86400");
        return std::nullopt;
      }
      request.seconds = *seconds;
    } else if (!offline && flag == "--fixed-dt" && hasValue) {
      const auto seconds = ParseNumber(value);
      if (!seconds || !(*seconds > 0.0) || *seconds > MAX_FIXED_DT) {
        Fail(command, "--fixed-dt needs seconds above 0 and at most 10");
        return std::nullopt;
      }
      request.fixedDt = static_cast<float>(*seconds);
    } else if (offline && flag == "--elapsed" && hasValue) {
      const auto seconds = ParseInt(value);
      if (!seconds || *seconds < 0 || *seconds > MAX_ELAPSED) {
        Fail(command, "--elapsed needs whole seconds from 0 to 316224000 (ten years)");
        return std::nullopt;
      }
      request.elapsed = *seconds;
    } else {
      Fail(command, hasValue || flag.rfind("--", 0) != 0 ? "unknown argument " + std::string(flag)
                                                         : std::string(flag) + " needs a value");
      return std::nullopt;
    }
  }
  if (!hasProfile) {
    Fail(command, "--profile DIR is required: the command plays and saves the game stored there");
    return std::nullopt;
  }
  if (std::error_code ec; request.dataFolder && !std::filesystem::is_directory(*request.dataFolder, ec)) {
    Fail(command, "--data " + *request.dataFolder + " is not a folder");
    return std::nullopt;
  }
  if (offline && !request.elapsed) {
    Fail(command, "--elapsed S is required");
    return std::nullopt;
  }
  exitCode = 0;
  return request;
}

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

int SimulateProfile(const SimulateRequest& request, std::string& summary, std::string& failure) {
  int exitCode = 0;
  auto tool =
      ToolGame::Open({request.profile, request.dataFolder, request.events, RANDOM_SEED, std::nullopt, request.elapsed},
                     failure, exitCode);
  if (!tool) {
    return exitCode;
  }
  game::GameInstaller& game = tool->game();
  game.gameController().Start();
  if (!request.elapsed) {
    const auto count = std::lround(request.seconds / request.fixedDt);
    for (long frame = 0; frame < count; ++frame) {
      tool->Step(request.fixedDt);
    }
  }
  game.gameController().SaveAll();
  summary = Summary(game, tool->store());
  return 0;
}

int RunSimulate(int argc, char** argv) {
  return RunCommand("simulate", argc, argv, false);
}

int RunOffline(int argc, char** argv) {
  return RunCommand("offline", argc, argv, true);
}

}  // namespace quorvale::tool
