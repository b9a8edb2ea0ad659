#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/stored_keys.h"
#include "platform/preference_store.h"

namespace quorvale::game {

// The local game as it was before a downloaded one replaced it: every stored value a downloaded game overwrites,
// the last few times, so that a wrong choice in the choose-game dialog (or a bad server copy) can be undone.
// Kept in the store itself under one key, as a JSON array, newest first.
class SaveBackups {
 public:
  static constexpr std::string_view KEY = keys::SAVE_BACKUPS;
  static constexpr std::size_t MAX_BACKUPS = 3;

  struct Record {
    std::string key;
    // Null: the key did not exist, and a restore deletes it.
    std::optional<platform::PrefValue> value;
  };
  struct Backup {
    int32_t date = 0;      // when it was taken (game time)
    int32_t lastDate = 0;  // the local game's "last_date" then
    std::vector<Record> records;
  };

  // The keys a downloaded game is written to.
  static const std::vector<std::string_view>& Keys();

  // Newest first. An unreadable list reads as empty and an unreadable backup is left out (both logged).
  static std::vector<Backup> List(const platform::PreferenceStore& store);
  static std::vector<Backup> FromJsonText(std::string_view text);
  static std::string ToJsonText(const std::vector<Backup>& backups);

  // Takes a backup of the current values, dropping the oldest beyond MAX_BACKUPS. Does not flush: the caller's
  // flush makes the backup durable together with what replaces the values. False when none of the keys is stored
  // (a fresh install has nothing to lose).
  static bool Keep(platform::PreferenceStore& store, int32_t now);
  // Backs up the current values, then writes backup `index` (of List) back and flushes, so a restore can be undone
  // by restoring the new newest backup. False when there is no such backup or the flush failed.
  static bool Restore(platform::PreferenceStore& store, std::size_t index, int32_t now);
};

}  // namespace quorvale::game
