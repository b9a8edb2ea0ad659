/*
 * Parses the arguments of the backups command, opens the profile's preference store and either
 * prints its backups as JSON or restores one. Arguments are checked before the store is opened, so
 * a mistyped command returns without opening it. Complaints go to stderr, with exit code 2 for bad
 * arguments and 1 when opening or restoring fails.
 */
#include "tools/backups_command.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "common/epoch.h"
#include "game/save/save_backups.h"
#include "platform/fs/profile_folder.h"
#include "platform/runtime/system_clock.h"
#include "platform/sqlite/sqlite_preference_store.h"

namespace quorvale::tool {

namespace {

void PrintUsage() {
  std::cerr << "usage: quorvale-tool " << BACKUPS_USAGE << "\n";
}

}  // namespace

int RunBackups(int argc, char** argv) {
  std::vector<std::string_view> positional;
  std::filesystem::path profile = platform::DefaultProfileFolder();
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A trailing `--profile` counts as a positional, so `list --profile` ends in the usage text
    // rather than listing the default folder.
    if (arg == "--profile" && i + 1 < argc) {
      profile = argv[++i];
    } else {
      positional.push_back(arg);
    }
  }
  const bool list = positional.size() == 1 && positional[0] == "list";
  const bool restore = positional.size() == 2 && positional[0] == "restore";
  std::size_t index = 0;
  if (restore) {
    const std::string_view text = positional[1];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // Parsing stops at the first non-digit without an error, so only the end check refuses `1x`;
    // `-1` fails because the index is unsigned.
    if (error != std::errc() || end != text.data() + text.size()) {
      std::cerr << "backups: \"" << text << "\" is not a backup index\n";
      return 2;
    }
  }
  if (!list && !restore) {
    PrintUsage();
    return 2;
  }
  auto store = platform::SqlitePreferenceStore::Open(platform::PreferenceStoreFile(profile));
  if (!store) {
    std::cerr << "backups: cannot open the store in " << profile << "\n";
    return 1;
  }

  if (list) {
    json::Json out = json::Json::array();
    const auto backups = game::SaveBackups::List(*store);
    for (std::size_t i = 0; i < backups.size(); ++i) {
      json::Json keys = json::Json::array();
      for (const auto& record : backups[i].records) {
        if (record.value) {
          keys.push_back(record.key);
        }
      }
      out.push_back(json::Json{
          {"index", i}, {"date", backups[i].date}, {"last_date", backups[i].lastDate}, {"keys", std::move(keys)}});
    }
    // With the default handler, invalid UTF-8 in a key or date would make `dump` throw; `replace`
    // substitutes it.
    std::cout << out.dump(2, ' ', false, json::Json::error_handler_t::replace) << "\n";
    return 0;
  }

  // The backup of the current state is dated like the game dates it, by the device clock.
  const platform::SystemClock clock;
  // Declared after `clock`, so it is destroyed before the clock it was given.
  const common::Epoch::ScopedClock epochClock(clock);
  if (!game::SaveBackups::Restore(*store, index, common::Epoch::Current())) {
    std::cerr << "backups: backup " << index << " could not be restored (see `backups list`)\n";
    return 1;
  }
  std::cout << "restored backup " << index << "; the state it replaced is now backup 0\n";
  return 0;
}

}  // namespace quorvale::tool
