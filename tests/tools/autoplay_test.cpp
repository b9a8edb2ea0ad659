// quorvale-tool autoplay on the shipped world: the headless player reaches the end of the main quest line, one seed
// gives one game, and what it leaves in the profile is a game the player can go on with.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testing/temp_folder.h"
#include "testing/tool_runner.h"

namespace quorvale::tests {
namespace {

std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

ToolRun Autoplay(const std::filesystem::path& profile, const std::string& options) {
  return RunTool("autoplay --profile " + Quoted(profile) + " --data " + Quoted(QUORVALE_SOURCE_DATA) + " " + options);
}

TEST(AutoplayCommand, FinishesTheMainQuestLineTheSameWayForOneSeed) {
  TempFolder folder;
  const ToolRun first = Autoplay(folder.Path() / "first", "--seed 3 --hours 12");
  const ToolRun second = Autoplay(folder.Path() / "second", "--seed 3 --hours 12");
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.out, second.out);

  const auto summary = nlohmann::json::parse(first.out, nullptr, false);
  ASSERT_FALSE(summary.is_discarded()) << first.out;
  EXPECT_TRUE(summary["finished"].get<bool>()) << first.out;
  EXPECT_TRUE(summary["stuck"].is_null());
  EXPECT_EQ(summary["quests_done"], 35);
  EXPECT_LT(summary["game_hours"].get<double>(), 12.0);
  // One entry a level from the first, each reached later than the one before.
  const auto& pacing = summary["pacing"];
  ASSERT_GE(pacing.size(), 2U);
  for (std::size_t i = 0; i < pacing.size(); ++i) {
    EXPECT_EQ(pacing[i]["level"], static_cast<int>(i) + 1);
    if (i > 0) {
      EXPECT_GE(pacing[i]["minute"].get<double>(), pacing[i - 1]["minute"].get<double>());
    }
  }
  EXPECT_EQ(pacing.back()["level"], summary["profile_level"]);

  // The saved game goes on where the player stopped: a second run has nothing left to do.
  const ToolRun again = Autoplay(folder.Path() / "first", "--seed 3 --hours 1");
  ASSERT_EQ(again.exitCode, 0);
  const auto resumed = nlohmann::json::parse(again.out, nullptr, false);
  EXPECT_TRUE(resumed["finished"].get<bool>());
  EXPECT_EQ(resumed["game_hours"], 0.0);
  EXPECT_EQ(resumed["profile_level"], summary["profile_level"]);
}

TEST(AutoplayCommand, AStopBeforeTheEndSaysWhatThePlayerWaitedFor) {
  TempFolder folder;
  const ToolRun run = Autoplay(folder.Path() / "profile", "--hours 0.05");
  ASSERT_EQ(run.exitCode, 0);
  const auto summary = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_FALSE(summary["finished"].get<bool>());
  EXPECT_EQ(summary["game_hours"], 0.05);
  ASSERT_TRUE(summary["stuck"].is_object()) << run.out;
  EXPECT_FALSE(summary["stuck"]["waiting_for"].get<std::string>().empty());
  EXPECT_FALSE(summary["stuck"]["why"].get<std::string>().empty());
}

TEST(AutoplayCommand, WrongArgumentsAreRefused) {
  for (const std::string arguments :
       {"autoplay", "autoplay --profile /tmp/x --hours 0", "autoplay --profile /tmp/x --hours 241",
        "autoplay --profile /tmp/x --seed -1", "autoplay --profile /tmp/x --trace 2",
        "autoplay --profile /tmp/x --colour red", "autoplay --profile"}) {
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_TRUE(run.out.empty()) << arguments;
  }
}

}  // namespace
}  // namespace quorvale::tests
