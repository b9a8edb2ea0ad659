#include "platform/fs/json_lines_analytics_file.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "testing/temp_folder.h"

namespace quorvale::platform {
namespace {

std::vector<std::string> LinesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(JsonLinesAnalyticsFileTest, EachReportIsOneLineOnDiskAsSoonAsItIsSent) {
  tests::TempFolder folder;
  const auto path = folder.Path() / "events.jsonl";
  { std::ofstream(path) << "a run before this one\n"; }
  JsonLinesAnalyticsFile file(path);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(LinesOf(path).empty()) << "each run starts its file afresh";

  file.Send(
      {"RouteStart",
       {{"Resource", "IronOre"}, {"BuildFrom", "MiningIron"}, {"BuildTo", "OilPlatform"}, {"HarvestLevel", "1"}}});
  // Read while the sink still holds the file open: nothing waits in a buffer for a kill to lose.
  auto lines = LinesOf(path);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0],
            R"({"event":"RouteStart","params":{"Resource":"IronOre","BuildFrom":"MiningIron","BuildTo":"OilPlatform",)"
            R"("HarvestLevel":"1"}})");

  // No parameters still gives an object, and a text with quotes, a line break or a stray byte stays on its line.
  file.Send({"StartGame", {}});
  file.Send({"SettingsLanguage", {{"Lang", "say \"hi\"\nbye \xff"}}});
  lines = LinesOf(path);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[1], R"({"event":"StartGame","params":{}})");
  const auto parsed = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(parsed["params"]["Lang"], "say \"hi\"\nbye \xEF\xBF\xBD");
}

TEST(JsonLinesAnalyticsFileTest, AFileThatCannotBeOpenedIsLoggedAndItsReportsDropped) {
  tests::TempFolder folder;
  log::Capture capture;
  const auto path = folder.Path() / "no such folder" / "events.jsonl";
  JsonLinesAnalyticsFile file(path);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(capture.Contains("Cannot open the analytics file"));
  EXPECT_TRUE(capture.Contains(path.string()));
  file.Send({"StartGame", {}});
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace quorvale::platform
