// quorvale-tool autoplay: a headless player takes a profile's game along the main quest line.
#include "tools/autoplay_command.h"

#include <cmath>
#include <iostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "game/save/game_controller.h"
#include "game/wiring/game_installer.h"
#include "progression/profile.h"
#include "tools/autoplay_player.h"
#include "tools/tool_game.h"

namespace quorvale::tool {

namespace {

// Frames short enough for the vehicles' movement to stay as in a window, long enough for hours of play.
constexpr float FRAME_SECONDS = 0.1F;
// How often the player looks at the game: about as often as a busy player taps.
constexpr double DECISION_SECONDS = 2.0;
constexpr double MAX_HOURS = 240.0;
// 2026-01-01 00:00 UTC: where a new profile's clock starts.
constexpr double NEW_PROFILE_SECONDS = 1'767'225'600.0;

nlohmann::ordered_json Wait(const LongestWait& wait) {
  return {{"minutes", std::round(wait.seconds / 6.0) / 10.0}, {"waiting_for", wait.waitingFor}, {"why", wait.why}};
}

int Fail(std::string_view message) {
  std::cerr << "quorvale-tool autoplay: " << message << "\n"
            << "usage: quorvale-tool " << AUTOPLAY_USAGE << "\n";
  return 2;
}

}  // namespace

int Autoplay(const AutoplayRequest& request, std::string& summary, std::string& failure) {
  int exitCode = 0;
  auto tool = ToolGame::Open(
      {request.profile, request.dataFolder, request.events, request.seed, NEW_PROFILE_SECONDS, {}}, failure, exitCode);
  if (!tool) {
    return exitCode;
  }
  game::GameInstaller& game = tool->game();
  game.gameController().Start();
  tool->Step(FRAME_SECONDS);
  AutoPlayer player(game, request.trace ? &std::cerr : nullptr);
  const double limit = request.hours * 3600.0;
  double played = 0.0;
  double nextDecision = 0.0;
  while (played < limit && !player.Finished()) {
    if (played >= nextDecision) {
      player.Decide(played);
      nextDecision += DECISION_SECONDS;
    }
    tool->Step(FRAME_SECONDS);
    played += FRAME_SECONDS;
  }
  player.Decide(played);
  game.gameController().SaveAll();

  nlohmann::ordered_json pacing = nlohmann::ordered_json::array();
  for (const PacingEntry& entry : player.Pacing()) {
    pacing.push_back({{"level", entry.level}, {"minute", std::round(entry.minute * 10.0) / 10.0}});
  }
  nlohmann::ordered_json quests = nlohmann::ordered_json::array();
  for (const QuestEntry& entry : player.ClosedQuests()) {
    quests.push_back({{"quest", entry.quest}, {"minute", std::round(entry.minute * 10.0) / 10.0}});
  }
  const bool finished = player.Finished();
  const LongestWait longest = player.Longest(played);
  nlohmann::ordered_json out{{"finished", finished},
                             {"game_hours", std::round(played / 36.0) / 100.0},
                             {"profile_level", game.profile().Level()},
                             {"quests_done", player.QuestsDone()},
                             {"pacing", std::move(pacing)},
                             {"stuck", finished ? nlohmann::ordered_json() : Wait(longest)},
                             {"longest_wait", Wait(longest)},
                             {"quests", std::move(quests)}};
  summary = out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return 0;
}

int RunAutoplay(int argc, char** argv) {
  AutoplayRequest request;
  bool hasProfile = false;
  for (int i = 0; i < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
      return Fail(std::string(flag) + " needs a value");
    }
    const std::string_view value = argv[i + 1];
    if (flag == "--profile" && !value.empty()) {
      request.profile = std::string(value);
      hasProfile = true;
    } else if (flag == "--data" && !value.empty()) {
      request.dataFolder = std::string(value);
    } else if (flag == "--events" && !value.empty()) {
      request.events = std::filesystem::path(value);
    } else if (flag == "--trace") {
      if (value != "0" && value != "1") {
        return Fail("--trace needs 0 or 1");
      }
      request.trace = value == "1";
    } else if (flag == "--hours") {
      const auto hours = ParseNumber(value);
      if (!hours || !(*hours > 0.0) || *hours > MAX_HOURS) {
        return Fail("--hours needs a number of hours above 0 and at most 240");
      }
      request.hours = *hours;
    } else if (flag == "--seed") {
      const auto seed = ParseInt(value);
      if (!seed || *seed < 0) {
        return Fail("--seed needs a whole number from 0");
      }
      request.seed = static_cast<uint64_t>(*seed);
    } else {
      return Fail("unknown argument " + std::string(flag));
    }
  }
  if (!hasProfile) {
    return Fail("--profile DIR is required: the game stored there is played and saved");
  }
  if (std::error_code ec; request.dataFolder && !std::filesystem::is_directory(*request.dataFolder, ec)) {
    return Fail("--data " + *request.dataFolder + " is not a folder");
  }
  // The game's notes about its load would bury the summary; warnings and errors still reach stderr.
  log::SetLevel(log::Level::Warn);
  std::string summary;
  std::string failure;
  if (const int exitCode = Autoplay(request, summary, failure); exitCode != 0) {
    std::cerr << "quorvale-tool autoplay: " << failure << "\n";
    return exitCode;
  }
  std::cout << summary << "\n";
  return 0;
}

}  // namespace quorvale::tool
