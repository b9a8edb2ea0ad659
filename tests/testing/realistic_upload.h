// A saved game as the game uploads it in mid-play, for the save server's load test and benchmark: the buildings
// text, the roads in their compressed form, and a vehicle list of about 40 vehicles that each carry their two
// buildings' records and their resource, as the game's upload writes them; about 100 KB in all. The server parses
// and rewrites the vehicle list, so its cost is that of a real upload, which one long repeated string is not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "common/string_compressor.h"
#include "game/save/network_records.h"
#include "platform/zlib/zlib_compression.h"

namespace quorvale::tests {

namespace realistic_detail {

using json::Json;

inline Json CellJson(int x, int y) {
  return Json{{"x", x}, {"y", y}, {"z", 0}};
}

inline Json ResourceJson(const std::string& name, int count, int capacity) {
  return Json{{"Name", name},         {"Count", count},
              {"Capacity", capacity}, {"Title", Json{{"mTerm", "Resources/" + name}}},
              {"TypeTitle", "Solid"}, {"Visible", true},
              {"InfinityDate", 0},    {"name", name + "(Clone)"},
              {"hideFlags", 0}};
}

// One building's record; `version` moves its stock, so two uploads differ in every building.
inline Json BuildJson(int index, uint64_t version) {
  static const char* const kNames[] = {"IronMine", "CoalMine", "Smelter", "Farm", "Bakery", "Storage", "House"};
  const std::string name = kNames[index % 7];
  const int x = 4 + (index * 7) % 40;
  const int y = 3 + (index * 5) % 30;
  Json positions = Json::array();
  for (int k = 0; k < 4; ++k) {
    positions.push_back(CellJson(x + k % 2, y + k / 2));
  }
  const int stock = static_cast<int>((version * 7 + static_cast<uint64_t>(index) * 13) % 200);
  return Json{{"Name", name},
              {"Title", Json{{"mTerm", "Builds/" + name}}},
              {"InResources", Json::array({ResourceJson("Ore", stock, 200)})},
              {"OutResources", Json::array({ResourceJson("Iron", 200 - stock, 200)})},
              {"ColonyLevel", 1 + index % 3},
              {"EntrancePosition", CellJson(x, y + 2)},
              {"Position", CellJson(x, y)},
              {"PositionWorld", Json{{"x", x * 0.866}, {"y", y * 0.75}, {"z", 0.0}}},
              {"Positions", std::move(positions)},
              {"CurrentSlots", 1},
              {"SlotCapacity", nullptr},
              {"PoiStatus", 0},
              {"Level", 1 + index % 5},
              {"NeedLevelUp", false}};
}

inline Json HarvestJson(int index, uint64_t version) {
  const int tier = 1 + index % 4;
  return Json{{"Level", 1 + index % 6},
              {"FullLevel", index % 6 == 5},
              {"Speed", 1.5 + 0.25 * tier},
              {"RotateTime", 0.4},
              {"LoadingSpeed", 2.0 + tier},
              {"Capacity", 10 * tier},
              {"FromBuild", BuildJson(index, version)},
              {"ToBuild", BuildJson(index + 3, version)},
              {"Resource", ResourceJson("Ore", static_cast<int>((version + static_cast<uint64_t>(index)) % 40), 40)},
              {"Name", fmt::format("Truck{}", tier)},
              {"Type", index % 3},
              {"RoadTime", 12.5 + static_cast<double>((version * 31 + static_cast<uint64_t>(index)) % 1000) / 8},
              {"Title", Json{{"mTerm", fmt::format("Harvests/Truck{}", tier)}}},
              {"Tier", tier},
              {"Description", Json{{"mTerm", "Harvests/TruckDescription"}}},
              {"Colonists", 1 + tier / 2},
              {"name", fmt::format("Truck{}(Clone)", tier)},
              {"hideFlags", 0}};
}

// The road table's text: a few hundred cells, each with its neighbours, as the game stores it before compressing.
inline std::string RoadsText(uint64_t version) {
  Json roads = Json::array();
  for (int i = 0; i < 260; ++i) {
    const int x = 2 + i % 48;
    const int y = 2 + i / 48 * 6;
    roads.push_back(Json{{"Key", CellJson(x, y)},
                         {"Value", Json{{"Neighbors", Json::array({CellJson(x - 1, y), CellJson(x + 1, y)})},
                                        {"Level", static_cast<int>(1 + (version + static_cast<uint64_t>(i)) % 3)},
                                        {"Tie", i % 9 == 0 ? 1 : 0},
                                        {"Lamp", i % 13 == 0 ? 1 : 0}}}});
  }
  return json::Dump(roads);
}

}  // namespace realistic_detail

// The saved game of `deviceId`; `version` changes values all through it (every building's stock, every vehicle's
// road time, the roads' levels, the profile), so a record that mixed two uploads equals neither.
inline game::NetworkSave RealisticUpload(const std::string& deviceId, uint64_t version) {
  using namespace realistic_detail;
  game::NetworkSave save;
  save.deviceId = deviceId;
  Json builds = Json::array();
  for (int i = 0; i < 24; ++i) {
    builds.push_back(BuildJson(i, version));
  }
  save.builds = json::Dump(builds);
  Json harvests = Json::array();
  for (int i = 0; i < 40; ++i) {
    harvests.push_back(HarvestJson(i, version));
  }
  save.harvests = json::Dump(harvests);
  save.roads = common::StringCompressor::CompressString(platform::ZlibCompression(), RoadsText(version));
  save.globalResources = R"([{"DefaultCapacity":100,"Name":"People","Count":42,"Capacity":120},)"
                         R"({"DefaultCapacity":0,"Name":"Banks","Count":)" +
                         std::to_string(version % 1000) + R"(,"Capacity":0}])";
  save.routeSpeeds = R"([{"ResourceName":"Ore","FromBuildName":"IronMine","ToBuildName":"Smelter","Speed":1.5}])";
  save.routeSpeedsCount = 12;
  save.settings = R"({"Unique_PU":1,"MusicOn":1,"SoundOn":0})";
  save.profile = fmt::format(R"({{"Experience":{},"Level":7}})", version);
  return save;
}

// True when the stored record holds exactly this upload's game. The server parses and writes the JSON members again,
// which gives back the very text the generator wrote: that is written by the same library, so the texts compare.
inline bool HoldsUpload(const game::NetworkLoad& stored, const game::NetworkSave& sent) {
  return stored.deviceId == sent.deviceId && stored.builds == sent.builds && stored.roads == sent.roads &&
         stored.harvests == sent.harvests && stored.globalResources == sent.globalResources &&
         stored.profile == sent.profile && stored.routeSpeedsCount == sent.routeSpeedsCount;
}

}  // namespace quorvale::tests
