/*
 * Prints a profile's stored production statistics as JSON, with produced, delivered and consumed
 * figures for each building and route. The arguments choose the profile folder and the moment to
 * report on; the text kept in the profile's store is then read into ProductionStats, and Rates
 * turns each series into its three figures. Wrong arguments end with exit code 2, and a store that
 * cannot be opened or a malformed text with 1.
 */
#include "tools/stats_command.h"

#include <charconv>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "platform/fs/profile_folder.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "routes/production_stats.h"

namespace quorvale::tool {

namespace {

using Kind = routes::ProductionStats::Kind;

json::Json Rates(const routes::ProductionStats::Series& series, int64_t minute) {
  return json::Json{{"produced", routes::HourSum(series, Kind::Produced, minute)},
                    {"delivered", routes::HourSum(series, Kind::Delivered, minute)},
                    {"consumed", routes::HourSum(series, Kind::Consumed, minute)}};
}

}  // namespace

int RunStats(int argc, char** argv) {
  std::filesystem::path profile = platform::DefaultProfileFolder();
  // Without --at the report is for the current time.
  int64_t at = static_cast<int64_t>(std::time(nullptr));
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--profile" && i + 1 < argc) {
      profile = argv[++i];
    } else if (arg == "--at" && i + 1 < argc) {
      const std::string_view text = argv[++i];
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), at);
      // The end test refuses trailing text: "12x" parses as 12 but stops at the x.
      if (error != std::errc() || end != text.data() + text.size()) {
        std::cerr << "stats: \"" << text << "\" is not a time in seconds\n";
        return 2;
      }
    } else {
      std::cerr << "usage: quorvale-tool " << STATS_USAGE << "\n";
      return 2;
    }
  }
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
  if (!store) {
    std::cerr << "stats: cannot open the store in " << profile << "\n";
    return 1;
  }
  routes::ProductionStats stats;
  const std::string text = store->GetString(routes::ProductionStats::SAVE_KEY, "");
  // No stored text is not an error: reading is skipped and the report is made from the freshly
  // constructed statistics.
  if (!text.empty() && !stats.ReadText(text)) {
    std::cerr << "stats: the stored statistics are malformed\n";
    return 1;
  }
  // Worked out once, so the figures of all buildings and routes refer to the same minute.
  const int64_t minute = routes::ProductionStats::MinuteOf(at);
  json::Json builds = json::Json::array();
  for (const auto& [name, series] : stats.Builds()) {
    json::Json build{{"name", name}};
    // Merges the three figures into the object; none of their keys is "name", so the name stays.
    build.update(Rates(series, minute));
    builds.push_back(std::move(build));
  }
  json::Json routesOut = json::Json::array();
  for (const auto& [key, series] : stats.Routes()) {
    json::Json route{{"name", key.resource + ": " + key.fromBuild + " > " + key.toBuild},
                     {"resource", key.resource},
                     {"from", key.fromBuild},
                     {"to", key.toBuild}};
    route.update(Rates(series, minute));
    routesOut.push_back(std::move(route));
  }
  const json::Json out{{"at", at}, {"builds", std::move(builds)}, {"routes", std::move(routesOut)}};
  std::cout << out.dump(2, ' ', false, json::Json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace quorvale::tool
