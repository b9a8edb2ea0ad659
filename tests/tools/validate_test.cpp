// quorvale-tool validate, run as CI runs it: the built tool on the shipped data folder and on copies of it with one
// file broken.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testing/temp_folder.h"
#include "testing/tool_runner.h"

namespace quorvale::tests {
namespace {

using Json = nlohmann::ordered_json;

// The quotes keep a path with spaces in it together as one argument.
ToolRun Validate(const std::filesystem::path& data) {
  return RunTool("validate '" + data.string() + "'");
}

// A copy of the shipped content in which one JSON file is edited.
class BrokenCopy {
 public:
  // Only these three folders are copied, so a check that needs another one would find it absent
  // here. The edits land in the temporary folder and leave the shipped data as it was.
  BrokenCopy() {
    for (const char* folder : {"content", "Save", "lang"}) {
      std::filesystem::copy(std::filesystem::path(QUORVALE_SOURCE_DATA) / folder, _folder.Path() / folder,
                            std::filesystem::copy_options::recursive);
    }
  }

  // The file is named relative to the copy and without its extension, the way the tool's messages
  // name it. The ordered JSON type keeps the keys in their stored order, so the edit is the only
  // change in content.
  void Edit(const std::string& file, const std::function<void(Json&)>& edit) {
    const std::filesystem::path path = _folder.Path() / (file + ".json");
    std::ifstream in(path);
    Json value = Json::parse(in);
    // The reader lets go of the file before the same path is opened again and truncated.
    in.close();
    edit(value);
    // The temporary stream is flushed and closed at the end of this statement, so the tool run
    // that follows reads a complete file.
    std::ofstream(path) << value.dump(1);
  }

  const std::filesystem::path& Path() const { return _folder.Path(); }

 private:
  TempFolder _folder;
};

// Hands back a reference into the list, so a caller's assignment changes the document itself. The
// key is a parameter because content files spell it "name" and the Save files "Name". A missing
// name fails the test but still yields the first entry to keep the reference valid, which means
// the list must not be empty.
Json& Named(Json& list, const std::string& key, const std::string& name) {
  for (auto& entry : list) {
    if (entry[key] == name) {
      return entry;
    }
  }
  ADD_FAILURE() << "no " << name;
  return list[0];
}

// Builds one level requirement, for example {"Resource": {"Name": "Glass"}, "Count": 5}.
Json Requirement(const std::string& resource, int count) {
  return Json{{"Resource", {{"Name", resource}}}, {"Count", count}};
}

// This is the baseline for the fault cases: exit code 1 there points to the edit only as long as
// the unedited data gives 0.
TEST(ValidateCommand, TheShippedContentHoldsTogether) {
  const ToolRun run = Validate(QUORVALE_SOURCE_DATA);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("the content holds together"), std::string::npos) << run.out;
}

TEST(ValidateCommand, EachFaultIsReportedOnALineNamingItsFile) {
  struct Case {
    std::string file;
    std::function<void(Json&)> edit;
    std::string line;
  };
  const Case cases[] = {
      {"content/resources",
       [](Json& root) {
         Named(root["resources"], "name", "Wood")["recipe"] = Json::array({{{"resource", "Planed"}, {"count", 1}}});
       },
       "content/resources: recipes go round in a loop: Wood -> Planed -> Wood"},
      {"content/builds", [](Json& root) { Named(root["builds"], "name", "Smeltery")["kind"] = "Forge"; },
       "unknown kind \"Forge\""},
      {"content/builds",
       [](Json& root) {
         Named(root["builds"], "name", "Crusher")["outResources"].push_back({{"resource", "Concrete"}});
       },
       "content/builds: Crusher makes Concrete out of Gravel, its own product"},
      {"content/builds",
       [](Json& root) { Named(root["builds"], "name", "PowerStation")["levelUpResourceIncrease"] = 1; },
       "content/builds: at their top levels the buildings draw 18 electricity, the power stations give 10"},
      {"Save/BuildLevels/House", [](Json& root) { root.erase("2"); },
       "Save/BuildLevels/House: levels 0 to 5 have gaps"},
      {"Save/BuildLevels/CentralControl", [](Json& root) { root["2"].push_back(Requirement("Antimatter", 5)); },
       "Save/BuildLevels/CentralControl: the colony stops at level 2: nothing open by then makes Antimatter"},
      {"Save/BuildLevels/Smeltery", [](Json& root) { root["0"] = Json::array({Requirement("Glass", 5)}); },
       "Save/BuildLevels/Smeltery: level 0 asks for Glass, which nothing open when the building appears makes"},
      {"Save/builds",
       [](Json& root) {
         Named(root, "Name", "House")["Positions"].push_back({{"x", 2}, {"y", -6}, {"z", 0}});
       },
       "Save/builds: House and Storage both cover (2, -6)"},
      {"Save/builds",
       [](Json& root) {
         Named(root, "Name", "WaterFactory")["EntrancePosition"] = {{"x", 20}, {"y", 20}, {"z", 0}};
       },
       "Save/builds: WaterFactory: entrance (20, 20) is on an obstacle"},
      {"Save/builds",
       [](Json& root) {
         Json extra = root[0];
         extra["Name"] = "Lighthouse";
         root.push_back(extra);
       },
       "Save/builds: \"Lighthouse\" has no template in content/builds"},
      {"Save/roads",
       [](Json& root) {
         // The first record is an entrance linked to its road cell; the road cell forgets the link back.
         const Json entrance = root[0]["Key"];
         for (auto& entry : root) {
           if (entry["Key"] == root[0]["Value"]["Neighbors"][0]) {
             auto& links = entry["Value"]["Neighbors"];
             for (auto it = links.begin(); it != links.end(); ++it) {
               if (*it == entrance) {
                 links.erase(it);
                 break;
               }
             }
           }
         }
       },
       "but not back"},
      {"content/road_levels", [](Json& root) { root["levels"][1]["resource"] = "Glass"; },
       "content/road_levels: road level 2 is paid in Glass, which the storage never holds"},
      {"content/map",
       [](Json& root) {
         auto& first = root["territories"][0]["builds"];
         first.erase(std::find(first.begin(), first.end(), "Sawmill"));
         root["territories"][2]["builds"].push_back("Sawmill");
       },
       "content/map: Sawmill stands in area 1 but area 3 lists it"},
      {"content/map",
       [](Json& root) {
         // The east territory's west edge moved one hex right leaves the sawmill's first cell outside it.
         for (auto& point : root["territories"][0]["outline"]) {
           if (point["x"] == 12.75) {
             point["x"] = 21.25;
           }
         }
       },
       "content/map: Sawmill stands in area 1, but its cell (21, -6) lies in no area"},
      {"content/map", [](Json& root) { root["obstacles"]["rows"][0] = "X"; },
       "content/map: \"obstacles\": row 40 has 'X', which the legend does not name"},
      {"content/map", [](Json& root) { root["obstacles"]["legend"]["~"] = "Deep Water"; },
       "content/map: \"obstacles\": legend entry \"~\" names kind \"Deep Water\"; a kind is lower-case letters and "
       "digits"},
      {"content/map",
       [](Json& root) {
         root["roadTutorial"]["target"] = {{"x", 2}, {"y", -6}};
       },
       "content/map: roadTutorial.target (2, -6) is outside the map, on an obstacle or under a building"},
      {"lang/English", [](Json& root) { root.erase("Resource/Diesel"); },
       "lang/English: no text for \"Resource/Diesel\""},
      {"Save/ProfileLevels", [](Json& root) { root["3"]["Exp"] = 2000; },
       "content/quests: main quest 14 (Quest/ExplorationLab2): lab level 2 waits for 2050 experience, but the "
       "level-ups "
       "the quests before it ask for give 450"},
      {"Save/ProfileLevels", [](Json& root) { root.erase("5"); },
       "Save/ProfileLevels: levels 1 to 15 have gaps: 6 follows 4"},
      {"Save/ProfileLevels", [](Json& root) { root["3"]["Exp"] = -1; },
       "Save/ProfileLevels: level 3: \"Exp\" must be a non-negative integer"},
      {"Save/ProfileLevels", [](Json& root) { root["2"]["Bonus"][0]["Resource"]["Name"] = "Unobtainium"; },
       "Save/ProfileLevels: level 2: the bonus names Unobtainium, which is no resource"},
      {"Save/ProfileLevels", [](Json& root) { root["9"]["ExplorationLabLevel"] = 0; },
       "Save/ProfileLevels: no level opens lab level 8"},
      {"Save/ProfileLevels", [](Json& root) { root["10"]["ExplorationLabLevel"] = 8; },
       "Save/ProfileLevels: lab level 8 is opened twice, at levels 9 and 10"},
      {"Save/ProfileLevels",
       [](Json& root) {
         root["3"]["ExplorationLabLevel"] = 3;
         root["4"]["ExplorationLabLevel"] = 2;
       },
       "Save/ProfileLevels: lab level 3 opens at level 3, before lab level 2 at 4"},
      {"Save/ProfileLevels",
       [](Json& root) {
         for (const char* level : {"11", "12", "13", "14", "15"}) {
           root.erase(level);
         }
       },
       "Save/ProfileLevels: the table ends at 2250 experience, but the world's building level-ups give 3250"},
      {"content/profile_pictures", [](Json& root) { root["levels"]["40"] = "art/vehicles/solid/tier3.png"; },
       "content/profile_pictures: \"levels\": level 40 is not in Save/ProfileLevels"},
      {"content/quests", [](Json& root) { root["main"][0]["BuildFrom"] = "Castle"; },
       "content/quests: main quest 1 (Quest/OilPlatform) names Castle, which the catalogue lacks"},
      {"content/quests", [](Json& root) { root["main"][0]["Level"] = 5; },
       "content/quests: main quest 1 (Quest/OilPlatform) asks for level 5 of OilPlatform, whose top is 1"},
      {"content/quests", [](Json& root) { root["main"][0].erase("Text"); },
       "content/quests: main quest 1: \"Text\" must be a non-empty term"},
      {"content/quests",
       [](Json& root) {
         Json& main = root["main"];
         const Json smeltery = Named(main, "Text", "Quest/Smeltery");
         main.insert(main.begin(), smeltery);
       },
       "content/quests: main quest 1 (Quest/Smeltery) asks for Smeltery, which stands from colony level 2 in "
       "territory 0; the quests before it reach colony level 1 and territory 0"},
      {"content/quests",
       [](Json& root) {
         Json& main = root["main"];
         const Json lab = Named(main, "Text", "Quest/ExplorationLab2");
         main.insert(main.begin() + 2, lab);
       },
       "content/quests: main quest 3 (Quest/ExplorationLab2): level 1 of ExplorationLab asks for IronIngot, Wood, "
       "which nothing open by then makes"},
      {"content/quests", [](Json& root) { Named(root["main"], "Text", "Quest/RoadHouse")["BuildTo"] = "House"; },
       "content/quests: main quest 4 (Quest/RoadHouse) joins House to itself"},
      {"content/quests",
       [](Json& root) {
         root["global"][0]["BuildFrom"] = "Smeltery";
         root["global"][0]["Level"] = 1;
       },
       "content/quests: global quest 1 (Quest/Global/StorageLevel3) names Smeltery, which does not stand from the "
       "start"},
      {"content/quests", [](Json& root) { root["global"].erase(root["global"].size() - 1); },
       "content/quests: the global list must end with a Begin quest"},
      {"lang/English", [](Json& root) { root.erase("Quest/House1"); }, "lang/English: no text for \"Quest/House1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BrokenCopy copy;
    copy.Edit(c.file, c.edit);
    const ToolRun run = Validate(copy.Path());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  }
}

// The temporary folder exists but its child is never created, so the path is sure to be absent.
// Exit code 2 sets this apart from the 1 that faulty content gives.
TEST(ValidateCommand, AFolderThatIsNotThereIsAUsageError) {
  TempFolder folder;
  const ToolRun run = Validate(folder.Path() / "nothing");
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.out.find("not a folder"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace quorvale::tests
